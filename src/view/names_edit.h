// Changing one name or comment of a shown firmware: what a row offers to name, whether a name can stand there, the names file and the document after the change.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "listing/names_file.h"
#include "view/view_document.h"

namespace tavik {

/// What a person names or comments.
enum class NameKind { Label, Register, Eeprom, Comment };

/// One place a name or comment belongs to: a program word (label, comment),
/// a register or RAM cell by its own address (mirrors joined), or a data
/// EEPROM cell from 0.
struct NamePlace {
    NameKind kind = NameKind::Label;
    int address = 0;

    friend bool operator==(const NamePlace&, const NamePlace&) = default;
};

/// The register or RAM cell the operand of program word `address` reaches:
/// its own address; -1 when the word has no register operand, -2 when the
/// bank there is open and the operand may reach several cells.
int operandCell(const Analysis& analysis, int address);

/// What renaming on the row of program word `address` names. With
/// `operandFirst` (the instruction is what the person points at): the
/// register operand, else the branch target, else the word's own label.
/// Otherwise the word's label when it has one, else its register operand,
/// else its branch target, else a new label for the word. Nothing, with the
/// reason in `why`, when the operand's bank is open there.
std::optional<NamePlace> placeToName(const ViewDocument& document, int address, bool operandFirst, std::string& why);

/// The name or comment shown now at `place`: the person's, else the
/// generated label or the register's own name or address ("" for none).
std::string shownName(const ViewDocument& document, NamePlace place);

/// "the label of 0813h", "register 0x022", "EEPROM cell 05h", "the comment of 0813h".
std::string placeText(NamePlace place);

/// Why `name` cannot stand at `place` with the document's other names ("" when it can,
/// and for an empty name, which removes the person's name): not an assembler
/// identifier, a register, bit or symbol of the part's header, a gpasm
/// keyword, or another label's or cell's name (the rules of checkNames).
std::string nameProblem(const ViewDocument& document, NamePlace place, const std::string& name);

/// Puts `text` at `place` in `names` (empty: removes it; a register name is
/// kept under the cell's own address, any entry under a mirror dropped).
/// Returns what was there before ("" for nothing).
std::string putName(ProgramNames& names, const Part& part, NamePlace place, const std::string& text);

/// The names file at `path` as it is on disk, to change: a new one naming
/// `part` when there is none. Throws RunError naming the file when it
/// cannot be read, or when an entry of it cannot be read (writing it back
/// would lose that entry).
ProgramNames namesToChange(const std::string& path, const Part& part);

/// The document shown with `names` in place of its own: the same analysis
/// and rows, the names checked again as opening checks them.
std::shared_ptr<const ViewDocument> withNames(const ViewDocument& document, const ProgramNames& names,
                                              const std::string& namesPath);

}  // namespace tavik
