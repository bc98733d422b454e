// The names of a names file checked against one part and program, and put on the listing's rows.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "listing/listing_row.h"
#include "listing/names_file.h"

namespace tavik {

/// The names and comments the writers show, each checked: labels by program
/// address (user names, and "entry_0767" for an entry point without one),
/// registers by the cell's own address, EEPROM cells, comments (one line each).
struct ListingNames {
    std::string file;  // the names file as the user named it, for the header ("" when none was read)
    std::map<int, std::string> labels;
    std::map<int, std::string> registers;
    std::map<int, std::string> eeprom;
    std::map<int, std::string> comments;
};

/// The entry points and data ranges of `names` that lie in `part`'s program
/// memory, for the analysis; the others are reported.
AnalysisHints analysisHints(const ProgramNames& names, const Part& part, std::vector<NamesProblem>& problems);

/// The symbols the part's header defines (registers, bits, configuration
/// settings), upper case: from gputils' header where it is installed, and
/// always the part's own tables.
std::set<std::string> headerSymbols(const Part& part);

/// Decides, one name at a time, whether a name can be given: each name taken
/// is remembered, so that no later one clashes with it.
class NameChecker {
public:
    /// `renamed`: the words whose generated label a user's name replaces
    /// (every other generated label stays taken).
    NameChecker(const Analysis& analysis, const std::set<int>& renamed);
    /// Why `name` cannot label program word `address`; "" when it can (and it is taken).
    std::string label(int address, const std::string& name);
    /// The same for the register file cell `address`; `home` gets the cell's own address.
    std::string cell(int address, const std::string& name, int& home);
    /// The same for data EEPROM cell `address`.
    std::string eeprom(int address, const std::string& name);

private:
    std::string take(const std::string& name, const std::string& what);
    const Analysis& analysis_;
    std::set<std::string> symbols_;
    std::map<std::string, std::string> taken_;  // upper-case name -> what it names
    std::set<int> labels_, cells_, eeprom_;
};

/// Keeps each name and comment of `names` that can stand in the listing of
/// `analysis` and in source that assembles back: an identifier (see
/// identifierProblem), no symbol of the part's header, no other label's or
/// cell's name, at an address that holds a word (a label or comment) or a cell
/// (a register name). Every other entry is reported with its line and left out.
ListingNames checkNames(const ProgramNames& names, const Analysis& analysis, std::vector<NamesProblem>& problems);

/// Puts the names on one row that fillListingRow filled: its label, a branch
/// target, the register operand and its candidates, and the comment.
void applyNames(const ListingNames& names, const Analysis& analysis, ListingRow& row);

/// The label of program word `address` as the listing shows it: the user's
/// name, else the generated one ("" when none).
std::string shownLabel(const ListingNames* names, const Analysis& analysis, int address);

}  // namespace tavik
