// tavik-max: the disassembler window.
#include "ui/application.h"

int main(int argc, char** argv) { return tavik::runDisassemblerProgram(argc, argv, "tavik-max"); }
