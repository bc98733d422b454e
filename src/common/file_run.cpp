// The run of every program: one input file, one output file put in place at the end.
#include "common/file_run.h"

#include "common/atomic_output.h"

namespace tavik {

void runFileToFile(const std::string& inputPath, const std::string& outputPath, const Conversion& convert,
                   PrintSurface* echo) {
    ByteSource input(inputPath);
    AtomicOutput output(outputPath);
    convert(input, output);
    if (echo != nullptr) echo->flush();
    output.commit();
}

}  // namespace tavik
