// wordjoin: a HexHLo word list run together into HexHLr.
#include "convert/wordjoin.h"

#include "common/file_run.h"
#include "image/program_image.h"

namespace tavik {

void wordjoin(ByteSource& input, ByteSink& output) {
    char c;
    while (input.read(c)) {
        if (!isWordListBlank(c)) output.write(c);
    }
}

void wordjoin(const std::string& inputPath, const std::string& outputPath) {
    runFileToFile(inputPath, outputPath, [](ByteSource& input, ByteSink& output) { wordjoin(input, output); });
}

}  // namespace tavik
