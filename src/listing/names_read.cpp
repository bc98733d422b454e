// Reading and writing the names file through the toolkit's files: bounded reading, atomic writing.
#include "listing/names_read.h"

#include <cerrno>
#include <sys/stat.h>

#include "common/atomic_output.h"
#include "common/byte_source.h"
#include "common/run_error.h"

namespace tavik {

namespace {

constexpr std::size_t kMaxFileBytes = 64u << 20;  // far beyond any program's names or symbols

}  // namespace

std::optional<std::string> readSmallFile(const std::string& path) {
    struct stat info {};
    // Only ENOENT counts as a missing file; after any other stat failure the read below goes ahead
    // and meets the error itself.
    if (::stat(path.c_str(), &info) != 0 && errno == ENOENT) return std::nullopt;
    ByteSource source(path);
    std::string text;
    char c = 0;
    while (source.read(c)) {
        // Checked before the append, so a file of exactly 67,108,864 bytes passes and one more
        // byte throws.
        if (text.size() == kMaxFileBytes) throw RunError::content(path, "larger than 64 MB: not a names or symbols file");
        text += c;
    }
    return text;
}

std::optional<ProgramNames> readNamesFile(const std::string& path, bool required, std::vector<NamesProblem>& problems) {
    try {
        const std::optional<std::string> text = readSmallFile(path);
        // An empty file is not a missing one: it yields an empty string, which goes on to
        // parseNames.
        if (!text) {
            if (required) problems.push_back({0, "no such file; the listing is written without names"});
            return std::nullopt;
        }
        return parseNames(*text, problems);
    } catch (const RunError& error) {
        problems.push_back({0, std::string(error.what()) + "; the listing is written without names"});
        return std::nullopt;
    }
}

void reportNamesProblems(const std::string& path, const std::vector<NamesProblem>& problems, ByteSink& errors) {
    for (const NamesProblem& p : problems) {
        errors.write(quotedName(path) + (p.line > 0 ? ":" + std::to_string(p.line) : std::string()) + ": warning: " +
                     p.message + "\n");
    }
}

bool writeNamesFile(const std::string& path, const ProgramNames& names) {
    const std::string text = namesText(names);
    // A missing file compares unequal even to empty text, so it is still created. A RunError from
    // this read, as for an oversized file, leaves before any output is opened.
    if (readSmallFile(path) == text) return false;
    AtomicOutput out(path);
    out.write(text);
    out.commit();
    return true;
}

}  // namespace tavik
