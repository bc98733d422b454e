// tavik: the disassembler window.
#include "disasm/profiles/disassembler_programs.h"
#include "ui/application.h"

int main(int argc, char** argv) { return tavik::runDisassemblerProgram(argc, argv, tavik::kTavik); }
