// The run of every program: one input file, one output file put in place at the end.
#pragma once

#include <functional>
#include <string>

#include "common/byte_sink.h"
#include "common/byte_source.h"
#include "common/print_surface.h"

namespace tavik {

/// The paths a program's window starts with; the command line takes the same ones
/// when none are given.
struct DefaultPaths {
    const char* input;
    const char* output;
};

/// Reads from the input and writes to the output of one run.
using Conversion = std::function<void(ByteSource& input, ByteSink& output)>;

/// The shape of every run: opens the input, then the output (so an output
/// that cannot be written fails before anything is read), converts, flushes
/// the echo (if the run prints one), and puts the output in place only when
/// all that has succeeded. A conversion that throws leaves every file as it
/// was. An output that is the input's file (the same name, a link to it, a
/// hard link, standard output opened on it) is refused before anything is
/// read, with a RunError naming it; "-" is standard input or output, and
/// standard output that was closed is refused too.
void runFileToFile(const std::string& inputPath, const std::string& outputPath, const Conversion& convert,
                   PrintSurface* echo = nullptr);

}  // namespace tavik
