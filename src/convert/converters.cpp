// The four converters (unhex, wordjoin, wordsplit, mkhex): one table row each.
#include "convert/converters.h"

#include "convert/mkhex.h"
#include "convert/wordjoin.h"
#include "convert/wordsplit.h"
#include "image/load_hex_image.h"

namespace tavik {

// Defines the four table rows that the header declares extern and gathers in kConverters, each
// tying the texts and default paths of a program to its run. The header's extern declarations give
// these constants external linkage, which constexpr alone would not. The unhex row points straight
// at loadHexImage; the other three use lambdas that drop the surface and, capturing nothing,
// convert to the plain function pointer `run`.
constexpr Converter kUnhexConverter{
    .name = "unhex",
    .summary = "INHX8M file to a 1024-line HexHLo word list",
    .inputCaption = "Input file(inhx8M) :",
    .outputCaption = "Output File(HexHLo) :",
    .note = "",
    .paths = {"inhx8m.obj", "hexhlo.obj"},
    .echoHelp = "print the record echo the window shows",
    .run = loadHexImage,
};

constexpr Converter kWordjoinConverter{
    .name = "wordjoin",
    .summary = "HexHLo word list to a HexHLr run (line ends and spaces dropped)",
    .inputCaption = "Input file(HexHLo) :",
    .outputCaption = "Output File(HexHLr) :",
    .note = "",
    .paths = {"hexhlo.obj", "hexhlr.obj"},
    .echoHelp = "",
    .run = [](const std::string& input, const std::string& output, PrintSurface&) { wordjoin(input, output); },
};

// The default paths are those of wordjoin the other way round, so running both with their defaults
// writes the list back over hexhlo.obj.
constexpr Converter kWordsplitConverter{
    .name = "wordsplit",
    .summary = "HexHLr run to a HexHLo word list (four characters a line)",
    .inputCaption = "Input file(HexHLr) :",
    .outputCaption = "Output File(HexHLo) :",
    .note = "",
    .paths = {"hexhlr.obj", "hexhlo.obj"},
    .echoHelp = "",
    .run = [](const std::string& input, const std::string& output, PrintSurface&) { wordsplit(input, output); },
};

// No other row writes hexhl.obj by default, so a list from unhex or wordsplit has to be named as
// the input.
constexpr Converter kMkhexConverter{
    .name = "mkhex",
    .summary = "word list to the 128 INHX8M data records of words 0 to 1023 (needs 1024 words)",
    .inputCaption = "Input file(HexHL) :",
    .outputCaption = "Output File(inhx8M) :",
    // Fewer than 1024 words is an error, words beyond are ignored, and the
    // configuration, data and end records are the user's to add.
    .note = "※入力ファイルに１０２４語以上ないと，エラーになります（超過分は無視されます）．また，コンフィグ行やデータ行，終了行は自分でつけて下さい．特に，終了行やコンフィグ行は，絶対に必要です．",
    .paths = {"hexhl.obj", "inhx8m.obj"},
    .echoHelp = "",
    .run = [](const std::string& input, const std::string& output, PrintSurface&) { mkhex(input, output); },
};

}  // namespace tavik
