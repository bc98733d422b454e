// The three readers of symbols files: a listing line by line, a .cod file by its blocks, a label file by its sections.
#include "listing/names_import.h"

#include <cctype>
#include <regex>

#include "common/byte_source.h"
#include "common/run_error.h"
#include "listing/names_file.h"
#include "listing/names_read.h"

namespace tavik {

namespace {

constexpr int kCodBlock = 512;
constexpr int kCodProcessor = 453;       // a length byte and the processor's name
constexpr int kCodLongSymbols = 462;     // first and last block of the long symbol table
constexpr int kCodCodeIndex = 128;       // block numbers of the code, 256 words each
constexpr int kCodLabel = 46;            // symbol types: an address label,
constexpr int kCodCblock = 2;            // a cblock name,
constexpr int kCodConstant = 47;         // an EQU or SET value

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool identifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// Calls f(line, number) for each line of `text`, without its line end.
template <typename F>
void forEachLine(const std::string& text, F f) {
    // Lines are numbered from 1, and `f` returns false to end the walk early. A line end at the
    // very end of the text does not produce another, empty line.
    int number = 0;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        // The listing patterns end in `.*`, which does not match a carriage return, so without
        // this no line of a file with CR LF ends would be recognised.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!f(std::move(line), ++number)) return;
    }
}

// An EQU value: a register name where it is a general-purpose RAM cell of the part.
void addValue(SymbolsImport& out, const Part& part, std::string name, int value, int line) {
    // Starts without a program word (-1), as a register has none to compare.
    ImportedName n{ImportedName::Kind::Register, value, std::move(name), line, -1};
    // The range test stands before ramCell so that it is asked only about addresses within the
    // part's banks. The value alone decides; what fails the test is kept in `constants`.
    const bool ram = value >= 0 && value < part.banks * kBankSize && ramCell(part, value).kind == RamKind::General;
    (ram ? out.names : out.constants).push_back(std::move(n));
}

// Splits at runs of white space and never returns an empty piece; a blank text gives an empty
// list.
std::vector<std::string> tokens(std::string_view text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])) != 0) ++at;
        const std::size_t start = at;
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])) == 0) ++at;
        if (at > start) out.emplace_back(text.substr(start, at - start));
    }
    return out;
}

// A listing: "LOC  WORD  LINE SOURCE" and "  VALUE  LINE SOURCE" lines, up to the symbol table.
SymbolsImport readListing(const std::string& text, const Part& part) {
    SymbolsImport out;
    out.format = "listing";
    // Groups are address, optional word, line number and source. `0813   3085   00042 loop movlw
    // 0x85` gives loc 0x0813, word 0x3085 and the source from `loop` on. Exactly one space is
    // taken after the line number, so the source keeps its own indentation.
    static const std::regex codeLine(R"(^([0-9A-Fa-f]{4,6})(?:\s+([0-9A-Fa-f]{4}))?\s+(\d{5}) (.*)$)");
    static const std::regex valueLine(R"(^  ([0-9A-Fa-f]{8})\s+(\d{5}) (.*)$)");
    static const std::regex plainLine(R"(^\s+(\d{5}) (.*)$)");
    bool inCblock = false;
    int next = -1;  // the next cblock address
    bool pending = false;  // a label on a line without a word: the next word at its address is its
    // An index and not a pointer, because a later push_back may move the elements of out.names.
    std::size_t pendingIndex = 0;
    forEachLine(text, [&](const std::string& line, int lineNumber) {
        if (line.rfind("SYMBOL TABLE", 0) == 0) return false;
        std::smatch m;
        // -1 marks a column that this line does not have; the tests below rely on it.
        int loc = -1, word = -1, value = -1;
        std::string source;
        if (std::regex_match(line, m, codeLine)) {
            loc = std::stoi(m[1].str(), nullptr, 16);
            if (m[2].matched) word = std::stoi(m[2].str(), nullptr, 16);
            source = m[4].str();
        } else if (std::regex_match(line, m, valueLine)) {
            value = static_cast<int>(std::stol(m[1].str(), nullptr, 16) & 0xFFFFFF);
            source = m[3].str();
        } else if (std::regex_match(line, m, plainLine)) {
            source = m[2].str();
        } else {
            return true;
        }
        // Stands before the early returns below, so that a word on an unlabelled line counts too.
        // After `0813  00041 loop`, a line with address 0813 and word 3085 gives `loop` that word;
        // a word at another address ends the wait and leaves -1.
        if (pending && word >= 0) {
            if (loc == out.names[pendingIndex].address) out.names[pendingIndex].word = word;
            pending = false;
        }
        if (const std::size_t semicolon = source.find(';'); semicolon != std::string::npos) source.erase(semicolon);
        if (source.empty() || source[0] == '#') return true;
        // Names start in the first column, and this must be read from `source`, since tokens drops
        // the indentation.
        const bool labelled = identifierChar(source[0]);
        std::vector<std::string> t = tokens(source);
        if (t.empty()) return true;
        const std::string first = lower(t[0]);
        if (first == "processor" && t.size() > 1) out.processor = t[1];
        if (first == "list") {
            for (const std::string& option : tokens(lower(source.substr(source.find(t[0]) + t[0].size())))) {
                // Runs at most once per option. In `p=16f1829,` the comma at 9 gives a length of
                // 7, thus `16f1829`; without a comma the length is huge and substr stops at the
                // end of the option.
                for (std::size_t p = option.find("p="); p != std::string::npos; p = std::string::npos) {
                    out.processor = option.substr(p + 2, option.find(',', p) - p - 2);
                }
            }
        }
        if (inCblock) {
            if (first == "endc") {
                inCblock = false;
                return true;
            }
            // The value column gives the address of the line's first name. A line without one
            // continues from where the line before it ended.
            if (value >= 0) next = value;
            std::string all;
            // Joining the pieces removes blanks around commas and colons, so `count, temp : 2` is
            // cut up as `count,temp:2`.
            for (const std::string& piece : t) all += piece;
            std::size_t from = 0;
            // With `next` at 0x20, `count,temp:2,flag` gives count 0x20, temp 0x21 and flag 0x23.
            // After the last item `from` is one past the size, which ends the loop; while no
            // address is known, nothing is taken.
            while (from <= all.size() && next >= 0) {
                std::size_t comma = all.find(',', from);
                if (comma == std::string::npos) comma = all.size();
                std::string item = all.substr(from, comma - from);
                from = comma + 1;
                int size = 1;
                if (const std::size_t colon = item.find(':'); colon != std::string::npos) {
                    const int n = addressOf(item.substr(colon + 1));
                    // A size that addressOf cannot read, or a zero, counts as one cell.
                    size = n > 0 ? n : 1;
                    item.erase(colon);
                }
                if (item.empty()) continue;
                out.names.push_back({ImportedName::Kind::Register, next, item, lineNumber, -1});
                next += size;
            }
            return true;
        }
        const std::string second = t.size() > 1 ? lower(t[1]) : "";
        if (first == "cblock" || second == "cblock") {
            inCblock = true;
            // Forgets the address where an earlier block ended, so that names cannot be placed
            // there before this block shows a value of its own.
            next = -1;
            return true;
        }
        if (!labelled) return true;
        std::string name = t[0];
        if (!name.empty() && name.back() == ':') name.pop_back();
        if (!identifierProblem(name).empty()) return true;  // a directive written in the first column
        if (second == "equ") {
            if (value >= 0) addValue(out, part, name, value, lineNumber);
            return true;
        }
        // None of these gives a lasting name to an address: a SET value can change, a macro is
        // text, and a line without an address column places nothing.
        if (second == "set" || second == "macro" || second == "=" || loc < 0) return true;
        // EEPROM contents are listed at program addresses from kEepromFirstAddress on, while names
        // count cells from 0, hence the subtraction. Addresses in neither this range nor program
        // memory are dropped.
        if (loc >= kEepromFirstAddress && loc < kEepromFirstAddress + part.eepromBytes) {
            out.names.push_back({ImportedName::Kind::Eeprom, loc - kEepromFirstAddress, name, lineNumber, -1});
        } else if (loc < part.programWords) {
            out.names.push_back({ImportedName::Kind::Label, loc, name, lineNumber, word});
            if (word < 0) {
                pending = true;
                pendingIndex = out.names.size() - 1;
            }
        }
        return true;
    });
    return out;
}

// Low byte first: 0x85 0x30 reads as 0x3085. Returns -1 when the two bytes do not both lie inside
// the data.
int le16(const std::string& data, std::size_t at) {
    if (at + 2 > data.size()) return -1;
    return static_cast<unsigned char>(data[at]) | static_cast<unsigned char>(data[at + 1]) << 8;
}

// A .cod file: 512-byte blocks, the first the directory.
SymbolsImport readCod(const std::string& data, const std::string& path, const Part& part) {
    SymbolsImport out;
    out.format = "cod";
    // At least one whole block is needed before the fixed directory offsets below may be read.
    if (data.size() < kCodBlock || data.size() % kCodBlock != 0) {
        throw RunError::content(path, "not a .cod file (its size is no whole number of 512-byte blocks)");
    }
    const int length = static_cast<unsigned char>(data[kCodProcessor]);
    // The length byte is capped at 8 whatever it says, and zero padding is then cut off the end.
    out.processor = data.substr(kCodProcessor + 1, static_cast<std::size_t>(std::min(length, 8)));
    out.processor.erase(out.processor.find_last_not_of('\0') + 1);
    const int first = le16(data, kCodLongSymbols);
    const int last = le16(data, kCodLongSymbols + 2);
    const int blocks = static_cast<int>(data.size() / kCodBlock);
    // Block 0 is the directory, so the table cannot start there. With `last` below `blocks`, every
    // read in the loop further down stays inside the file; a failed le16 is caught too, being
    // negative.
    if (first <= 0 || last < first || last >= blocks) {
        throw RunError::content(path, "a .cod file without a long symbol table (gpasm writes one)");
    }
    // Finds the word in two steps. For 0x0813 (2067) the index is 8, so directory bytes 16 and 17
    // name the block, and the word is at byte 19 * 2 = 38 of it. Returns -1 where the directory
    // names no usable block.
    const auto wordAt = [&](int address) {
        const int index = address / 256;
        if (index >= kCodCodeIndex) return -1;
        const int block = le16(data, static_cast<std::size_t>(index) * 2);
        if (block <= 0 || block >= blocks) return -1;
        return le16(data, static_cast<std::size_t>(block) * kCodBlock + static_cast<std::size_t>(address % 256) * 2);
    };
    for (int b = first; b <= last; ++b) {
        const std::size_t base = static_cast<std::size_t>(b) * kCodBlock;
        std::size_t i = 0;
        // Entries lie one after another, and a zero length byte ends the block. None runs on into
        // the next block.
        while (i < kCodBlock && data[base + i] != '\0') {
            const std::size_t n = static_cast<unsigned char>(data[base + i]);
            // An entry takes 7 + n bytes: length, name, two of type and four of value. One that
            // would cross the block's end stops this block only.
            if (i + 1 + n + 6 > kCodBlock) break;
            std::string name = data.substr(base + i + 1, n);
            const int type = le16(data, base + i + 1 + n);
            int value = 0;
            // The value has its highest byte first, unlike the type before it, so le16 cannot be
            // used.
            for (int k = 0; k < 4; ++k) value = value << 8 | static_cast<unsigned char>(data[base + i + 3 + n + static_cast<std::size_t>(k)]);
            i += 7 + n;
            // Labels outside program memory are dropped, which also means that wordAt never sees a
            // negative address. The 0 stands for the line, as this format has none.
            if (type == kCodLabel && value >= 0 && value < part.programWords) {
                out.names.push_back({ImportedName::Kind::Label, value, std::move(name), 0, wordAt(value)});
            } else if (type == kCodCblock) {
                out.names.push_back({ImportedName::Kind::Register, value, std::move(name), 0, -1});
            } else if (type == kCodConstant) {
                addValue(out, part, std::move(name), value, 0);
            }
        }
    }
    return out;
}

// A label file: [CODE], [DATA] and [EEDATA] sections of "name = address" (or "name = first:last") lines.
SymbolsImport readLabelFile(const std::string& text, const std::string& path) {
    SymbolsImport out;
    out.format = "label file";
    // Of `name = first:last` only the first address is captured. The digits are matched loosely
    // and addressOf decides: `1F` without 0x is refused, and `20` is decimal.
    static const std::regex entry(R"(^\s*([A-Za-z_][A-Za-z0-9_]*)\s*=\s*([0-9A-Fa-fxX]+)(?:\s*:\s*[0-9A-Fa-fxX]+)?\s*$)");
    static const std::regex section(R"(^\s*\[\s*([A-Za-z]+)\s*\]\s*$)");
    ImportedName::Kind kind = ImportedName::Kind::Label;
    bool inSection = false;
    forEachLine(text, [&](std::string line, int lineNumber) {
        if (const std::size_t semicolon = line.find(';'); semicolon != std::string::npos) line.erase(semicolon);
        if (line.find_first_not_of(" \t") == std::string::npos) return true;
        std::smatch m;
        if (std::regex_match(line, m, section)) {
            const std::string name = lower(m[1].str());
            if (name != "code" && name != "data" && name != "eedata") {
                throw RunError::content(path, "line " + std::to_string(lineNumber) + ": section [" + m[1].str() +
                                                  "]: a label file has [CODE], [DATA] and [EEDATA]");
            }
            // Holds for all the entries that follow, up to the next section line.
            kind = name == "code" ? ImportedName::Kind::Label
                   : name == "data" ? ImportedName::Kind::Register
                                    : ImportedName::Kind::Eeprom;
            inSection = true;
            return true;
        }
        const int address = std::regex_match(line, m, entry) ? addressOf(m[2].str()) : -1;
        // This is the last format tried, so a line that does not fit ends the import instead of
        // being skipped. An entry before the first section is refused too, as its kind is unknown.
        if (!inSection || address < 0) {
            throw RunError::content(path, "line " + std::to_string(lineNumber) +
                                              ": not a listing, a .cod file or a label file ([CODE] and name = 0x0123 lines)");
        }
        out.names.push_back({kind, address, m[1].str(), lineNumber, -1});
        return true;
    });
    // Reached with no section when the text was empty or held only blanks and comments. A section
    // without entries is accepted and gives no names.
    if (!inSection) throw RunError::content(path, "not a listing, a .cod file or a label file: no name in it");
    return out;
}

}  // namespace

// Chooses the format by content, not by the file's extension. A zero byte means binary and is
// tested first, the heading "SOURCE TEXT" marks a listing, and everything else goes to
// readLabelFile, whose strict line check rejects other files.
SymbolsImport readSymbols(const std::string& path, const Part& part) {
    const std::optional<std::string> file = readSmallFile(path);
    if (!file) {
        ByteSource open(path);  // throws, saying that the file does not exist
        throw RunError::content(path, "cannot be read");
    }
    const std::string& data = *file;
    if (data.find('\0') != std::string::npos) return readCod(data, path, part);
    if (data.find("SOURCE TEXT") != std::string::npos) return readListing(data, part);
    return readLabelFile(data, path);
}

}  // namespace tavik
