// Text runs: a run of RETLW words whose values spell printable text, as a `dt "..."` table writes it.
#include "listing/text_runs.h"

#include <cctype>

namespace tavik {

namespace {

constexpr std::uint16_t kRetlwMask = 0x3F00;
constexpr std::uint16_t kRetlw = 0x3400;

// The character a word returns when it is a RETLW of text, else -1.
int textChar(const Analysis& analysis, int address) {
    if (address < 0 || address >= analysis.size()) return -1;
    const AnalysedWord& w = analysis.at(address);
    if (!w.set || (w.word & kRetlwMask) != kRetlw) return -1;
    const int c = w.word & 0xFF;
    return (c >= 0x20 && c < 0x7F) || c == '\t' || c == '\r' || c == '\n' ? c : -1;
}

// True when the word at `address` (a text character) carries on the run of the one before it.
bool continuesRun(const Analysis& analysis, int address) {
    if (textChar(analysis, address - 1) < 0) return false;
    const AnalysedWord& w = analysis.at(address);
    return w.labels == 0 && w.tableEntry == analysis.at(address - 1).tableEntry;
}

// The words of the run from `first` on, and whether one of them is a letter.
int runLength(const Analysis& analysis, int first, bool& letter) {
    int count = 0;
    letter = false;
    for (int a = first; textChar(analysis, a) >= 0 && (a == first || continuesRun(analysis, a)); ++a) {
        letter = letter || std::isalpha(textChar(analysis, a)) != 0;
        ++count;
    }
    return count;
}

}  // namespace

std::optional<TextRun> textRunAt(const Analysis& analysis, int address) {
    if (textChar(analysis, address) < 0 || continuesRun(analysis, address)) return std::nullopt;
    bool letter = false;
    const int count = runLength(analysis, address, letter);
    if (count < kMinTextRun || !letter) return std::nullopt;
    TextRun run{address, count, {}};
    for (int a = address; a < address + count; ++a) run.text += static_cast<char>(textChar(analysis, a));
    return run;
}

bool insideTextRun(const Analysis& analysis, int address) {
    if (textChar(analysis, address) < 0 || !continuesRun(analysis, address)) return false;
    int first = address;
    while (continuesRun(analysis, first)) --first;
    const std::optional<TextRun> run = textRunAt(analysis, first);
    return run && address < run->first + run->count;
}

std::string quotedText(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        switch (c) {
        case '\t': quoted += "\\t"; break;
        case '\r': quoted += "\\r"; break;
        case '\n': quoted += "\\n"; break;
        case '"': quoted += "\\\""; break;
        case '\\': quoted += "\\\\"; break;
        default: quoted += c;
        }
    }
    return quoted + '"';
}

}  // namespace tavik
