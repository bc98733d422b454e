// Finding gputils' part files and reading them.
#include "parts/gputils_catalogue.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

namespace tavik {

namespace {

namespace fs = std::filesystem;

// Turns folder lists and a part name into the two gputils files that describe the part, and hands
// their texts to readGputilsPart. gputilsFolders builds the header and linker script folders, and
// findIn takes the first match in list order. loadGputilsPart reads the linker script first, so
// that scriptCore can turn down another core's part before the header is opened. gputilsPartKeys
// judges scripts by scriptCore alone, so a listed key has both files but has not been parsed and
// may still fail to load. Nothing is remembered between calls.
constexpr std::uintmax_t kLargestPartFile = 4 * 1024 * 1024;  // the largest header is about 150 KB

// Empty items are dropped, so "a::b:" gives a and b. The list must not be null; callers test that
// first.
std::vector<std::string> split(const char* list) {
    std::vector<std::string> out;
    std::string item;
    for (const char* c = list; ; ++c) {
        if (*c == ':' || *c == '\0') {
            if (!item.empty()) out.push_back(item);
            item.clear();
            if (*c == '\0') break;
        } else {
            item += *c;
        }
    }
    return out;
}

// The first existing "FOLDER/NAME"; "" when there is none.
std::string findIn(const std::vector<std::string>& folders, const std::string& name) {
    for (const std::string& folder : folders) {
        std::error_code error;
        const fs::path path = fs::path(folder) / name;
        if (fs::is_regular_file(path, error)) return path.string();
    }
    return "";
}

std::string readPartFile(const std::string& path) {
    std::error_code error;
    // The size is asked before opening, so an oversized file is refused without allocating room
    // for it.
    const std::uintmax_t size = fs::file_size(path, error);
    if (!error && size > kLargestPartFile) throw PartDataError(path, 0, "too large to be a part file");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw PartDataError(path, 0, std::string("cannot be read (") + std::strerror(errno) + ")");
    std::string text;
    text.resize(static_cast<std::size_t>(error ? 0 : size));
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Fewer bytes than the size asked for may arrive, so the text is cut to what was really read.
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (in.bad()) throw PartDataError(path, 0, "cannot be read");
    return text;
}

// Where a linker script's configuration words start: 2007h on the classic
// core, 8007h on the enhanced core, elsewhere on other cores.
enum class ScriptCore { NoConfig, Classic, Enhanced, Other };

// A plain text search, far cheaper than readLinker: the first CODEPAGE line named config decides.
// The blank after the name in the search keeps longer names that merely begin with config from
// matching.
ScriptCore scriptCore(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if ((line.find("NAME=.config ") != std::string_view::npos || line.find("NAME=config ") != std::string_view::npos) &&
            line.find("CODEPAGE") != std::string_view::npos) {
            if (line.find("START=0x2007") != std::string_view::npos) return ScriptCore::Classic;
            if (line.find("START=0x8007") != std::string_view::npos) return ScriptCore::Enhanced;
            return ScriptCore::Other;
        }
    }
    // Not the same as Other: loadGputilsPart lets such a script through, so that the full reading
    // reports what is missing instead of the part seeming absent.
    return ScriptCore::NoConfig;
}

}  // namespace

GputilsFolders gputilsFolders(const char* headerPath, const char* linkerPath, const char* path) {
    std::vector<std::string> prefixes;
    if (path != nullptr) {
        for (const std::string& folder : split(path)) {
            // A look for the file in each folder first: resolving a path
            // asks for every one of its parts in turn.
            const fs::path candidate = fs::path(folder) / "gpasm";
            std::error_code error;
            if (!fs::exists(candidate, error)) continue;
            // Links are resolved before going up two levels, so a /usr/bin/gpasm that links to
            // /opt/gputils/bin/gpasm gives the prefix /opt/gputils. When resolving fails, the
            // search goes on with the next folder.
            const fs::path gpasm = fs::canonical(candidate, error);
            if (!error) {
                prefixes.push_back(gpasm.parent_path().parent_path().string());
                break;
            }
        }
    }
    for (const char* prefix : {"/usr", "/usr/local"}) {
        // The prefix found through PATH stays in front, so its files win over the usual places;
        // the test keeps a folder from being listed twice.
        if (std::find(prefixes.begin(), prefixes.end(), prefix) == prefixes.end()) prefixes.emplace_back(prefix);
    }
    GputilsFolders folders;
    auto installed = [&](const char* sub) {
        std::vector<std::string> out;
        for (const std::string& prefix : prefixes) out.push_back(prefix + "/share/gputils/" + sub);
        return out;
    };
    folders.headers = headerPath != nullptr ? split(headerPath) : installed("header");
    folders.linkerScripts = linkerPath != nullptr ? split(linkerPath) : installed("lkr");
    return folders;
}

GputilsFolders gputilsFolders() {
    return gputilsFolders(std::getenv("GPUTILS_HEADER_PATH"), std::getenv("GPUTILS_LKR_PATH"), std::getenv("PATH"));
}

std::shared_ptr<const LoadedPart> loadGputilsPart(std::string_view name, const GputilsFolders& folders) {
    const std::string key = partKey(name);
    // The key becomes part of a file name, so one holding a path separator, a dot or a blank is
    // answered like an unknown part.
    if (key.empty() || key.find_first_of("/\\. ") != std::string::npos) return nullptr;
    const std::string header = findIn(folders.headers, "p" + key + ".inc");
    const std::string linker = header.empty() ? "" : findIn(folders.linkerScripts, key + "_g.lkr");
    if (header.empty() || linker.empty()) return nullptr;
    std::string linkerText = readPartFile(linker);
    if (scriptCore(linkerText) == ScriptCore::Other) return nullptr;  // another core's part
    // The script's text is moved, not copied, so linkerText must not be used after this line.
    PartFiles files{header, readPartFile(header), linker, std::move(linkerText)};
    return readGputilsPart(key, std::move(files));
}

std::vector<std::string> gputilsPartKeys(const GputilsFolders& folders) { return gputilsPartKeys(folders, false); }

std::vector<std::string> gputilsPartKeys(const GputilsFolders& folders, bool enhancedToo) {
    // The set gives the name order and drops a key that several folders hold.
    std::set<std::string> keys;
    for (const std::string& folder : folders.linkerScripts) {
        std::error_code error;
        // A folder that is missing or cannot be listed sets the error, which skips it or ends its
        // listing without failing the whole call.
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            const std::string file = it->path().filename().string();
            constexpr std::string_view kSuffix = "_g.lkr";
            // A file named just "_g.lkr" would give an empty key, hence the <= test.
            if (file.size() <= kSuffix.size() || file.compare(file.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0) continue;
            const std::string key = file.substr(0, file.size() - kSuffix.size());
            if (keys.count(key) != 0 || findIn(folders.headers, "p" + key + ".inc").empty()) continue;
            std::ifstream in(it->path(), std::ios::binary);
            std::ostringstream read;  // the whole file at once, not a character at a time
            // A script that cannot be opened leaves the text empty; scriptCore then finds no
            // configuration words and the key is not listed.
            if (in) read << in.rdbuf();
            const std::string text = read.str();
            const ScriptCore core = scriptCore(text);
            if (core == ScriptCore::Classic || (enhancedToo && core == ScriptCore::Enhanced)) keys.insert(key);
        }
    }
    return {keys.begin(), keys.end()};
}

}  // namespace tavik
