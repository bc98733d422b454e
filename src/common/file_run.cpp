// The run of every program: one input file, one output file put in place at the end.
#include "common/file_run.h"

#include <sys/stat.h>

#include "common/atomic_output.h"
#include "common/run_error.h"

namespace tavik {

namespace {

// A run must not write over its input: the same name, a link to it, a hard
// link, or standard output opened on it. The open input's device and inode
// against the output's target after following links, so that no spelling of
// a path escapes it; devices and pipes (a terminal that is both input and
// output) cannot be replaced and are not compared.
void refuseOutputOverInput(const std::string& inputPath, const std::string& outputPath, const ByteSource& input,
                           const AtomicOutput& output) {
    struct stat info {};
    if (!input.status(info) || !S_ISREG(info.st_mode) || !output.writesInto(info.st_dev, info.st_ino)) return;
    const std::string what = inputPath == outputPath && inputPath != "-"
                                 ? "the output is the input file itself"
                                 : "the output is the same file as the input " + quotedName(input.path());
    throw RunError::content(output.path(), what + "; no file changed (name another output)");
}

}  // namespace

void runFileToFile(const std::string& inputPath, const std::string& outputPath, const Conversion& convert,
                   PrintSurface* echo) {
    ByteSource input(inputPath);
    AtomicOutput output(outputPath);
    refuseOutputOverInput(inputPath, outputPath, input, output);
    convert(input, output);
    if (echo != nullptr) echo->flush();
    output.commit();
}

}  // namespace tavik
