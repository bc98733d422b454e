// Finding a part by any of its spellings, and the names close to a misspelt one.
#include "parts/parts.h"

#include <algorithm>
#include <cctype>

namespace tavik {

namespace {

// Lower case, without a leading "pic".
std::string normalised(std::string_view name) {
    std::string text;
    for (const char c : name) text += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (text.rfind("pic", 0) == 0) text.erase(0, 3);
    return text;
}

std::size_t editDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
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

std::vector<std::string_view> closePartNames(std::string_view name) {
    const std::string key = normalised(name);
    std::vector<std::pair<std::size_t, std::string_view>> close;
    for (const Part* part : kParts) {
        const std::size_t distance = editDistance(key, part->key);
        const bool holds = !key.empty() && (part->key.find(key) != std::string_view::npos ||
                                            key.find(part->key) != std::string::npos);
        if (distance <= 2 || holds) close.emplace_back(holds ? 0 : distance, part->key);
    }
    std::stable_sort(close.begin(), close.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string_view> names;
    for (const auto& entry : close) names.push_back(entry.second);
    return names;
}

std::string partNameProblem(std::string_view name) {
    if (findPart(name) != nullptr) return "";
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

}  // namespace tavik
