// readFirmware: the checked loader of whole Intel HEX files (INHX8M and INHX32).
#pragma once

#include "common/byte_source.h"
#include "firmware/diagnostic.h"
#include "firmware/firmware.h"
#include "parts/part.h"

namespace tavik {

/// Reads a whole Intel HEX file (INHX8M, or INHX32 with type 02 and 04
/// records) into a Firmware, streaming: memory stays the same whatever the
/// input. Byte addresses are halved into word addresses; EEPROM cells keep the
/// low byte. Every fault goes to `diagnostics` with its line and column, in the
/// order of the file, and the reading goes on: a record that cannot be trusted
/// is left out, a word set twice takes the later value, text between records
/// is one diagnostic per run of lines, and reading stops at the first thing
/// after the end record. With a part, addresses outside its memories are
/// faults; without one, the largest mid-range memories are the bounds.
/// Throws RunError only when the input cannot be read.
Firmware readFirmware(ByteSource& input, const Part* part, DiagnosticSink& diagnostics);

}  // namespace tavik
