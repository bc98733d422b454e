// Finding a part by any of its spellings, and the names close to a misspelt one.
#include "parts/parts.h"

#include <algorithm>
#include <cctype>

namespace tavik {

namespace {

// Part keys are written like 16f877a, so lookups and close-name searches both pass the caller's
// spelling through here before comparing.
std::string normalised(std::string_view name) { return partKey(name); }

// "16f887", "12f675", "16c74a", "16lf727": what a 14-bit part's name looks like.
bool looksLikePart(std::string_view key) {
    // Both lambdas below advance this one cursor, so the order of their calls is the pattern being
    // matched.
    std::size_t i = 0;
    auto digits = [&] {
        const std::size_t start = i;
        while (i < key.size() && std::isdigit(static_cast<unsigned char>(key[i]))) ++i;
        return i - start;
    };
    auto letters = [&] {
        const std::size_t start = i;
        while (i < key.size() && std::isalpha(static_cast<unsigned char>(key[i]))) ++i;
        return i - start;
    };
    // The calls consume as they test: for "16lf727" digits() takes 16 and letters() takes lf,
    // leaving 727 for the next step.
    if (digits() != 2 || (key.rfind("10", 0) != 0 && key.rfind("12", 0) != 0 && key.rfind("16", 0) != 0) || letters() == 0) return false;
    const std::size_t number = digits();
    letters();
    // The cursor must have reached the end, so anything after the optional suffix letters fails.
    return i == key.size() && number >= 2 && number <= 4;
}

std::string builtInKeys() {
    std::string keys;
    for (const Part* part : kParts) keys += (keys.empty() ? "" : ", ") + std::string(part->key);
    return keys;
}

// Levenshtein distance kept in one row: after step i, row[j] is the cost of turning the first i
// characters of a into the first j of b. "16f87" against "16f877" gives 1.
std::size_t editDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // Holds the previous row's value at j - 1, which the write to row[j - 1] has already
        // replaced.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

}  // namespace

const Part* findPart(std::string_view name) {
    const std::string key = normalised(name);
    for (const Part* part : kParts) {
        if (part->key == key) return part;
    }
    return nullptr;
}

PartHandle lookupPart(std::string_view name, const GputilsFolders& folders) {
    // The aliasing constructor with an empty owner gives a non-null handle that frees nothing;
    // built-in parts have static storage.
    if (const Part* part = findPart(name)) return PartHandle(PartHandle(), part);
    const std::shared_ptr<const LoadedPart> loaded = loadGputilsPart(name, folders);
    if (loaded == nullptr) return nullptr;
    // Points at the part inside `loaded` but shares ownership of the whole object, so it stays
    // alive as long as the handle.
    return PartHandle(loaded, &loaded->part);
}

PartHandle lookupPart(std::string_view name) {
    // A built-in part needs no search for gputils' folders.
    if (const Part* part = findPart(name)) return PartHandle(PartHandle(), part);
    return lookupPart(name, gputilsFolders());
}

bool isBuiltIn(const Part& part) {
    // Compares addresses, not keys, so a copy of a built-in part does not count.
    return std::find(kParts.begin(), kParts.end(), &part) != kParts.end();
}

std::vector<std::string_view> closePartNames(std::string_view name) {
    const std::string key = normalised(name);
    std::vector<std::pair<std::size_t, std::string_view>> close;
    for (const Part* part : kParts) {
        const std::size_t distance = editDistance(key, part->key);
        // An empty key is found in any string, so without the first test it would match every
        // part.
        const bool holds = !key.empty() && (part->key.find(key) != std::string_view::npos ||
                                            key.find(part->key) != std::string::npos);
        // Containment ranks as 0 whatever the distance, so "16f87" puts 16f877a level with 16f877.
        if (distance <= 2 || holds) close.emplace_back(holds ? 0 : distance, part->key);
    }
    // The sort is stable, so equal ranks keep the order of kParts.
    std::stable_sort(close.begin(), close.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string_view> names;
    for (const auto& entry : close) names.push_back(entry.second);
    return names;
}

std::string partNameProblem(std::string_view name, const GputilsFolders& folders) {
    if (findPart(name) != nullptr) return "";
    try {
        if (loadGputilsPart(name, folders) != nullptr) return "";
    } catch (const PartDataError& error) {
        // A bad part file is reported with its own message, not as an unknown name.
        return error.what();
    }
    const std::string key = normalised(name);
    // Missing data is blamed only when gputils offers no parts at all; otherwise the name itself
    // is reported as unknown.
    if (looksLikePart(key) && gputilsPartKeys(folders).empty()) {
        return "no gputils data for " + partDisplayName(key) +
               " (install the gputils-common package, or set GPUTILS_HEADER_PATH and GPUTILS_LKR_PATH); built in: " +
               builtInKeys();
    }
    std::string message = "unknown part '" + std::string(name) + "'";
    std::vector<std::string_view> names = closePartNames(name);
    message += names.empty() ? "; known parts: " : "; close names: ";
    if (names.empty()) {
        for (const Part* part : kParts) names.push_back(part->key);
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) message += ", ";
        message += names[i];
    }
    return message;
}

std::string partNameProblem(std::string_view name) {
    return findPart(name) != nullptr ? "" : partNameProblem(name, gputilsFolders());
}

}  // namespace tavik
