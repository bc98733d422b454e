// wordjoin: a HexHLo word list run together into HexHLr, in a window.
#include "ui/application.h"

int main(int argc, char** argv) { return tavik::runConverterProgram(argc, argv, tavik::kWordjoinConverter); }
