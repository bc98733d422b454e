// Reading and writing the names file: a small JSON reader that keeps each value's line, and the one layout the file is written in.
#include "listing/names_file.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

#include "common/json_text.h"

namespace tavik {

namespace {

// A JSON value as the names file needs it: numbers as integers where they are.
struct Member;

// Filled by Reader::value; `kind` says which of the other fields count. A string has its escapes
// already resolved in `text`, and an object keeps its keys in file order with duplicates included,
// which lets readNamed notice an address given twice.
struct Value {
    enum class Kind : std::uint8_t { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    // The line of the value's first character, counted from 1. parseNames copies it into the
    // problems it reports and into each NamedEntry.
    int line = 0;
    // For a number this counts only while `integral` is true, otherwise it stays 0. The word true
    // is stored as 1 and false as 0.
    long long number = 0;
    bool integral = true;
    std::string text;
    std::vector<Value> items;
    std::vector<Member> members;
};

// One key of an object and its value (a type of its own, as a pair of a type
// still incomplete is not allowed in a vector by every compiler).
struct Member {
    std::string key;
    Value value;
};

// Leaves the Reader through fail, from whatever depth of nesting, and is caught in parseNames,
// which turns it into one NamesProblem and returns no names.
struct SyntaxError {
    int line;
    std::string message;
};

// A recursive descent reader: value calls itself for the elements of arrays and objects, and the
// methods share one position, `at_`, that moves forward without backtracking. `text_` is a view,
// so the text must outlive the Reader, while the Values it returns own their strings.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    // Blanks and line ends may follow the value, but nothing else may: `{} {}` fails here instead
    // of silently losing its second half.
    Value document() {
        Value v = value();
        space();
        if (at_ < text_.size()) fail("text after the end of the object");
        return v;
    }

private:
    [[noreturn]] void fail(const std::string& message) { throw SyntaxError{line_, message}; }

    // The one place that counts lines. This is enough because string refuses a raw line end and
    // numbers and words contain none, so line_ is right whenever fail puts it into an error.
    void space() {
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c == '\n') {
                ++line_;
            } else if (c != ' ' && c != '\t' && c != '\r') {
                return;
            }
            ++at_;
        }
    }

    // Skips blanks, then looks at the next character without taking it. When it returns, at_ is
    // inside the text, which is why value and number may read text_[at_] without a test of their
    // own.
    char peek() {
        space();
        if (at_ >= text_.size()) fail("the file ends inside a value");
        return text_[at_];
    }

    void expect(char c) {
        if (peek() != c) fail(std::string("expected '") + c + "'");
        ++at_;
    }

    Value value() {
        // Each nested value is one more recursion, so the limit keeps a long run of '[' from using
        // up the stack: 64 levels pass and the 65th fails. Every normal return has to take its
        // level off again, the early one for true, false and null included.
        if (++depth_ > kMaxDepth) fail("values nested too deep");
        Value v;
        const char c = peek();
        // Must come after peek, which has moved over the line ends before the value; taken
        // earlier, it would be the line of the preceding colon or comma.
        v.line = line_;
        if (c == '{') {
            v.kind = Value::Kind::Object;
            ++at_;
            if (peek() != '}') {
                for (;;) {
                    // Reached again after every comma, so a trailing one as in `{"a": 1,}` is an
                    // error at the closing brace.
                    if (peek() != '"') fail("expected a key in quotes");
                    std::string key = string();
                    expect(':');
                    v.members.push_back(Member{std::move(key), value()});
                    if (peek() != ',') break;
                    ++at_;
                }
            }
            expect('}');
        } else if (c == '[') {
            v.kind = Value::Kind::Array;
            ++at_;
            if (peek() != ']') {
                for (;;) {
                    // After a comma another value is required: in `[1,]` this call meets the ']'
                    // and fails with "not a JSON value".
                    v.items.push_back(value());
                    if (peek() != ',') break;
                    ++at_;
                }
            }
            expect(']');
        } else if (c == '"') {
            v.kind = Value::Kind::String;
            v.text = string();
        } else if (c == '-' || std::isdigit(static_cast<unsigned char>(c)) != 0) {
            v.kind = Value::Kind::Number;
            number(v);
        } else {
            for (const auto& [word, kind, truth] : {std::tuple{"true", Value::Kind::Bool, true},
                                                     std::tuple{"false", Value::Kind::Bool, false},
                                                     std::tuple{"null", Value::Kind::Null, false}}) {
                const std::string_view w = word;
                // Compares just the length of the word. In `nullx` the null is taken and the x is
                // left over, where the caller's expect, or the end test in document, refuses it.
                if (text_.substr(at_, w.size()) == w) {
                    at_ += w.size();
                    v.kind = kind;
                    v.number = truth ? 1 : 0;
                    --depth_;
                    return v;
                }
            }
            fail("not a JSON value");
        }
        --depth_;
        return v;
    }

    void number(Value& v) {
        const std::size_t start = at_;
        if (text_[at_] == '-') ++at_;
        while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_])) != 0) ++at_;
        const std::size_t digitsEnd = at_;
        // Takes whatever may belong to a fraction or an exponent without checking its form, since
        // such a number is no address anyway. For `12.5e3`, digitsEnd stays behind the 12 while
        // at_ runs to the end, and the difference marks the number as not integral.
        while (at_ < text_.size() && (std::isdigit(static_cast<unsigned char>(text_[at_])) != 0 ||
                                      std::string_view(".eE+-").find(text_[at_]) != std::string_view::npos)) {
            ++at_;
        }
        // Twelve characters, a minus sign included, always fit a long long, so std::stoll cannot
        // overflow and throw. The limit costs nothing, as valueAddress accepts no more than
        // 0xFFFFFF.
        v.integral = digitsEnd == at_ && digitsEnd - start <= 12;
        if (v.integral) v.number = std::stoll(std::string(text_.substr(start, digitsEnd - start)));
    }

    static int hexDigit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // Starts just behind the `u` and leaves at_ after the fourth digit. The end of the text counts
    // as a wrong digit, so a cut-off escape is reported and not read past.
    unsigned hex4() {
        unsigned value = 0;
        for (int i = 0; i < 4; ++i, ++at_) {
            const int d = at_ < text_.size() ? hexDigit(text_[at_]) : -1;
            if (d < 0) fail("a \\u escape needs four hex digits");
            value = value << 4 | static_cast<unsigned>(d);
        }
        return value;
    }

    static void appendUtf8(std::string& out, unsigned cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | cp >> 6);
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | cp >> 12);
            out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | cp >> 18);
            out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    // Expects at_ on the opening quote, which both callers have checked with peek, and leaves it
    // behind the closing one. Bytes outside escapes are copied as they are, so UTF-8 text passes
    // through unchanged.
    std::string string() {
        ++at_;  // the opening quote
        std::string out;
        for (;;) {
            if (at_ >= text_.size()) fail("the file ends inside a string");
            const char c = text_[at_++];
            if (c == '"') return out;
            if (c == '\n') fail("a line end inside a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= text_.size()) fail("the file ends inside a string");
            const char e = text_[at_++];
            switch (e) {
            case '"': case '\\': case '/': out += e; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                unsigned cp = hex4();
                if (cp >= 0xD800 && cp < 0xDC00 && text_.substr(at_, 2) == "\\u") {
                    at_ += 2;
                    const unsigned low = hex4();
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                }
                appendUtf8(out, cp);
                break;
            }
            default:
                fail(std::string("unknown escape \\") + e);
            }
        }
    }

    static constexpr int kMaxDepth = 64;
    std::string_view text_;
    std::size_t at_ = 0;
    int line_ = 1;
    int depth_ = 0;
};

// "0x0813" or 2067: a non-negative address; -1 when it is neither.
int valueAddress(const Value& v) {
    // The upper limit is the largest value six hex digits can spell, the same bound addressOf sets
    // for strings, and it makes the cast to int lossless.
    if (v.kind == Value::Kind::Number) return v.integral && v.number >= 0 && v.number <= 0xFFFFFF ? static_cast<int>(v.number) : -1;
    if (v.kind != Value::Kind::String) return -1;
    return tavik::addressOf(v.text);
}

void problem(std::vector<NamesProblem>& problems, int line, std::string message) {
    problems.push_back({line, std::move(message)});
}

// Adds the readable entries of one section to `into`. A bad entry costs only itself: it is
// reported with the line of its value and the loop goes on.
void readNamed(const Value& object, std::string_view key, std::map<int, NamedEntry>& into,
               std::vector<NamesProblem>& problems) {
    if (object.kind != Value::Kind::Object) {
        problem(problems, object.line, "\"" + std::string(key) + "\" must be an object of address: text");
        return;
    }
    for (const auto& [address, value] : object.members) {
        const int a = addressOf(address);
        if (a < 0) {
            problem(problems, value.line, "\"" + std::string(key) + "\": '" + address + "' is not an address (write \"0x0813\")");
        } else if (value.kind != Value::Kind::String) {
            problem(problems, value.line, "\"" + std::string(key) + "\": the entry of " + address + " is not a string");
        } else if (into.count(a) != 0) {
            // The numbers are compared, not the spellings, so "0x0813" and "2067" are the same
            // address. Testing before the assignment is what keeps the first entry.
            problem(problems, value.line, "\"" + std::string(key) + "\": " + address + " given twice; the first is kept");
        } else {
            into[a] = NamedEntry{value.text, value.line};
        }
    }
}

// `digits` is a minimum width: 0x22 with 3 digits gives "0x022", while a larger address simply
// gets longer. Even eight hex digits fit the buffer with room to spare.
std::string hexAddress(int address, int digits) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%0*X", digits, static_cast<unsigned>(address));
    return buffer;
}

// The map supplies the entries in address order. Every section ends with a comma, so it can't be
// the last thing in the object; namesText closes with the "tavik" key for that reason.
void writeNamed(std::string& text, std::string_view key, const std::map<int, NamedEntry>& entries, int digits) {
    text += " \"" + std::string(key) + "\": {";
    bool first = true;
    for (const auto& [address, entry] : entries) {
        text += first ? "\n  " : ",\n  ";
        first = false;
        text += "\"" + hexAddress(address, digits) + "\": " + jsonQuoted(entry.text);
    }
    // `first` still being true means that no entry was written, and an empty section then stays on
    // one line as `{},`.
    text += first ? "},\n" : "\n },\n";
}

// gpasm's directives, the mid-range and enhanced mnemonics, and the words the
// header or the assembler gives a meaning (W, F, $ aside, which no identifier spells).
constexpr std::string_view kReserved[] = {
    "ACCESS", "ADDFSR", "ADDLW", "ADDWF", "ADDWFC", "ANDLW", "ANDWF", "ASRF", "BANKISEL", "BANKSEL", "BCF",
    "BRA", "BRW", "BSF", "BTFSC", "BTFSS", "CALL", "CALLW", "CBLOCK", "CLRF", "CLRW", "CLRWDT", "CODE",
    "CODE_PACK", "COMF", "CONFIG", "CONSTANT", "DA", "DATA", "DB", "DE", "DECF", "DECFSZ", "DEFINE", "DT", "DW",
    "ELIF", "ELSE", "END", "ENDC", "ENDIF", "ENDM", "ENDW", "EQU", "ERROR", "ERRORLEVEL", "EXITM", "EXPAND",
    "EXTERN", "F", "FILL", "GLOBAL", "GOTO", "HIGH", "IDATA", "IF", "IFDEF", "IFNDEF", "INCF", "INCFSZ",
    "INCLUDE", "IORLW", "IORWF", "LIST", "LOCAL", "LOW", "LSLF", "LSRF", "MACRO", "MESSG", "MOVF", "MOVIW",
    "MOVLB", "MOVLP", "MOVLW", "MOVWF", "MOVWI", "NOEXPAND", "NOLIST", "NOP", "OPTION", "ORG", "PAGE",
    "PAGESEL", "PAGESELW", "PROCESSOR", "RADIX", "RES", "RESET", "RETFIE", "RETLW", "RETURN", "RLF", "RRF",
    "SET", "SLEEP", "SPACE", "SUBLW", "SUBTITLE", "SUBWF", "SUBWFB", "SWAPF", "TITLE", "TRIS", "UDATA",
    "UDATA_ACS", "UDATA_OVR", "UDATA_SHR", "UNDEFINE", "UPPER", "VARIABLE", "W", "WHILE", "XORLW", "XORWF",
    "__BADRAM", "__CONFIG", "__IDLOCS", "__MAXRAM", "__BADROM", "__MAXROM", "__FILE", "__LINE", "__DATE",
    "__TIME",
};

}  // namespace

// Returns -1 for everything it refuses, signs and blanks included, so callers need only test for a
// negative result.
int addressOf(std::string_view text) {
    std::string_view digits = text;
    int base = 10;
    // Needs at least one character behind the prefix. A bare "0x" is therefore taken as decimal
    // and refused at its x.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits.remove_prefix(2);
        base = 16;
    }
    // Six digits give at most 0xFFFFFF or 999999, so the sum below cannot overflow an int. Leading
    // zeros count towards the six.
    if (digits.empty() || digits.size() > 6) return -1;
    int value = 0;
    for (const char c : digits) {
        int d = -1;
        if (c >= '0' && c <= '9') d = c - '0';
        if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        if (d < 0) return -1;
        value = value * base + d;
    }
    return value;
}

// Works in two stages: Reader turns the whole text into a Value tree, then the loop sorts the
// top-level keys into ProgramNames. A syntax error therefore yields nothing at all, while a fault
// in the tree loses only the key or entry it sits in.
ProgramNames parseNames(std::string_view text, std::vector<NamesProblem>& problems) {
    ProgramNames names;
    Value root;
    try {
        root = Reader(text).document();
    } catch (const SyntaxError& error) {
        problem(problems, error.line, error.message + "; nothing of the file is used");
        return names;
    }
    if (root.kind != Value::Kind::Object) {
        problem(problems, root.line, "the file is not a JSON object; nothing of it is used");
        return names;
    }
    for (const auto& [key, value] : root.members) {
        if (key == "tavik") {
            // A number with a fraction or exponent keeps `number` at 0, so even 1.0 is reported
            // here. The report does not end the loop; the other keys are still read.
            if (value.kind != Value::Kind::Number || value.number != 1) {
                problem(problems, value.line, "\"tavik\": this program reads version 1 of the file");
            }
        } else if (key == "device") {
            if (value.kind == Value::Kind::String) {
                names.device = value.text;
            } else {
                problem(problems, value.line, "\"device\" must be a string");
            }
        } else if (key == "labels") {
            readNamed(value, key, names.labels, problems);
        } else if (key == "registers") {
            readNamed(value, key, names.registers, problems);
        } else if (key == "eeprom") {
            readNamed(value, key, names.eeprom, problems);
        } else if (key == "comments") {
            readNamed(value, key, names.comments, problems);
        } else if (key == "entries") {
            if (value.kind != Value::Kind::Array) {
                problem(problems, value.line, "\"entries\" must be a list of addresses");
                continue;
            }
            for (const Value& item : value.items) {
                const int a = valueAddress(item);
                if (a < 0) {
                    problem(problems, item.line, "\"entries\": not an address (write \"0x0767\")");
                } else {
                    names.entries.insert(a);
                }
            }
        } else if (key == "data") {
            if (value.kind != Value::Kind::Array) {
                problem(problems, value.line, "\"data\" must be a list of [first, last] address pairs");
                continue;
            }
            for (const Value& item : value.items) {
                // The shape is tested before the items are touched. Anything but a list of two
                // leaves `first` at -1, and the next line then does not index items[1].
                const int first = item.kind == Value::Kind::Array && item.items.size() == 2 ? valueAddress(item.items[0]) : -1;
                const int last = first >= 0 ? valueAddress(item.items[1]) : -1;
                // Also catches a bad second address, since -1 is below any valid `first`. Equal
                // ends are fine: a range of one word.
                if (first < 0 || last < first) {
                    problem(problems, item.line, "\"data\": not a range [\"0x0300\", \"0x033F\"] (first, then last, both included)");
                } else {
                    names.data.emplace_back(first, last);
                }
            }
        } else {
            problem(problems, value.line, "unknown key \"" + key + "\"; ignored");
        }
    }
    // std::unique removes only neighbours that are equal, so the sort has to come first. Ranges
    // that merely overlap stay separate.
    std::sort(names.data.begin(), names.data.end());
    names.data.erase(std::unique(names.data.begin(), names.data.end()), names.data.end());
    return names;
}

// Writes the keys in alphabetical order. Maps and sets are sorted by themselves, but `data` is
// written in the order it has, so whoever fills it outside parseNames must sort it to get the same
// bytes for the same ranges.
std::string namesText(const ProgramNames& names) {
    std::string text = "{\n";
    writeNamed(text, "comments", names.comments, 4);
    text += " \"data\": [";
    for (std::size_t i = 0; i < names.data.size(); ++i) {
        text += (i == 0 ? "\n  [\"" : ",\n  [\"") + hexAddress(names.data[i].first, 4) + "\", \"" +
                hexAddress(names.data[i].second, 4) + "\"]";
    }
    text += names.data.empty() ? "],\n" : "\n ],\n";
    text += " \"device\": " + jsonQuoted(names.device) + ",\n";
    writeNamed(text, "eeprom", names.eeprom, 2);
    text += " \"entries\": [";
    bool first = true;
    for (const int entry : names.entries) {
        text += (first ? "\n  \"" : ",\n  \"") + hexAddress(entry, 4) + "\"";
        first = false;
    }
    text += first ? "],\n" : "\n ],\n";
    writeNamed(text, "labels", names.labels, 4);
    writeNamed(text, "registers", names.registers, 3);
    text += " \"tavik\": 1\n}\n";
    return text;
}

std::string namesPathFor(const std::string& firmwarePath) { return firmwarePath + ".tavik.json"; }

// Tests run from the plainest fault to the most special, and the first that applies is the reason
// returned.
std::string identifierProblem(std::string_view name) {
    if (name.empty()) return "an empty name";
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (!letter(name[0])) return "a name starts with a letter or '_'";
    for (const char c : name) {
        if (!letter(c) && !(c >= '0' && c <= '9')) return "a name holds only letters, digits and '_'";
    }
    // Counts bytes, which equals characters here because the loop above has already refused
    // anything but ASCII letters, digits and '_'. Exactly 32 is allowed.
    if (name.size() > 32) return "longer than 32 characters (MPASM's limit)";
    if (name.rfind("__", 0) == 0) return "a name starting with '__' is the assembler's own";
    std::string upper(name);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The table is in capitals and the name is raised to match, so a new entry must be written in
    // capitals or it will never be found. The order of the table does not matter to this search.
    if (std::find(std::begin(kReserved), std::end(kReserved), upper) != std::end(kReserved)) {
        return "a word the assembler reserves";
    }
    return "";
}

}  // namespace tavik
