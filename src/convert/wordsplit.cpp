// wordsplit: a HexHLr run cut into a HexHLo word list.
#include "convert/wordsplit.h"

#include <cstdint>

#include "common/file_run.h"
#include "common/run_error.h"

namespace tavik {

namespace {

// Cuts the input into four-byte groups and writes each as a line; an input that ends inside a
// group ends the run with the error built here. Empty input gives empty output.
RunError lengthNotAMultipleOfFour(const ByteSource& input, std::uint64_t length) {
    const std::string characters = length == 1 ? " character" : " characters";
    return RunError::content(input.path(),
                             "the length, " + std::to_string(length) + characters + ", is not a multiple of four");
}

}  // namespace

void wordsplit(ByteSource& input, ByteSink& output) {
    // CR LF stays in place at the end; only the first four bytes are overwritten for each group.
    char line[] = {'\0', '\0', '\0', '\0', '\r', '\n'};
    std::uint64_t lines = 0;
    while (input.read(line[0])) {
        for (int i = 1; i < 4; ++i) {
            // Here `i` bytes of the unfinished group have been read: two whole lines and one more
            // character give 2 * 4 + 1 = 9.
            if (!input.read(line[i])) throw lengthNotAMultipleOfFour(input, lines * 4 + i);
        }
        output.write(std::string_view(line, sizeof line));
        ++lines;
    }
}

void wordsplit(const std::string& inputPath, const std::string& outputPath) {
    runFileToFile(inputPath, outputPath, [](ByteSource& input, ByteSink& output) { wordsplit(input, output); });
}

}  // namespace tavik
