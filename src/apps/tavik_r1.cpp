// tavik-r1: the disassembler window.
#include "disasm/profiles/disassembler_programs.h"
#include "ui/application.h"

int main(int argc, char** argv) { return tavik::runDisassemblerProgram(argc, argv, tavik::kTavikR1); }
