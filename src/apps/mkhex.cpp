// mkhex: a word list to the 128 INHX8M data records of words 0 to 1023, in a window.
#include "ui/application.h"

int main(int argc, char** argv) { return tavik::runConverterProgram(argc, argv, tavik::kMkhexConverter); }
