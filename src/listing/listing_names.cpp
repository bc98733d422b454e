// Checking the user's names against the part, its header and each other, and naming the listing's rows with them.
#include "listing/listing_names.h"

#include <cctype>
#include <cstdio>
#include <fstream>

#include "listing/source_writer.h"
#include "parts/gputils_catalogue.h"
#include "parts/header_names.h"

namespace tavik {

namespace {

// Sorts out which of a user's names and comments a listing can use, and puts those into its rows.
// analysisHints runs before the analysis and supplies it with entry points and data ranges;
// checkNames runs after it, since it must know which words are set and labelled. One NameChecker
// judges all names of a run and remembers those it has granted. A refused name or comment is added
// to the problem list with its reason, and the rest carry on. applyNames then edits rows that
// already hold generated names.
std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string hexWord(int address) {
    char buffer[16];
    // Pads to four digits, so 18 gives 0012h; the buffer also has room for the eight digits of a
    // 32-bit value.
    std::snprintf(buffer, sizeof buffer, "%04Xh", static_cast<unsigned>(address));
    return buffer;
}

// The cast is needed because isalnum is undefined for a negative char.
bool identifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// Replaces the first `from` in `text` that stands as a whole token by `to`.
void replaceToken(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 1)) {
        const std::size_t end = at + from.size();
        // A hit inside a longer word is passed over and the search goes on: PORT is not replaced
        // in PORTA.
        if ((at > 0 && identifierChar(text[at - 1])) || (end < text.size() && identifierChar(text[end]))) continue;
        text.replace(at, from.size(), to);
        return;
    }
}

// One line of text: a comment cannot end its line in source.
std::string oneLine(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        // Tabs and line breaks turn into spaces. Bytes from 80h up are kept, so UTF-8 text comes
        // through whole.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    }
    return out;
}

// The EQU symbols of gputils' header for the part, where it is installed.
void readHeaderSymbols(const Part& part, std::set<std::string>& symbols) {
    for (const std::string& folder : gputilsFolders().headers) {
        std::ifstream in(folder + "/" + std::string(part.header));
        // A folder without this header is passed over; the first that has it is read, and the
        // search ends there.
        if (!in) continue;
        std::string line;
        while (std::getline(in, line)) {
            std::size_t end = 0;
            while (end < line.size() && identifierChar(line[end])) ++end;
            // A symbol has to start in the first column, so blank, indented and comment lines drop
            // out here.
            if (end == 0) continue;
            std::size_t at = end;
            while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
            // The line "STATUS EQU H'0003'" adds STATUS. Keyword and symbol are both raised to
            // upper case, as the set is searched that way.
            if (upper(line.substr(at, 3)) == "EQU") symbols.insert(upper(line.substr(0, end)));
        }
        return;
    }
}

}  // namespace

AnalysisHints analysisHints(const ProgramNames& names, const Part& part, std::vector<NamesProblem>& problems) {
    AnalysisHints hints;
    for (const int entry : names.entries) {
        if (entry < part.programWords) {
            hints.entries.push_back(entry);
        } else {
            problems.push_back({0, "\"entries\": " + hexWord(entry) + " lies beyond the program memory of the " +
                                       std::string(part.name) + "; left out"});
        }
    }
    for (const auto& [first, last] : names.data) {
        if (first < part.programWords) {
            hints.data.emplace_back(first, last);
        } else {
            problems.push_back({0, "\"data\": " + hexWord(first) + " lies beyond the program memory of the " +
                                       std::string(part.name) + "; left out"});
        }
    }
    return hints;
}

std::set<std::string> headerSymbols(const Part& part) {
    std::set<std::string> symbols;
    // May add nothing when no header is found; the part's own tables below still supply register,
    // bit and setting names.
    readHeaderSymbols(part, symbols);
    for (const RegisterInfo& reg : part.registers) {
        symbols.insert(upper(reg.name));
        for (const std::string_view bit : reg.bits) {
            if (bit.empty()) continue;
            symbols.insert(upper(bit));
            symbols.insert(upper(headerBitSymbol(bit)));
        }
    }
    for (const ConfigField& field : part.configFields) {
        for (const ConfigSetting& setting : field.settings) symbols.insert(upper(setting.symbol));
    }
    return symbols;
}

NameChecker::NameChecker(const Analysis& analysis, const std::set<int>& renamed)
    : analysis_(analysis), symbols_(headerSymbols(*analysis.part)) {
    for (int a = 0; a < analysis.size(); ++a) {
        const std::string generated = labelName(analysis.at(a), a);
        // Generated labels are reserved so that a user's name cannot repeat one that stays in the
        // listing. Those of the words in `renamed` are left free, so the user may give such a
        // label to another word.
        if (!generated.empty() && renamed.count(a) == 0) taken_[upper(generated)] = "the label of " + hexWord(a);
    }
}

std::string NameChecker::take(const std::string& name, const std::string& what) {
    if (std::string why = identifierProblem(name); !why.empty()) return why;
    // Names are compared in upper case across all kinds, so a label Loop and a register LOOP
    // clash.
    const std::string key = upper(name);
    if (symbols_.count(key) != 0) return "a register, bit or symbol of " + std::string(analysis_.part->header);
    if (const auto it = taken_.find(key); it != taken_.end()) return "already " + it->second;
    // Reached only when every test has passed, so a refused name stays free. The stored text
    // explains a later clash, as in "already the label of 0012h".
    taken_[key] = what;
    return "";
}

std::string NameChecker::label(int address, const std::string& name) {
    // The size test comes first so that at() is not asked for an address past the end.
    if (address >= analysis_.size() || !analysis_.at(address).set) return "no program word there";
    if (labels_.count(address) != 0) return "that word is named already";
    std::string why = take(name, "the label of " + hexWord(address));
    if (why.empty()) labels_.insert(address);
    return why;
}

std::string NameChecker::cell(int address, const std::string& name, int& home) {
    const Part& part = *analysis_.part;
    // ramCell is asked only about addresses below the end of the part's banks; higher ones count
    // as unimplemented.
    const RamCell cell = address < part.banks * kBankSize ? ramCell(part, address) : RamCell{RamKind::Unimplemented, 0, nullptr, false};
    if (cell.kind == RamKind::Unimplemented) return "no register or RAM cell of the " + std::string(part.name) + " there";
    // Names belong to the home address, so a cell that can be reached at several addresses gets
    // one name. The caller receives `home` to store it under.
    home = cell.home;
    if (cells_.count(home) != 0) return "that cell is named already";
    std::string why = take(name, "the name of register " + registerAddressText(home));
    if (why.empty()) cells_.insert(home);
    return why;
}

std::string NameChecker::eeprom(int address, const std::string& name) {
    // Addresses count from 0: a part with 256 bytes takes 0 to 255.
    if (address >= analysis_.part->eepromBytes) return "the " + std::string(analysis_.part->name) + " has no EEPROM cell there";
    if (eeprom_.count(address) != 0) return "that cell is named already";
    std::string why = take(name, "the name of EEPROM cell " + hexWord(address));
    if (why.empty()) eeprom_.insert(address);
    return why;
}

ListingNames checkNames(const ProgramNames& names, const Analysis& analysis, std::vector<NamesProblem>& problems) {
    ListingNames out;
    std::set<int> renamed;
    // Gathered before the checker is built, because its constructor decides from this set which
    // generated labels to reserve.
    for (const auto& [a, entry] : names.labels) renamed.insert(a);
    NameChecker checker(analysis, renamed);
    const auto report = [&](std::string_view key, const NamedEntry& entry, int address, const std::string& why) {
        problems.push_back({entry.line, "\"" + std::string(key) + "\": " + hexWord(address) + " \"" +
                                            oneLine(entry.text) + "\": " + why + "; left out"});
    };
    // Labels, registers and EEPROM cells share one set of taken names, so this order settles a
    // clash: the label gets the name and a register that wants it too is refused.
    for (const auto& [a, entry] : names.labels) {
        if (std::string why = checker.label(a, entry.text); !why.empty()) {
            report("labels", entry, a, why);
        } else {
            out.labels[a] = entry.text;
        }
    }
    for (const int a : names.entries) {
        // Passes over entry points that lie on no program word or already have a label, from the
        // user or from the analysis.
        if (a >= analysis.size() || !analysis.at(a).set || out.labels.count(a) != 0 ||
            !labelName(analysis.at(a), a).empty()) {
            continue;
        }
        char name[16];
        std::snprintf(name, sizeof name, "entry_%04X", static_cast<unsigned>(a));
        // When the name is already taken, the word simply stays without a label; no problem is
        // reported, as the name is not one the user wrote.
        if (checker.label(a, name).empty()) out.labels[a] = name;
    }
    for (const auto& [a, entry] : names.registers) {
        int home = a;
        if (std::string why = checker.cell(a, entry.text, home); !why.empty()) {
            report("registers", entry, a, why);
        } else {
            out.registers[home] = entry.text;
        }
    }
    for (const auto& [a, entry] : names.eeprom) {
        if (std::string why = checker.eeprom(a, entry.text); !why.empty()) {
            report("eeprom", entry, a, why);
        } else {
            out.eeprom[a] = entry.text;
        }
    }
    for (const auto& [a, entry] : names.comments) {
        if (a >= analysis.size() || !analysis.at(a).set) {
            report("comments", entry, a, "no program word there");
        } else {
            out.comments[a] = oneLine(entry.text);
        }
    }
    return out;
}

void applyNames(const ListingNames& names, const Analysis& analysis, ListingRow& row) {
    const int a = row.address;
    const AnalysedWord& w = analysis.at(a);
    const auto named = [&names](int address) -> const std::string* {
        const auto it = names.labels.find(address);
        return it == names.labels.end() ? nullptr : &it->second;
    };
    if (const std::string* name = named(a)) row.label = *name;
    // A known target is preferred to a guessed one; negative means there is none.
    const int target = row.target >= 0 ? row.target : row.targetGuess;
    if (const std::string* name = target >= 0 ? named(target) : nullptr) {
        // Only an operand that is exactly the generated label is replaced; any other text is kept.
        if (row.operands == labelName(analysis.at(target), target)) row.operands = *name;
    }
    if (const std::string* name = w.computedJump && w.tableFirst >= 0 ? named(w.tableFirst) : nullptr) {
        const std::string generated = labelName(analysis.at(w.tableFirst), w.tableFirst);
        // The comment may mention the jump's table by its generated label, which has to follow the
        // name shown at the table itself.
        if (!generated.empty()) replaceToken(row.comment, generated, *name);
    }
    if (row.hasRegister && !names.registers.empty()) {
        const RegisterUse& use = analysis.registerUse(a);
        // With one cell at a known address the name can stand in the operand itself, and what
        // follows the first ", " is kept: "20h, W" becomes "count, W".
        if (use.fullAddress >= 0 && use.count == 1) {
            if (const auto it = names.registers.find(use.cells[0].home); it != names.registers.end()) {
                const std::size_t rest = row.operands.find(", ");
                row.operands = it->second + (rest == std::string::npos ? std::string() : row.operands.substr(rest));
                row.registerName = it->second;
                row.candidates[0] = it->second;
            }
        } else {
            for (int i = 0; i < use.count; ++i) {
                const auto it = names.registers.find(use.cells[static_cast<std::size_t>(i)].home);
                if (it == names.registers.end()) continue;
                std::string& candidate = row.candidates[static_cast<std::size_t>(i)];
                // Must precede the assignment below, since the old candidate text is what is
                // searched for. The operand stays as generated here, because the cell it reaches
                // is not settled.
                replaceToken(row.comment, candidate, it->second);
                candidate = it->second;
            }
        }
    }
    if (const auto it = names.comments.find(a); it != names.comments.end()) {
        // Joined last, so that the replacements above search generated text only and leave the
        // user's words alone. The user's part comes first: "mine; generated".
        row.comment = row.comment.empty() ? it->second : it->second + "; " + row.comment;
    }
}

std::string shownLabel(const ListingNames* names, const Analysis& analysis, int address) {
    if (names != nullptr) {
        if (const auto it = names->labels.find(address); it != names->labels.end()) return it->second;
    }
    // Also reached when names exist but none is for this address; the result is empty for a word
    // without a generated label.
    return labelName(analysis.at(address), address);
}

}  // namespace tavik
