// wordsplit: a HexHLr run cut into a HexHLo word list, in a window.
#include "ui/application.h"

int main(int argc, char** argv) { return tavik::runConverterProgram(argc, argv, tavik::kWordsplitConverter); }
