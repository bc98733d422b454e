// unhex: an INHX8M file to a 1024-line HexHLo word list, in a window.
#include "ui/application.h"

int main(int argc, char** argv) { return tavik::runConverterProgram(argc, argv, tavik::kUnhexConverter); }
