#pragma once

#include <string_view>

#include <QApplication>

#include "ui/converter_window.h"

namespace tavik {

/// What every windowed program sets up before it opens its form: the font
/// substitutes for the forms' faces and the forms' default font.
void setUpApplication(QApplication& app);

/// The whole main of a disassembler program: its window for the named
/// configuration, open until the user closes it.
int runDisassemblerProgram(int& argc, char** argv, std::string_view programName);

/// The whole main of a converter program: its window, open until the user
/// closes it.
int runConverterProgram(int& argc, char** argv, ConverterForm form);

}  // namespace tavik
