// Reading a part of the classic or the enhanced mid-range core from gputils'
// header and linker script.
#include "parts/gputils_part.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <optional>

#include "parts/header_names.h"

namespace tavik {

// Turns the texts of a header and a linker script into one LoadedPart, throwing PartDataError with
// file and line when they do not fit a classic or enhanced part. HeaderReader and readLinker each
// go through their text once and only collect facts; PartBuilder then joins the two. Its steps
// depend on their order: the script's memories settle the core, the header's registers settle the
// address map, and RAM, bit names and configuration fields build on those. Names in the facts are
// views into the texts, so a text must outlive what is taken from it.
PartDataError::PartDataError(std::string file, int line, const std::string& message)
    : std::runtime_error(file + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": error: " + message),
      file_(std::move(file)),
      line_(line) {}

namespace {

constexpr int kClassicTopAddress = 0x1FF;   // four banks of 80h
constexpr int kEnhancedTopAddress = 0xFFF;  // 32 banks of 80h
constexpr int kEnhancedCoreRegisterLast = 0x0B;  // INDF0 to INTCON
// Used both as an address in bank 0 and as an offset in the higher banks: in bank 1 the same RAM
// shows at F0h to FFh.
constexpr std::uint16_t kEnhancedCommonFirst = 0x70;  // common RAM, reached from every bank
constexpr std::uint16_t kEnhancedCommonLast = 0x7F;

// The part files are ASCII: letter case and blanks as the C locale has
// them, whatever locale the program runs in, and without a call a character.
constexpr char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
// The range from tab to carriage return includes the '\r' that a file with CRLF line ends leaves
// at the end of each line, so trim removes it.
constexpr bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = upperAscii(c);
    return out;
}

// Equal but for letter case.
bool same(std::string_view a, std::string_view b) {
    // Unequal lengths are settled first, which also keeps b[i] in range below.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (upperAscii(a[i]) != upperAscii(b[i])) return false;
    }
    return true;
}

// Begins with `prefix`, but for letter case.
bool startsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && same(text.substr(0, prefix.size()), prefix);
}

// Holds `part` (upper case), but for letter case.
bool holds(std::string_view text, std::string_view part) {
    // Written as a sum because text.size() - part.size() would wrap around for a text shorter than
    // the part. The part must not be empty, as its first character is read.
    for (std::size_t i = 0; i + part.size() <= text.size(); ++i) {
        if (upperAscii(text[i]) == part.front() && same(text.substr(i, part.size()), part)) return true;
    }
    return false;
}

// Gives a view into the same characters, so nothing is copied and the caller's text must stay
// alive. A text of blanks alone becomes empty.
std::string_view trim(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Whitespace-separated words, into `out`.
void words(std::string_view text, std::vector<std::string_view>& out) {
    // The caller's vector is emptied but keeps its memory, so reading line after line into one
    // vector seldom allocates.
    out.clear();
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isBlank(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && !isBlank(text[i])) ++i;
        if (i > start) out.push_back(text.substr(start, i - start));
    }
}

std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> out;
    words(text, out);
    return out;
}

// For error messages: a word from a damaged file is cut to 40 characters, and unprintable ones
// become '?'.
std::string shown(std::string_view text) {
    std::string out;
    for (const char c : text.substr(0, 40)) out += std::isprint(static_cast<unsigned char>(c)) ? c : '?';
    return out;
}

// Pads to four digits, so 7 becomes 0007h. Numbers from parseNumber have at most eight digits,
// which fits the buffer with the h and the end mark.
std::string hexText(long value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04lXh", value);
    return buffer;
}

// H'1F', 0x1F, 1Fh or 31; nullopt when the text is no number.
std::optional<long> parseNumber(std::string_view text) {
    // Without a mark of its base a number is decimal, so "31" and "1Fh" are both 31.
    int base = 10;
    if (text.size() >= 3 && (text[0] == 'H' || text[0] == 'h') && text[1] == '\'' && text.back() == '\'') {
        // Three characters go: the letter and both quotes. H'1F' has five, so two are taken from
        // position 2, giving 1F; H'' leaves nothing and is refused below.
        text = text.substr(2, text.size() - 3);
        base = 16;
    } else if (text.size() >= 3 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    } else if (text.size() >= 2 && (text.back() == 'h' || text.back() == 'H')) {
        text.remove_suffix(1);
        base = 16;
    }
    if (text.empty() || text.size() > 8) return std::nullopt;
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // Reading must end exactly at the end of the text, so "12G" is no number. from_chars accepts a
    // minus sign, hence the test for a negative value: callers rely on results of 0 or more when
    // they use them as addresses.
    if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

// The parts of a symbol between underscores: "_FOSC_INTRC_NOCLKOUT" is FOSC, INTRC, NOCLKOUT.
std::vector<std::string_view> components(std::string_view symbol) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    // Runs one step past the last character to close the final piece. Empty pieces are dropped, so
    // a leading or doubled underscore adds none.
    for (std::size_t i = 0; i <= symbol.size(); ++i) {
        if (i == symbol.size() || symbol[i] == '_') {
            if (i > start) out.push_back(symbol.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

// A linker script section's name without its leading dot, upper case: ".config" is CONFIG.
std::string bare(std::string_view name) {
    // Makes ".config" and "config" compare alike, since scripts use either form.
    if (!name.empty() && name.front() == '.') name.remove_prefix(1);
    return upper(name);
}

// Words that tell a setting's state, not its field. Counting them would let ON or OFF become a
// field's name or tie unrelated symbols together. The comparison is exact, so only upper case
// matches.
bool settingWord(std::string_view word) { return word == "ON" || word == "OFF" || word == "ALL"; }

// --- the header ---------------------------------------------------------------

struct Symbol {
    // A view into the header text, in the header's own letter case.
    std::string_view name;
    long value;
    int line;
    // How many blank lines and titles came before it; symbols with equal numbers stand in one
    // block, which kinGroup relies on.
    int paragraph;
};

// What the header says, in the order it says it. That order matters later: the first name of a bit
// and the first mention of a configuration field win. The string views last only as long as the
// header text.
struct HeaderFacts {
    std::optional<long> maxRam;
    int maxRamLine = 0;
    std::vector<std::pair<RamRange, int>> badRam;  // with its line
    std::vector<Symbol> registers;
    struct Bit {
        std::string_view reg;
        std::string_view name;
        long position;
        int line;
    };
    std::vector<Bit> bits;
    std::map<std::string, long> configAddresses;  // "_CONFIG2" -> 2008h
    struct ConfigSection {
        std::string symbol;  // "_CONFIG1"
        int line;
        std::vector<Symbol> options;
    };
    std::vector<ConfigSection> config;
};

// Reads the header line by line. Section titles in comments set section_, and that decides whether
// an EQU line is a register address, a bit number or a configuration value; outside a known
// section its value is checked as a number but not kept.
class HeaderReader {
public:
    // The path is kept by reference and the text as a view, so both must outlive the reader.
    HeaderReader(const std::string& path, std::string_view text) : path_(path), text_(text) {}

    HeaderFacts read() {
        std::size_t pos = 0;
        int number = 0;
        while (pos < text_.size()) {
            std::size_t end = text_.find('\n', pos);
            if (end == std::string_view::npos) end = text_.size();
            ++number;
            line(text_.substr(pos, end - pos), number);
            pos = end + 1;
        }
        // Moves the facts out, so a reader serves for one read.
        return std::move(facts_);
    }

private:
    enum class Section { None, Registers, Bits, Config };

    [[noreturn]] void fail(int line, const std::string& message) const { throw PartDataError(path_, line, message); }

    long number(std::string_view text, int line) const {
        const std::optional<long> value = parseNumber(text);
        if (!value) fail(line, "'" + shown(text) + "' is not a number");
        return *value;
    }

    // A title such as "STATUS Bits" opens the bits of STATUS. A title that fits none of the forms
    // closes the current section, so that EQU lines after it are not taken for registers or bits.
    void sectionTitle(std::string_view title, int line) {
        const std::vector<std::string_view> w = words(title);
        // Bank titles stand inside the register list; without this return the first one would end
        // the list.
        if (section_ == Section::Registers && !w.empty() && startsWith(w[0], "BANK")) return;  // ;-----Bank1---
        section_ = Section::None;
        if (w.size() >= 2 && same(w[0], "REGISTER") && startsWith(w[1], "FILES")) {
            section_ = Section::Registers;
        } else if (w.size() >= 2 && same(w[1], "BITS")) {
            section_ = Section::Bits;
            // Every bit of this section gets this same view, and PartBuilder::bits tells sections
            // apart by where it points.
            bitsOf_ = w[0];
        } else if (w.size() >= 2 && same(w[1], "OPTIONS") && startsWith(w[0], "CONFIG")) {
            section_ = Section::Config;
            // "CONFIG1 Options" becomes "_CONFIG1", the form in which the header's EQU lines give
            // the word's address, so config() can look it up.
            facts_.config.push_back({"_" + upper(w[0]), line, {}});
        }
    }

    // The order of the tests matters: titles are comments themselves, so they must be recognised
    // before comments are cut off.
    void line(std::string_view raw, int number) {
        std::string_view text = trim(raw);
        if (text.empty()) {
            ++paragraph_;
            return;
        }
        if (text.rfind(";-----", 0) == 0) {
            std::string_view title = text;
            while (!title.empty() && (title.front() == ';' || title.front() == '-')) title.remove_prefix(1);
            while (!title.empty() && title.back() == '-') title.remove_suffix(1);
            sectionTitle(title, number);
            ++paragraph_;
            return;
        }
        if (text.front() == ';' && holds(text, "CONFIGURATION BITS")) {
            // Old headers list the options under this title alone.
            section_ = Section::Config;
            facts_.config.push_back({"_CONFIG", number, {}});
            return;
        }
        if (const std::size_t comment = text.find(';'); comment != std::string_view::npos) {
            text = trim(text.substr(0, comment));
            // A line with only a comment returns without raising paragraph_, so it does not split
            // a block of symbols.
            if (text.empty()) return;
        }
        // The text is not empty here, so there is at least one word and w[0] exists.
        words(text, words_);
        const std::vector<std::string_view>& w = words_;
        if (same(w[0], "__MAXRAM")) {
            if (w.size() != 2) fail(number, "__MAXRAM takes one address");
            if (facts_.maxRam) fail(number, "a second __MAXRAM (the first is on line " + std::to_string(facts_.maxRamLine) + ")");
            // this-> is needed because the parameter number, the line's number, hides the method
            // of that name.
            facts_.maxRam = this->number(w[1], number);
            facts_.maxRamLine = number;
            return;
        }
        if (same(w[0], "__BADRAM")) {
            badRam(text.substr(w[0].size()), number);
            return;
        }
        if (w.size() < 3 || !same(w[1], "EQU")) return;  // LIST, IFNDEF, MESSG ...
        if (w.size() > 3) fail(number, "EQU takes one value");
        // Read before the section is looked at, so an EQU with a malformed value fails wherever it
        // stands in the header.
        const long value = this->number(w[2], number);
        // "_CONFIG2 EQU H'2008'" gives a word's address. A second underscore marks an ordinary
        // option symbol instead, which falls through to its section.
        if (startsWith(w[0], "_CONFIG") && w[0].find('_', 1) == std::string_view::npos) {
            facts_.configAddresses[upper(w[0])] = value;
            return;
        }
        switch (section_) {
        case Section::Registers: facts_.registers.push_back({w[0], value, number, paragraph_}); break;
        case Section::Bits:
            // The limit also guards PartBuilder::bits, which uses 7 minus this number as an index.
            if (value > 7) fail(number, "bit " + shown(w[0]) + " of " + shown(bitsOf_) + " is numbered " + std::to_string(value) + "; bits run 0 to 7");
            facts_.bits.push_back({bitsOf_, w[0], value, number});
            break;
        case Section::Config:
            // The enhanced core's headers write the 16-bit word with bits 14-15 set (FFF8h).
            if (value > kMaxWordValue && (value | kMaxWordValue) != 0xFFFF) {
                fail(number, "configuration symbol " + shown(w[0]) + " is " + hexText(value) + ", wider than 14 bits");
            }
            // Only the 14 bits are kept: FFF8h becomes 3FF8h. There is a last entry to add to,
            // because this section is entered only after one has been pushed.
            facts_.config.back().options.push_back({w[0], value & kMaxWordValue, number, paragraph_});
            break;
        case Section::None: break;
        }
    }

    // "H'0007'-H'0009', H'0010'"
    void badRam(std::string_view list, int line) {
        // Goes through the list from comma to comma. When no comma is left, start moves past the
        // end and the loop stops; empty items, as after a trailing comma, are skipped.
        std::size_t start = 0;
        bool any = false;
        while (start <= list.size()) {
            std::size_t comma = list.find(',', start);
            if (comma == std::string_view::npos) comma = list.size();
            const std::string_view item = trim(list.substr(start, comma - start));
            start = comma + 1;
            if (item.empty()) continue;
            const std::size_t dash = item.find('-');
            const long first = number(trim(item.substr(0, dash)), line);
            const long last = dash == std::string_view::npos ? first : number(trim(item.substr(dash + 1)), line);
            if (first > last) fail(line, "__BADRAM range " + shown(item) + " runs backwards");
            // Keeps the address within the builder's flag sets and within 16 bits. The core is not
            // known yet, so the wider limit applies here; registerFile compares with __MAXRAM
            // afterwards.
            if (last > kEnhancedTopAddress) fail(line, "__BADRAM address " + hexText(last) + " is beyond the enhanced core's 32 banks");
            facts_.badRam.push_back({RamRange{static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(last)}, line});
            any = true;
        }
        if (!any) fail(line, "__BADRAM names no address");
    }

    const std::string& path_;
    std::string_view text_;
    HeaderFacts facts_;
    Section section_ = Section::None;
    std::string_view bitsOf_;
    int paragraph_ = 0;
    std::vector<std::string_view> words_;
};

// --- the linker script --------------------------------------------------------

struct LinkerFacts {
    // One memory line of the script. The name is a view into the script's text, so a range must
    // not be used after that text is gone.
    struct Range {
        std::string_view kind;  // CODEPAGE, DATABANK, SHAREBANK
        std::string_view name;
        // Both bounds are -1 until their word is read; parsed numbers are never negative, so this
        // marks a missing one.
        long start;
        long end;
        bool protectedRange;
        int line;
    };
    std::vector<Range> ranges;
};

// Keeps just the CODEPAGE, DATABANK and SHAREBANK lines that are in force and ignores other
// directives. Each kept range has both bounds, in order; whether they suit the core is left to
// PartBuilder.
LinkerFacts readLinker(const std::string& path, std::string_view text) {
    LinkerFacts facts;
    std::vector<bool> skipping;  // per open #IFDEF: whether its lines are left out
    std::size_t pos = 0;
    int number = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        ++number;
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (const std::size_t comment = line.find("//"); comment != std::string_view::npos) line = line.substr(0, comment);
        const std::vector<std::string_view> w = words(line);
        if (w.empty()) continue;
        const std::string directive = upper(w[0]);
        // #IFDEF _DEBUGCODESTART ... #ELSE ... #FI: nothing is defined, so
        // the #ELSE branch (the part without a debugger) is read.
        if (directive == "#IFDEF" || directive == "#IFNDEF") {
            // #IFDEF starts out skipping and #IFNDEF starts out reading, as no symbol counts as
            // defined; #ELSE turns the innermost one round.
            skipping.push_back(directive == "#IFDEF");
            continue;
        }
        if (directive == "#ELSE" && !skipping.empty()) {
            skipping.back() = !skipping.back();
            continue;
        }
        if (directive == "#FI" && !skipping.empty()) {
            skipping.pop_back();
            continue;
        }
        // One skipping level is enough to drop the line, however deeply it is nested. The
        // conditionals were handled above, even inside a skipped part, so that each #FI closes its
        // own opening line.
        if (std::find(skipping.begin(), skipping.end(), true) != skipping.end()) continue;
        if (directive != "CODEPAGE" && directive != "DATABANK" && directive != "SHAREBANK") continue;
        LinkerFacts::Range range{w[0], {}, -1, -1, false, number};
        for (std::size_t i = 1; i < w.size(); ++i) {
            const std::string_view word = w[i];
            const std::size_t eq = word.find('=');
            // For a word without '=' the length is npos and the whole word becomes the key, which
            // is how a bare PROTECTED is recognised.
            const std::string key = upper(word.substr(0, eq));
            const std::string_view value = eq == std::string_view::npos ? std::string_view() : word.substr(eq + 1);
            if (key == "PROTECTED") {
                range.protectedRange = true;
            } else if (key == "NAME") {
                range.name = value;
            } else if (key == "START" || key == "END") {
                const std::optional<long> v = parseNumber(value);
                if (!v) throw PartDataError(path, number, key + "=" + shown(value) + " is not a number");
                (key == "START" ? range.start : range.end) = *v;
            }
        }
        if (range.start < 0 || range.end < 0) throw PartDataError(path, number, directive + " without START and END");
        if (range.start > range.end) throw PartDataError(path, number, directive + " ends before it starts");
        // Replaces the script's own spelling with a fixed upper-case one, so the exact comparisons
        // in PartBuilder also hold for a script in lower case.
        range.kind = directive == "CODEPAGE" ? "CODEPAGE" : directive == "DATABANK" ? "DATABANK" : "SHAREBANK";
        facts.ranges.push_back(range);
    }
    return facts;
}

// --- putting the part together ----------------------------------------------------

// A set of data memory addresses as flags, held on the heap: the builder's
// four sets would take 16 KB of stack, each new page of which costs a fault.
using AddressSet = std::vector<bool>;
// One flag for each address from 0 to FFFh whatever the core, so a classic part uses only the
// beginning.
AddressSet noAddresses() { return AddressSet(kEnhancedTopAddress + 1, false); }

// Joins neighbouring addresses: flags at 20h, 21h, 22h and 30h give 20h-22h and 30h-30h. The
// ranges come out in rising order and without overlap; top itself is not looked at.
std::vector<RamRange> rangesOf(const AddressSet& set, int top) {
    std::vector<RamRange> out;
    for (int a = 0; a < top; ++a) {
        if (!set[static_cast<std::size_t>(a)]) continue;
        if (!out.empty() && out.back().last + 1 == a) {
            out.back().last = static_cast<std::uint16_t>(a);
        } else {
            out.push_back({static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(a)});
        }
    }
    return out;
}

// Fills one LoadedPart from the facts of both files. The four address sets are its shared state:
// registerFile fills bad_ and register_, ram adds general_ and mirrored_, and free() asks all
// four. If a step throws, the LoadedPart is left half filled and must be dropped.
class PartBuilder {
public:
    PartBuilder(LoadedPart& loaded, const PartFiles& files) : p_(loaded), files_(files) {}

    // The steps must run in this order: registerFile needs the core found by memories, ram needs
    // the registers and banks, bits needs the register rows, and config needs the number of
    // configuration words.
    void build(std::string_view key, const HeaderFacts& header, const LinkerFacts& linker) {
        Part& part = p_.part;
        part.key = keep(std::string(key));
        part.name = keep(partDisplayName(key));
        part.header = keep("p" + std::string(key) + ".inc");
        part.core = CoreKind::Classic;
        memories(linker);
        registerFile(header);
        ram(linker);
        bits(header);
        config(header);
        // The part takes the lists only now, when they are complete; bits(), for one, still writes
        // names into the register rows.
        part.registers = p_.registers;
        part.generalRam = p_.generalRam;
        part.unimplemented = p_.unimplemented;
        part.mirrors = p_.mirrors;
        part.configFields = p_.configFields;
        // Asked last, when every field is set. The message names both files, as a mismatch cannot
        // be pinned on one of them.
        if (!partIsConsistent(part)) {
            throw PartDataError(files_.headerPath, 0, "the header and " + files_.linkerPath + " do not describe one part");
        }
    }

private:
    // Stores a text made here in the loaded part and gives a view of it, so the name lives as long
    // as the part. This needs texts to leave its strings in place as it grows.
    std::string_view keep(std::string text) { return p_.texts.emplace_back(std::move(text)); }

    [[noreturn]] void failHeader(int line, const std::string& message) const {
        throw PartDataError(files_.headerPath, line, message);
    }
    [[noreturn]] void failLinker(int line, const std::string& message) const {
        throw PartDataError(files_.linkerPath, line, message);
    }

    // Takes the sizes of program memory, EEPROM and configuration words from the script's CODEPAGE
    // lines. CODEPAGEs of other kinds, such as ID locations, match no case and are passed over.
    void memories(const LinkerFacts& linker) {
        Part& part = p_.part;
        part.programWords = 0;
        part.eepromBytes = 0;
        part.configWords = 0;
        // A separate pass over all ranges, because the configuration line may come after the
        // program pages whose limits depend on the core.
        for (const LinkerFacts::Range& r : linker.ranges) {
            // The enhanced core has its configuration words at 8007h.
            if (r.kind == "CODEPAGE" && bare(r.name) == "CONFIG" && r.start == kEnhancedConfigAddress) part.core = CoreKind::Enhanced;
        }
        if (part.enhanced()) {
            enhancedMemories(linker);
            return;
        }
        for (const LinkerFacts::Range& r : linker.ranges) {
            if (r.kind != "CODEPAGE") continue;
            if (r.start < kIdFirstAddress) {
                // The page starts in program memory, so it must end there too.
                if (r.end >= 0x2000) failLinker(r.line, "program memory past 1FFFh");
                // The highest end counts, not the sum of the pages: 0000h-07FFh and 0800h-0FFFh
                // give 1000h words, and a gap between pages is counted in.
                part.programWords = std::max<int>(part.programWords, static_cast<int>(r.end) + 1);
                // The oscillator calibration value has a page of its own inside program memory;
                // only its address is noted.
                if (bare(r.name) == "OSCVAL") part.calibrationWord = static_cast<int>(r.start);
            } else if (bare(r.name) == "CONFIG") {
                if (r.start != kConfigAddress || r.end > kConfigAddress + 1) {
                    failLinker(r.line, "configuration words at " + hexText(r.start) + "-" + hexText(r.end) +
                                           ": not a part of the classic 14-bit core (2007h, 2008h)");
                }
                // Both ends are included: 2007h-2008h is two words, 2007h-2007h is one.
                part.configWords = static_cast<int>(r.end - r.start) + 1;
            } else if (r.start == kEepromFirstAddress) {
                if (r.end >= kEepromFirstAddress + 0x100) failLinker(r.line, "more than 256 bytes of EEPROM");
                part.eepromBytes = static_cast<int>(r.end - r.start) + 1;
            }
        }
        if (part.programWords == 0) failLinker(0, "no program memory (no CODEPAGE below 2000h): not a linker script of a part");
        if (part.configWords == 0) failLinker(0, "no .config CODEPAGE: not a linker script of a 14-bit part");
    }

    // The enhanced core's memories: program memory below 8000h, the
    // configuration words from 8007h (up to 800Bh), EEPROM at F000h.
    void enhancedMemories(const LinkerFacts& linker) {
        Part& part = p_.part;
        for (const LinkerFacts::Range& r : linker.ranges) {
            if (r.kind != "CODEPAGE") continue;
            if (r.start < kEnhancedIdFirstAddress) {
                if (r.end >= kEnhancedMaxProgramWords) failLinker(r.line, "program memory past 7FFFh");
                part.programWords = std::max<int>(part.programWords, static_cast<int>(r.end) + 1);
            } else if (bare(r.name) == "CONFIG") {
                if (r.start != kEnhancedConfigAddress || r.end >= kEnhancedConfigAddress + kEnhancedMaxConfigWords) {
                    failLinker(r.line, "configuration words at " + hexText(r.start) + "-" + hexText(r.end) +
                                           ": not a part of the enhanced 14-bit core (8007h to 800Bh)");
                }
                // Inclusive as on the classic core: 8007h-8008h is two words.
                part.configWords = static_cast<int>(r.end - r.start) + 1;
            } else if (r.start == kEnhancedEepromFirstAddress) {
                if (r.end >= kEnhancedEepromFirstAddress + 0x100) failLinker(r.line, "more than 256 bytes of EEPROM");
                part.eepromBytes = static_cast<int>(r.end - r.start) + 1;
            }
        }
        // Missing configuration words need no test here, unlike in memories(): this core was
        // recognised by its .config page, so there is one.
        if (part.programWords == 0) failLinker(0, "no program memory (no CODEPAGE below 8000h): not a linker script of a part");
    }

    // Lays out the address map from the header: banks, unimplemented addresses and registers. The
    // limits are checked before an address is used as an index into the flag sets.
    void registerFile(const HeaderFacts& header) {
        Part& part = p_.part;
        const bool enhanced = part.enhanced();
        if (!header.maxRam) failHeader(0, "no __MAXRAM: not a part header");
        if (!enhanced && (*header.maxRam > kClassicTopAddress || *header.maxRam < 0x0B)) {
            failHeader(header.maxRamLine, "__MAXRAM " + hexText(*header.maxRam) + ": not a part of the classic 14-bit core");
        }
        if (enhanced && (*header.maxRam > kEnhancedTopAddress || *header.maxRam < 0x7F)) {
            failHeader(header.maxRamLine, "__MAXRAM " + hexText(*header.maxRam) + ": not a part of the enhanced 14-bit core");
        }
        maxRam_ = static_cast<int>(*header.maxRam);
        // Whole banks of 80h, the last one counted even when partly used: __MAXRAM 7Fh gives 1,
        // CFh gives 2, and 17Fh gives 3, which the next line makes 4 on the classic core.
        part.banks = maxRam_ / kBankSize + 1;
        if (!enhanced && part.banks == 3) part.banks = 4;  // RP1 selects banks 2 and 3 together
        for (const auto& [range, line] : header.badRam) {
            if (range.last > maxRam_) {
                failHeader(line, "__BADRAM address " + hexText(range.last) +
                                     (enhanced ? " is above __MAXRAM " + hexText(maxRam_) : std::string(" is beyond the classic core's four banks")));
            }
        }
        // The first address past the last bank, not past __MAXRAM; loops and range checks in later
        // steps stop here.
        top_ = part.banks * kBankSize;
        if (header.registers.empty()) failHeader(0, "no register definitions: not a part header");
        for (const auto& [range, line] : header.badRam) {
            for (int a = range.first; a <= range.last; ++a) bad_[static_cast<std::size_t>(a)] = true;
        }
        // Addresses between __MAXRAM and the end of the last bank count as unimplemented. With
        // __MAXRAM 17Fh on a classic part these are 180h to 1FFh.
        for (int a = maxRam_ + 1; a < top_; ++a) bad_[static_cast<std::size_t>(a)] = true;
        // Every name at an address; the register is known by the longest (TMR1L, not the pair's TMR1).
        std::map<long, std::vector<const Symbol*>> byAddress;
        for (const Symbol& symbol : header.registers) {
            if (symbol.value > maxRam_) {
                failHeader(symbol.line, "register " + shown(symbol.name) + " at " + hexText(symbol.value) + " is above __MAXRAM " + hexText(maxRam_));
            }
            // Having passed the __MAXRAM test above, the address fits the set.
            if (bad_[static_cast<std::size_t>(symbol.value)]) {
                failHeader(symbol.line, "register " + shown(symbol.name) + " at " + hexText(symbol.value) + " lies in __BADRAM");
            }
            byAddress[symbol.value].push_back(&symbol);
        }
        // The map goes by rising address, so p_.registers ends up sorted with one row for each
        // address.
        for (const auto& [address, names] : byAddress) {
            const Symbol* best = names.front();
            for (const Symbol* s : names) {
                // Of names equally long, the first in the header stays.
                if (s->name.size() > best->name.size()) best = s;
                // All the names are kept as aliases, the chosen one too, so that a section of bits
                // titled with any of them finds its register.
                p_.registerAliases.emplace_back(static_cast<std::uint16_t>(address), s->name);
            }
            p_.registers.push_back({static_cast<std::uint16_t>(address), best->name, {}});
            register_[static_cast<std::size_t>(address)] = true;
        }
        // Goes by the addresses alone and not by the names: all parts of both cores have registers
        // at 03h and 0Ah, so a header without them is of another core.
        if (byAddress.find(0x003) == byAddress.end() || byAddress.find(0x00A) == byAddress.end()) {
            failHeader(0, "no STATUS at 03h or PCLATH at 0Ah: not a part of the 14-bit core");
        }
    }

    // Whether an address is still unclaimed at this moment. The answer changes as ram() goes on,
    // so the mirror steps that ask it come after general RAM and shared banks are settled.
    bool free(int address) const {
        return address >= 0 && address < top_ && !bad_[static_cast<std::size_t>(address)] &&
               !register_[static_cast<std::size_t>(address)] && !general_[static_cast<std::size_t>(address)] &&
               !mirrored_[static_cast<std::size_t>(address)];
    }

    // Address first + n reaches home + n. The caller sees to it that the range lies below top_;
    // nothing is checked here.
    void addMirror(int first, int last, int home) {
        for (int a = first; a <= last; ++a) mirrored_[static_cast<std::size_t>(a)] = true;
        p_.mirrors.push_back({static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(last), static_cast<std::uint16_t>(home)});
    }

    // Sorts data memory into general RAM, mirrors and unimplemented addresses. Plain data banks
    // are marked first; then one of three ways settles the shared RAM: the enhanced core's fixed
    // layout, the script of a larger sibling, or the script's own SHAREBANK lines. The mirrored
    // registers come last because they take only addresses that are still free.
    void ram(const LinkerFacts& linker) {
        Part& part = p_.part;
        std::vector<const LinkerFacts::Range*> shareHomes;
        std::vector<const LinkerFacts::Range*> shareCopies;
        bool scriptOfLargerPart = false;
        for (const LinkerFacts::Range& r : linker.ranges) {
            if (r.kind == "CODEPAGE") continue;
            if (r.end >= top_) failLinker(r.line, "RAM " + hexText(r.end) + " is above the header's __MAXRAM");
            // The unprotected SHAREBANK is the real memory, and the protected ones are the places
            // in other banks where it shows again.
            if (r.kind == "SHAREBANK") (r.protectedRange ? shareCopies : shareHomes).push_back(&r);
            if (r.kind == "DATABANK" && !r.protectedRange) {
                for (long a = r.start; a <= r.end; ++a) {
                    if (register_[static_cast<std::size_t>(a)]) failLinker(r.line, "general RAM at " + hexText(a) + " where the header has a register");
                    if (bad_[static_cast<std::size_t>(a)]) {
                        // RAM in bank 2 or 3 that the header calls unimplemented shows that the
                        // script belongs to a larger part. In banks 0 and 1 such an address is
                        // merely left out of general RAM.
                        if (a >= 2 * kBankSize && !part.enhanced()) scriptOfLargerPart = true;
                        continue;
                    }
                    general_[static_cast<std::size_t>(a)] = true;
                }
            }
        }
        if (part.enhanced()) {
            // The enhanced core's common RAM: 70h-7Fh in every bank, whatever
            // the script calls it (some parts' scripts give it to USB as
            // protected dual-port RAM).
            for (int a = kEnhancedCommonFirst; a <= kEnhancedCommonLast; ++a) {
                if (register_[static_cast<std::size_t>(a)] || bad_[static_cast<std::size_t>(a)]) {
                    failHeader(0, "no common RAM at 70h-7Fh: not a part of the enhanced core");
                }
                general_[static_cast<std::size_t>(a)] = true;
            }
            for (int bank = 1; bank < part.banks; ++bank) {
                const int first = bank * kBankSize + kEnhancedCommonFirst;
                // A plain data bank of the script may already have claimed these addresses; the
                // flags are cleared so that the same bytes are not listed both as general RAM and
                // as a mirror.
                for (int a = first; a < first + 0x10; ++a) general_[static_cast<std::size_t>(a)] = false;
                addMirror(first, first + 0x0F, kEnhancedCommonFirst);
            }
            part.sharedRam = RamRange{kEnhancedCommonFirst, kEnhancedCommonLast};
        } else if (scriptOfLargerPart) {
            // The script is the one of the part's 368-byte sibling, which the
            // header contradicts: like the PIC16F873 and 874, the part has
            // 192 bytes, banks 0 and 1, and banks 2 and 3 reach them.
            std::fill(general_.begin(), general_.end(), false);
            // The script's flags have been thrown away, so the header alone decides: in banks 0
            // and 1, what lies from offset 20h up and is neither a register nor unimplemented.
            for (int a = 0; a < 2 * kBankSize; ++a) {
                if ((a & 0x7F) >= 0x20 && !bad_[static_cast<std::size_t>(a)] && !register_[static_cast<std::size_t>(a)]) {
                    general_[static_cast<std::size_t>(a)] = true;
                }
            }
            for (const RamRange& range : rangesOf(general_, 2 * kBankSize)) {
                // Two banks are 100h addresses, so 20h-7Fh shows again at 120h-17Fh and A0h-FFh at
                // 1A0h-1FFh.
                addMirror(range.first + 2 * kBankSize, range.last + 2 * kBankSize, range.first);
            }
        } else {
            for (const LinkerFacts::Range* r : shareHomes) {
                for (long a = r->start; a <= r->end; ++a) {
                    if (register_[static_cast<std::size_t>(a)]) failLinker(r->line, "shared RAM at " + hexText(a) + " where the header has a register");
                    if (!bad_[static_cast<std::size_t>(a)]) general_[static_cast<std::size_t>(a)] = true;
                }
            }
            // Shared RAM that every bank reaches needs no bank selection, so the banks are
            // gathered for each shared bank by its home's name, starting with the home's own.
            std::map<std::string_view, std::vector<int>> banksReached;  // a shared bank's name -> banks
            for (const LinkerFacts::Range* home : shareHomes) banksReached[home->name].push_back(static_cast<int>(home->start / kBankSize));
            for (const LinkerFacts::Range* copy : shareCopies) {
                const LinkerFacts::Range* home = shareHome(*copy, shareHomes);
                if (home == nullptr) failLinker(copy->line, "a protected SHAREBANK that no unprotected one of its size matches");
                // Registers and general RAM may not be overlaid. Addresses from __BADRAM are
                // allowed, since a header may list the copies as unimplemented; the end of this
                // method takes them out of that list.
                for (long a = copy->start; a <= copy->end; ++a) {
                    if (register_[static_cast<std::size_t>(a)] || general_[static_cast<std::size_t>(a)]) {
                        failLinker(copy->line, "shared RAM at " + hexText(a) + " is also a register or general RAM");
                    }
                }
                addMirror(static_cast<int>(copy->start), static_cast<int>(copy->end), static_cast<int>(home->start));
                banksReached[home->name].push_back(static_cast<int>(copy->start / kBankSize));
            }
            for (const LinkerFacts::Range* home : shareHomes) {
                std::vector<int>& banks = banksReached[home->name];
                std::sort(banks.begin(), banks.end());
                // A bank can be noted twice when shared banks have the same name, and the count
                // below must be of different banks.
                banks.erase(std::unique(banks.begin(), banks.end()), banks.end());
                // A home at 70h with copies at F0h, 170h and 1F0h gives banks 0, 1, 2 and 3, four
                // of four, so it becomes the shared RAM. The first bank that qualifies is kept.
                if (!part.sharedRam && part.banks > 1 && static_cast<int>(banks.size()) == part.banks) {
                    part.sharedRam = RamRange{static_cast<std::uint16_t>(home->start), static_cast<std::uint16_t>(home->end)};
                }
            }
            if (part.banks == 1 && !part.sharedRam) {
                // One bank: all general RAM is reached from it alone.
                const std::vector<RamRange> all = rangesOf(general_, top_);
                // The shared RAM is a single range, so it stays unset when the general RAM has
                // gaps.
                if (all.size() == 1) part.sharedRam = all.front();
            }
        }
        // The enhanced core reaches its core registers (00h-0Bh) from every bank.
        for (int bank = 1; part.enhanced() && bank < part.banks; ++bank) {
            const int first = bank * kBankSize;
            bool all = true;
            // All twelve addresses must be unclaimed. If one is taken, the bank gets no mirror at
            // all, since a mirror covers one unbroken range.
            for (int a = first; a <= first + kEnhancedCoreRegisterLast; ++a) all = all && free(a);
            if (all) addMirror(first, first + kEnhancedCoreRegisterLast, 0);
        }
        // The registers the datasheets mirror.
        for (const MirrorRule& rule : kClassicMirrorRules) {
            // The rules are for the classic core, and one whose home register this header lacks is
            // passed over.
            if (part.enhanced() || !register_[rule.home]) continue;
            for (int bank = 0; bank < part.banks; ++bank) {
                const bool reached = rule.banks == MirrorBanks::Every ||
                                     (part.banks == 4 && rule.banks == MirrorBanks::FourBankBank2 && bank == 2) ||
                                     (part.banks == 4 && rule.banks == MirrorBanks::FourBankBank3 && bank == 3);
                // The home's offset within its bank, moved to this bank: STATUS at 03h gives 83h,
                // 103h and 183h.
                const int address = bank * kBankSize + (rule.home & 0x7F);
                // The first test leaves out the home itself and the banks below it; free() lets a
                // register that the header defines at the address win over the mirror.
                if (reached && address > rule.home && free(address)) addMirror(address, address, rule.home);
            }
        }
        // The mirrors were added rule by rule and bank by bank; this puts them in address order.
        std::sort(p_.mirrors.begin(), p_.mirrors.end(), [](const Mirror& a, const Mirror& b) { return a.first < b.first; });
        p_.generalRam = rangesOf(general_, top_);
        // An address can be both in __BADRAM and a mirror. Reaching real memory counts for more,
        // so mirrors are taken out of a copy and bad_ stays as the header has it.
        AddressSet unimplemented = bad_;
        for (int a = 0; a < top_; ++a) {
            if (mirrored_[static_cast<std::size_t>(a)]) unimplemented[static_cast<std::size_t>(a)] = false;
        }
        p_.unimplemented = rangesOf(unimplemented, top_);
    }

    // The unprotected shared bank a protected one reaches: the one of the
    // same name, else the one at the same offsets two banks down (RP1
    // ignored), else any lower bank's.
    static const LinkerFacts::Range* shareHome(const LinkerFacts::Range& copy, const std::vector<const LinkerFacts::Range*>& homes) {
        // The last address minus the first, one less than the number of bytes; that is enough to
        // compare two sizes.
        const long size = copy.end - copy.start;
        for (const LinkerFacts::Range* home : homes) {
            if (home->name == copy.name && home->end - home->start == size && home->start < copy.start) return home;
        }
        const long offset = copy.start % kBankSize;
        const long bank = copy.start / kBankSize;
        std::vector<long> candidates;
        // The order of search for a copy at 1F0h, bank 3 and offset 70h, is bank 1 (F0h), then
        // bank 2 (170h) and bank 0 (70h). A copy in bank 0 or 1 has no bank two below it.
        if (bank >= 2) candidates.push_back(bank - 2);
        for (long lower = bank - 1; lower >= 0; --lower) {
            if (lower != bank - 2) candidates.push_back(lower);
        }
        for (const long candidate : candidates) {
            for (const LinkerFacts::Range* home : homes) {
                if (home->start == candidate * kBankSize + offset && home->end - home->start == size) return home;
            }
        }
        return nullptr;
    }

    // Gives the header's bit names to the register rows. A bit can have several names: all go into
    // the aliases, and the first fills the place in the row.
    void bits(const HeaderFacts& header) {
        std::map<std::string, std::size_t> rows;  // any name of a register -> its row
        for (const auto& [address, name] : p_.registerAliases) {
            // The row is found for each alias, as registerFile made the row and its aliases
            // together.
            const auto row = std::find_if(p_.registers.begin(), p_.registers.end(),
                                          [&, a = address](const RegisterInfo& r) { return r.address == a; });
            rows[upper(name)] = static_cast<std::size_t>(row - p_.registers.begin());
        }
        std::string_view lastSection;
        auto home = rows.end();
        for (const HeaderFacts::Bit& bit : header.bits) {
            // Compares where the views point, not their letters. The bits of one section share one
            // view, so the register is looked up once for each section.
            if (bit.reg.data() != lastSection.data()) {
                lastSection = bit.reg;
                home = rows.find(upper(bit.reg));
            }
            if (home == rows.end()) continue;  // a section of bits of no register (none so far)
            const auto row = p_.registers.begin() + static_cast<std::ptrdiff_t>(home->second);
            p_.bitAliases.push_back({row->address, static_cast<int>(bit.position), bit.name});
            // The row holds bit 7 first, as a register is written: bit 7 goes to index 0 and bit 0
            // to index 7.
            std::string_view& slot = row->bits[static_cast<std::size_t>(7 - bit.position)];
            if (!slot.empty()) continue;  // the first name a bit is given is the datasheet's
            slot = datasheetBitName(bit.name);
        }
    }

    // Finds the word that each section of options belongs to and has fields() split it. The script
    // decides how many words there are, so a section for a word it lacks is an error and not an
    // extra word.
    void config(const HeaderFacts& header) {
        for (const HeaderFacts::ConfigSection& section : header.config) {
            const long first = p_.part.configAddress();
            // Used when the header gives no address: _CONFIG2 is the second word and other names
            // the first. An address from an EQU line replaces it.
            long address = section.symbol == "_CONFIG2" ? first + 1 : first;
            if (const auto found = header.configAddresses.find(section.symbol); found != header.configAddresses.end()) {
                address = found->second;
            }
            const long index = address - first;
            // With words at 2007h-2008h, address 2008h has index 1 and passes; with 2007h alone it
            // is refused.
            if (index < 0 || index >= p_.part.configWords) {
                failHeader(section.line, section.symbol + " at " + hexText(address) + " is not a configuration word of " + files_.linkerPath);
            }
            fields(section.options, static_cast<int>(index));
        }
    }

    // One configuration word's option symbols grouped into fields: symbols
    // clearing common bits are one field; a symbol clearing nothing (the
    // erased setting) belongs with its nearest kin in its paragraph.
    void fields(const std::vector<Symbol>& options, int word) {
        // Works in passes over group, which holds an index into masks for each symbol or -1 for
        // none: symbols that clear common bits, then symbols with the same first word, then those
        // that clear nothing. Each pass needs the result of the one before.
        if (options.empty()) return;
        // Bits that are 0 in every symbol tell no setting from another and would tie all symbols
        // into one field. For 1FFFh and 1FFEh this is 2000h, leaving the first clearing nothing
        // and the second bit 0.
        unsigned always = kMaxWordValue;
        for (const Symbol& s : options) always &= ~static_cast<unsigned>(s.value) & kMaxWordValue;
        std::vector<unsigned> cleared;
        for (const Symbol& s : options) cleared.push_back(~static_cast<unsigned>(s.value) & kMaxWordValue & ~always);
        std::vector<int> group(options.size(), -1);
        std::vector<unsigned> masks;
        // A symbol may join groups that were apart. Clearing bit 0 makes group 0 and clearing bit
        // 1 makes group 1; a third symbol clearing both touches the two, so group 0 takes mask 3
        // and the symbols of group 1.
        for (std::size_t i = 0; i < options.size(); ++i) {
            if (cleared[i] == 0) continue;
            std::vector<int> touching;
            for (std::size_t g = 0; g < masks.size(); ++g) {
                if ((masks[g] & cleared[i]) != 0) touching.push_back(static_cast<int>(g));
            }
            if (touching.empty()) {
                masks.push_back(cleared[i]);
                group[i] = static_cast<int>(masks.size()) - 1;
                continue;
            }
            const int into = touching.front();
            masks[static_cast<std::size_t>(into)] |= cleared[i];
            for (std::size_t t = 1; t < touching.size(); ++t) {
                masks[static_cast<std::size_t>(into)] |= masks[static_cast<std::size_t>(touching[t])];
                // The merged group stays in the list with an empty mask, which nothing can touch,
                // because removing it would shift the indexes held in group.
                masks[static_cast<std::size_t>(touching[t])] = 0;
                for (int& g : group) {
                    if (g == touching[t]) g = into;
                }
            }
            group[i] = into;
        }
        // Settings of one field that clear bits apart (16F818's WRT_512 bit 9,
        // WRT_1024 bit 10) are still one field: their symbols name it alike.
        // A symbol's first component names its field when it has two or more.
        std::vector<std::string_view> fieldOf(options.size());
        for (std::size_t i = 0; i < options.size(); ++i) {
            const std::vector<std::string_view> c = components(options[i].name);
            // A name of one piece has no separate field word, so its entry stays empty and it is
            // not merged by name.
            if (c.size() >= 2) fieldOf[i] = c.front();
        }
        for (std::size_t i = 0; i < options.size(); ++i) {
            for (std::size_t j = i + 1; j < options.size(); ++j) {
                // Symbols without a group clear nothing and are left to the pass below; those
                // already together need no merging.
                if (group[i] < 0 || group[j] < 0 || group[i] == group[j]) continue;
                if (fieldOf[i].empty() || fieldOf[i] != fieldOf[j]) continue;
                const int from = group[j];
                // For bits 9 and 10, masks 200h and 400h become 600h.
                masks[static_cast<std::size_t>(group[i])] |= masks[static_cast<std::size_t>(from)];
                masks[static_cast<std::size_t>(from)] = 0;
                for (int& g : group) {
                    if (g == from) g = group[i];
                }
            }
        }
        for (std::size_t i = 0; i < options.size(); ++i) {
            if (group[i] >= 0) continue;
            // Stored at once, so a later symbol that clears nothing can find its kin in this one.
            // If the result is -1 the symbol goes into no field.
            group[i] = kinGroup(options, group, i);
        }
        // Fields in the order the header first names them.
        std::vector<int> order;
        for (const int g : group) {
            // Merged groups have no symbols left and so do not turn up here.
            if (g >= 0 && masks[static_cast<std::size_t>(g)] != 0 && std::find(order.begin(), order.end(), g) == order.end()) order.push_back(g);
        }
        for (const int g : order) {
            std::vector<const Symbol*> members;
            for (std::size_t i = 0; i < options.size(); ++i) {
                if (group[i] == g) members.push_back(&options[i]);
            }
            const unsigned mask = masks[static_cast<std::size_t>(g)];
            const std::string_view name = fieldName(members);
            // Symbols with the same bits in this field become one setting, so each value has one
            // name; sorted by bits, the settings are then handed to the field.
            std::vector<ConfigSetting>& settings = p_.settings.emplace_back();
            for (const Symbol* s : members) {
                // The setting's value within the field, at its place in the word: 3FFDh under mask
                // 3 is 1.
                const auto bits = static_cast<std::uint16_t>(static_cast<unsigned>(s->value) & mask);
                const auto same = std::find_if(settings.begin(), settings.end(), [&](const ConfigSetting& c) { return c.bits == bits; });
                // Whether the symbol begins with the field's name. For equal bits such a symbol
                // replaces one that does not: in field BOREN, _BOREN_ON takes the place of an
                // earlier _BODEN_ON. Otherwise the first one stays.
                const bool own = !components(s->name).empty() && components(s->name).front() == name;
                if (same == settings.end()) {
                    settings.push_back({bits, settingName(s->name, name), s->name});
                } else if (own && (components(same->symbol).empty() || components(same->symbol).front() != name)) {
                    *same = {bits, settingName(s->name, name), s->name};
                }
            }
            std::sort(settings.begin(), settings.end(), [](const ConfigSetting& a, const ConfigSetting& b) { return a.bits < b.bits; });
            p_.configFields.push_back({static_cast<std::uint16_t>(mask), name, settings, word});
        }
    }

    // The group of the nearest symbol of the same paragraph sharing a word of
    // its name; else the paragraph's one group; else none (-1).
    static int kinGroup(const std::vector<Symbol>& options, const std::vector<int>& group, std::size_t i) {
        // The symbol's own words without ON, OFF and ALL, which would make kin of nearly
        // everything. So _WDT_ON finds _WDT_OFF by WDT and not by its state.
        std::vector<std::string_view> mine;
        for (const std::string_view c : components(options[i].name)) {
            if (!settingWord(c)) mine.push_back(c);
        }
        int best = -1;
        // Two positions in the list are always less than its size apart, so the first kin found is
        // closer than this.
        std::size_t bestDistance = options.size();
        std::vector<int> paragraphGroups;
        for (std::size_t j = 0; j < options.size(); ++j) {
            // Only symbols that already have a group can give one, and a blank line or title
            // between two symbols rules kinship out.
            if (j == i || group[j] < 0 || options[j].paragraph != options[i].paragraph) continue;
            if (std::find(paragraphGroups.begin(), paragraphGroups.end(), group[j]) == paragraphGroups.end()) paragraphGroups.push_back(group[j]);
            bool kin = false;
            for (const std::string_view c : components(options[j].name)) {
                if (std::find(mine.begin(), mine.end(), c) != mine.end()) kin = true;
            }
            const std::size_t distance = j > i ? j - i : i - j;
            // At equal distance the symbol earlier in the header wins, as it is met first.
            if (kin && distance < bestDistance) {
                best = group[j];
                bestDistance = distance;
            }
        }
        // Without a shared word, the paragraph decides only when it leaves no choice; with two
        // fields in it the symbol stays without a group.
        if (best < 0 && paragraphGroups.size() == 1) best = paragraphGroups.front();
        return best;
    }

    // The word the field's symbols share most: their first word when the
    // symbols repeat it (_FOSC_LP, _FOSC_XT), else any (_LP_OSC, _XT_OSC).
    std::string_view fieldName(const std::vector<const Symbol*>& members) {
        // Counts words over the field's symbols, either the first word of each or all of them.
        // State words are passed over, and counts keeps the order in which words are met.
        auto mostCommon = [&](bool firstOnly) {
            std::vector<std::pair<std::string_view, int>> counts;
            for (const Symbol* s : members) {
                const std::vector<std::string_view> c = components(s->name);
                for (std::size_t k = 0; k < c.size() && (!firstOnly || k == 0); ++k) {
                    if (settingWord(c[k])) continue;
                    auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& e) { return e.first == c[k]; });
                    if (it == counts.end()) {
                        counts.emplace_back(c[k], 1);
                    } else {
                        ++it->second;
                    }
                }
            }
            std::pair<std::string_view, int> best{"", 0};
            for (const auto& e : counts) {
                // Strictly greater, so among equal counts the word met first is taken.
                if (e.second > best.second) best = e;
            }
            return best;
        };
        auto best = mostCommon(true);
        // _LP_OSC and _XT_OSC have the first words LP and XT, once each, so all words are counted
        // and OSC wins with two. _FOSC_LP and _FOSC_XT already give FOSC twice and stop at the
        // first count.
        if (best.second < 2) best = mostCommon(false);
        // Symbols made of state words alone leave nothing to choose from, so the field gets a
        // general name.
        return best.first.empty() ? keep("CONFIG") : best.first;
    }

    // "_FOSC_INTRC_NOCLKOUT" in FOSC is INTRC_NOCLKOUT; "_LP_OSC" in OSC is LP.
    std::string_view settingName(std::string_view symbol, std::string_view field) {
        std::string name;
        bool dropped = false;
        for (const std::string_view c : components(symbol)) {
            // Only the first appearance of the field's name is left out; a second one belongs to
            // the setting.
            if (c == field && !dropped) {
                dropped = true;
                continue;
            }
            name += (name.empty() ? "" : "_") + std::string(c);
        }
        // A symbol that is nothing but the field's name would leave an empty setting, so the whole
        // symbol is used, underscore included.
        return keep(name.empty() ? std::string(symbol) : name);
    }

    LoadedPart& p_;
    const PartFiles& files_;
    // The header's __MAXRAM: registers lie at or below it, while top_ may lie further up, at the
    // end of the last bank.
    int maxRam_ = 0;
    int top_ = 0;
    // Unimplemented addresses. They may overlap mirrored_, and there the mirror counts; they do
    // not overlap register_ or general_, which leave them out.
    AddressSet bad_ = noAddresses();
    AddressSet register_ = noAddresses();
    AddressSet general_ = noAddresses();
    AddressSet mirrored_ = noAddresses();
};

}  // namespace

// Brings the forms of a name to the one used in file names: "PIC16F887", "p16f887" and " 16F887 "
// all give 16f887. An unknown name is not refused here; it just finds no files.
std::string partKey(std::string_view name) {
    std::string key;
    for (const char c : trim(name)) key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Tested first, because the p of "pic" is followed by a letter and the rule below would leave
    // it. That rule wants a digit after the p, so other words starting with p stay whole.
    if (key.rfind("pic", 0) == 0) {
        key.erase(0, 3);
    } else if (key.size() > 1 && key[0] == 'p' && std::isdigit(static_cast<unsigned char>(key[1]))) {
        key.erase(0, 1);
    }
    return key;
}

std::string partDisplayName(std::string_view key) { return "PIC" + upper(key); }

// Joins the steps: both texts are read into facts, and the builder fills the part. Errors from any
// step go on to the caller, who then gets no part at all.
std::shared_ptr<const LoadedPart> readGputilsPart(std::string_view key, PartFiles files) {
    auto loaded = std::make_shared<LoadedPart>();
    // Must come before the reading. The facts, and then the part's register, bit and option names,
    // are views into this text, and moving it afterwards could leave them pointing at the old
    // place.
    loaded->headerText = std::move(files.headerText);
    // A string that was moved from has no fixed content; this makes it empty for certain.
    files.headerText.clear();
    const HeaderFacts header = HeaderReader(files.headerPath, loaded->headerText).read();
    const LinkerFacts linker = readLinker(files.linkerPath, files.linkerText);
    // Names from the linker script are used only while building.
    PartBuilder(*loaded, files).build(key, header, linker);
    return loaded;
}

}  // namespace tavik
