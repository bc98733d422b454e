// wordsplit: a HexHLr run cut into a HexHLo word list, in a window.
#include "ui/converter_window.h"

int main(int argc, char** argv) { return tavik::runConverterProgram(argc, argv, tavik::wordsplitForm()); }
