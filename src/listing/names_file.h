// The names file beside a firmware file (FILE.tavik.json): labels, register and EEPROM names, comments, entry points and data ranges a person gave it.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavik {

/// One name or comment, with the line of the file it came from (0 when it
/// came from elsewhere).
struct NamedEntry {
    std::string text;
    int line = 0;
};

/// What the names file holds. Addresses: labels, comments, entries and data
/// ranges are program word addresses; registers are register file addresses
/// (the cell's own address: 0x022, 0x0A0); eeprom names data EEPROM cells
/// from 0.
struct ProgramNames {
    std::string device;
    std::map<int, NamedEntry> labels;
    std::map<int, NamedEntry> registers;
    std::map<int, NamedEntry> eeprom;
    std::map<int, NamedEntry> comments;
    std::set<int> entries;
    std::vector<std::pair<int, int>> data;  // first and last word, both included

    bool empty() const {
        return labels.empty() && registers.empty() && eeprom.empty() && comments.empty() && entries.empty() &&
               data.empty();
    }
};

/// A problem with one entry (or the whole file) and its line.
struct NamesProblem {
    int line = 0;
    std::string message;
};

/// Reads the text of a names file. An entry that cannot be read (an address
/// that is no number, a name that is no string, an unknown key) is reported
/// with its line and left out; a file that is no JSON object gives nothing,
/// reported with the line where reading stopped.
ProgramNames parseNames(std::string_view text, std::vector<NamesProblem>& problems);

/// The text of a names file: sorted keys, one entry a line, addresses as
/// "0x" hex strings, so that it diffs and merges well; the same names always
/// give the same bytes.
std::string namesText(const ProgramNames& names);

/// "0x0813" (hex) or "2067": the number; -1 when the text is neither.
int addressOf(std::string_view text);

/// "fw.hex" -> "fw.hex.tavik.json".
std::string namesPathFor(const std::string& firmwarePath);

/// Why `name` cannot name a label or a cell in assembler source ("" when it
/// can): not an identifier of letters, digits and '_' starting with a letter
/// or '_', longer than 32 characters, starting with '__' (the assembler's
/// own symbols), or one of gpasm's keywords, directives
/// or mnemonics (any letter case).
std::string identifierProblem(std::string_view name);

}  // namespace tavik
