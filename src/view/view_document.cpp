// ViewDocument: one firmware file as the viewer shows it (loaded, analysed, its rows), and the searches over it.
#include "view/view_document.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "common/byte_source.h"
#include "common/run_error.h"
#include "firmware/read_firmware.h"
#include "listing/list_writers.h"

namespace tavik {

namespace {

class KeptDiagnostics final : public DiagnosticSink {
public:
    void report(Diagnostic d) override {
        ++count;
        hasErrors = hasErrors || d.severity() == Severity::Error;
        if (items.size() < kMaxViewDiagnostics) items.push_back(std::move(d));
    }
    std::vector<Diagnostic> items;
    std::uint64_t count = 0;
    bool hasErrors = false;
};

bool setsAnything(const Firmware& f) {
    return f.programSpan().count > 0 || f.hasId() || f.config.isSet() || f.eepromCount() > 0;
}

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool containsAnyCase(std::string_view haystack, std::string_view needle) {
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(),
                       [](char a, char b) { return lower(a) == lower(b); }) != haystack.end();
}

}  // namespace

int ViewDocument::rowOf(int address) const {
    if (rows.empty()) return -1;
    const auto found = std::lower_bound(rows.begin(), rows.end(), address);
    if (found == rows.end()) return static_cast<int>(rows.size()) - 1;
    return static_cast<int>(found - rows.begin());
}

int ViewDocument::exactRowOf(int address) const {
    const int row = rowOf(address);
    return row >= 0 && rows[static_cast<std::size_t>(row)] == address ? row : -1;
}

LoadResult loadDocument(const std::string& path, const Part& part) {
    auto document = std::make_shared<ViewDocument>();
    document->path = path;
    document->part = &part;
    try {
        ByteSource source(path);
        KeptDiagnostics diagnostics;
        document->firmware = readFirmware(source, &part, diagnostics);
        document->diagnostics = std::move(diagnostics.items);
        document->diagnosticCount = diagnostics.count;
        document->hasErrors = diagnostics.hasErrors;
    } catch (const RunError& error) {
        return {nullptr, error.what()};
    }
    if (document->hasErrors && !setsAnything(document->firmware)) {
        std::string why = document->diagnostics.empty() ? "no record could be read" : document->diagnostics.front().message;
        return {nullptr, path + ": nothing could be read (" + why + ")"};
    }
    document->analysis = analyse(document->firmware, part);
    for (int a = 0; a < document->analysis.size(); ++a) {
        if (document->analysis.at(a).set) document->rows.push_back(a);
    }
    return {std::move(document), {}};
}

void writeDocument(const ViewDocument& document, std::string_view format, ByteSink& output, ByteSink* report) {
    const ListingFormat* writer = findListingFormat(format);
    if (writer == nullptr) throw RunError::content(document.path, "no listing format named " + std::string(format));
    writer->write(ListingInput{document.path, document.firmware, document.analysis, document.diagnostics, report}, output);
}

std::optional<int> parseAddress(std::string_view text, const ViewDocument& document) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    const int size = document.analysis.size();
    // A label names its address exactly.
    for (const int address : document.rows) {
        const AnalysedWord& word = document.analysis.at(address);
        if (word.labels != 0 && labelName(word, address) == text) return address;
    }
    std::string_view digits = text;
    if (digits.size() > 2 && digits[0] == '0' && lower(digits[1]) == 'x') digits.remove_prefix(2);
    else if (digits.size() > 1 && lower(digits.back()) == 'h') digits.remove_suffix(1);
    if (digits.empty() || digits.size() > 4) return std::nullopt;
    int value = 0;
    for (const char c : digits) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        value = value * 16 + (std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : lower(c) - 'a' + 10);
    }
    if (value >= size) return std::nullopt;
    return value;
}

std::string searchTextOf(const ListingRow& row) {
    std::string text = row.label;
    text += '\n';
    text += row.mnemonic;
    text += ' ';
    text += row.operands;
    text += '\n';
    text += row.comment;
    return text;
}

int findRow(const ViewDocument& document, std::string_view text, int fromRow, bool forward) {
    const int count = static_cast<int>(document.rows.size());
    if (text.empty() || count == 0) return -1;
    ListingRow row;
    const int start = std::clamp(fromRow, -1, count);
    for (int step = 1; step <= count; ++step) {
        const int r = ((forward ? start + step : start - step) % count + count) % count;
        fillListingRow(document.analysis, document.rows[static_cast<std::size_t>(r)], row);
        if (containsAnyCase(row.label, text) || containsAnyCase(searchTextOf(row), text)) return r;
    }
    return -1;
}

std::string readFileLine(const std::string& path, std::uint64_t line, std::size_t maxBytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in || line == 0) return {};
    std::uint64_t current = 1;
    std::string text;
    char c = 0;
    while (current < line && in.get(c)) {
        if (c == '\n') ++current;
        else if (c == '\r') {
            ++current;
            if (in.peek() == '\n') in.get();
        }
    }
    if (current != line) return {};
    while (in.get(c) && c != '\n' && c != '\r') {
        if (text.size() < maxBytes) text += c;
    }
    return text;
}

}  // namespace tavik
