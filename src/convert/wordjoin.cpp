#include "convert/wordjoin.h"

#include "common/atomic_output.h"
#include "image/program_image.h"

namespace tavik {

void wordjoin(ByteSource& input, ByteSink& output) {
    char c;
    while (input.read(c)) {
        if (!isWordListBlank(c)) output.write(c);
    }
}

void wordjoin(const std::string& inputPath, const std::string& outputPath) {
    ByteSource input(inputPath);
    AtomicOutput output(outputPath);
    wordjoin(input, output);
    output.commit();
}

}  // namespace tavik
