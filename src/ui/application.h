// The main of every windowed program: the application's set-up and its one window.
#pragma once

#include <QApplication>

#include "convert/converters.h"
#include "disasm/profiles/disassembler_config.h"

namespace tavik {

/// What every windowed program sets up before it opens its form: the
/// process's edge (see prepareProcess), the font substitutes for the forms'
/// faces and the forms' default font.
void setUpApplication(QApplication& app);

/// The whole main of a disassembler program, `PROGRAM [INPUT [OUTPUT]]`: its
/// window for the configuration, the paths given in its boxes, open until the
/// user closes it.
int runDisassemblerProgram(int& argc, char** argv, const DisassemblerConfig& config);

/// The whole main of a converter program, `PROGRAM [INPUT [OUTPUT]]`: its
/// window, the paths given in its boxes, open until the user closes it.
int runConverterProgram(int& argc, char** argv, const Converter& converter);

}  // namespace tavik
