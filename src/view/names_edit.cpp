// Changing one name or comment of a shown firmware: what a row offers to name, whether a name can stand there, the names file and the document after the change.
#include "view/names_edit.h"

#include <cstdio>
#include <map>
#include <set>

#include "common/run_error.h"
#include "listing/listing_names.h"
#include "listing/names_read.h"

namespace tavik {

namespace {

// Turns a row of the listing into a place that can be named, tests a proposed name there and
// applies an accepted one. placeToName picks the place, shownName and placeText supply the wording
// for it, and nameProblem tries a name against the document's other names. A change then runs
// through namesToChange, putName and withNames: entries are read from disk, edited in memory and
// checked into a new document. The document passed in stays as it was, and saving the edited
// entries is left to the caller.
std::string hexAddress(int address, int digits = 4) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*Xh", digits, static_cast<unsigned>(address));
    return buffer;
}

// The result refers into `names`, so edits through it change the caller's entries and it must not
// outlive them.
std::map<int, NamedEntry>& entriesOf(ProgramNames& names, NameKind kind) {
    switch (kind) {
    case NameKind::Label: return names.labels;
    case NameKind::Register: return names.registers;
    case NameKind::Eeprom: return names.eeprom;
    case NameKind::Comment: break;
    }
    return names.comments;
}

// The cell's own address of a register file address, or -1 beyond the part's banks.
int homeOf(const Part& part, int address) {
    // Entries of a names file may carry an address outside the part, so the range is tested before
    // ramCell is asked. The -1 equals no real cell address, so putName leaves such entries alone.
    if (address < 0 || address >= part.banks * kBankSize) return -1;
    return ramCell(part, address).home;
}

}  // namespace

int operandCell(const Analysis& analysis, int address) {
    if (!analysis.at(address).in.hasFile()) return -1;
    const RegisterUse& use = analysis.registerUse(address);
    // As the listing names it: one cell at a known full address.
    if (use.fullAddress >= 0 && use.count == 1 && use.cells[0].kind != RamKind::Unimplemented) return use.cells[0].home;
    // A known address whose one cell is unimplemented ends here too, so callers should read -2 as
    // "an operand, but no one cell to name".
    return -2;
}

std::optional<NamePlace> placeToName(const ViewDocument& document, int address, bool operandFirst, std::string& why) {
    const Analysis& analysis = document.analysis;
    const ListingNames* names = document.names ? &*document.names : nullptr;
    const AnalysedWord& word = analysis.at(address);
    const int cell = operandCell(analysis, address);
    // A target outside the program or at a word that is not set counts as no target, so no label
    // is offered there. The range tests must come before at().
    const int target = word.target >= 0 && word.target < analysis.size() && analysis.at(word.target).set ? word.target : -1;
    const bool labelled = !shownLabel(names, analysis, address).empty();
    if (!operandFirst && labelled) return NamePlace{NameKind::Label, address};
    if (cell >= 0) return NamePlace{NameKind::Register, cell};
    // An open bank refuses the rename only when the operand was pointed at or there is no branch
    // target; otherwise the target is named below.
    if (cell == -2 && (operandFirst || target < 0)) {
        why = "the register operand of " + hexAddress(address) +
              " has no one cell: its bank is open there; name the cell on a row where its bank is known";
        return std::nullopt;
    }
    if (target >= 0) return NamePlace{NameKind::Label, target};
    return NamePlace{NameKind::Label, address};
}

std::string shownName(const ViewDocument& document, NamePlace place) {
    const ListingNames* names = document.names ? &*document.names : nullptr;
    const auto named = [](const std::map<int, std::string>& map, int address) {
        const auto it = map.find(address);
        return it == map.end() ? std::string() : it->second;
    };
    switch (place.kind) {
    case NameKind::Label: return shownLabel(names, document.analysis, place.address);
    case NameKind::Register: {
        // The address goes to ramCell without the range test homeOf makes, so it has to be a cell
        // of this part, as operandCell returns it.
        if (names != nullptr && names->registers.count(place.address) != 0) return names->registers.at(place.address);
        const RamCell cell = ramCell(*document.part, place.address);
        return cell.kind == RamKind::Special ? std::string(cell.reg->name) : registerAddressText(place.address);
    }
    case NameKind::Eeprom: return names != nullptr ? named(names->eeprom, place.address) : std::string();
    case NameKind::Comment: return names != nullptr ? named(names->comments, place.address) : std::string();
    }
    return {};
}

std::string placeText(NamePlace place) {
    switch (place.kind) {
    case NameKind::Label: return "the label of " + hexAddress(place.address);
    case NameKind::Register: return "register " + registerAddressText(place.address);
    case NameKind::Eeprom: return "EEPROM cell " + hexAddress(place.address, 2);
    case NameKind::Comment: return "the comment of " + hexAddress(place.address);
    }
    return {};
}

std::string nameProblem(const ViewDocument& document, NamePlace place, const std::string& name) {
    if (name.empty() || place.kind == NameKind::Comment) return "";
    const ListingNames none;
    const ListingNames& names = document.names ? *document.names : none;
    // Words whose label is the person's own. The place being edited joins them even when it has no
    // such label yet, because it is about to get one.
    std::set<int> renamed;
    for (const auto& [a, text] : names.labels) renamed.insert(a);
    if (place.kind == NameKind::Label) renamed.insert(place.address);
    // The other names hold theirs; then the new one is checked against them.
    NameChecker checker(document.analysis, renamed);
    // Leaves out just the entry being edited, so giving a place its present name again does not
    // clash with itself. Kind and address must both match: editing the label of word 5 still
    // enters the name of EEPROM cell 5.
    const auto others = [&place](NameKind kind, const std::map<int, std::string>& map, auto take) {
        for (const auto& [a, text] : map) {
            if (place.kind != kind || place.address != a) take(a, text);
        }
    };
    int home = 0;
    // The problems returned by these three passes are dropped, since they only enter the existing
    // names. They must run before the switch below, whose answer is the one that counts.
    others(NameKind::Label, names.labels, [&](int a, const std::string& text) { checker.label(a, text); });
    others(NameKind::Register, names.registers, [&](int a, const std::string& text) { checker.cell(a, text, home); });
    others(NameKind::Eeprom, names.eeprom, [&](int a, const std::string& text) { checker.eeprom(a, text); });
    switch (place.kind) {
    case NameKind::Label: return checker.label(place.address, name);
    case NameKind::Register: return checker.cell(place.address, name, home);
    case NameKind::Eeprom: return checker.eeprom(place.address, name);
    case NameKind::Comment: break;
    }
    return "";
}

std::string putName(ProgramNames& names, const Part& part, NamePlace place, const std::string& text) {
    std::map<int, NamedEntry>& entries = entriesOf(names, place.kind);
    std::string before;
    if (place.kind == NameKind::Register) {
        // The cell may be named under a mirror's address: that entry goes.
        for (auto it = entries.begin(); it != entries.end();) {
            // With place 0x003 and an entry stored under its mirror 0x083, that entry is erased
            // and its text becomes `before`. The entry under the cell's own address is skipped
            // here and handled below. This matches only if place.address is itself the cell's own
            // address.
            if (it->first != place.address && homeOf(part, it->first) == place.address) {
                if (before.empty()) before = it->second.text;
                it = entries.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Runs after the mirrors, so the text under the cell's own address wins as the one reported
    // back.
    if (const auto it = entries.find(place.address); it != entries.end()) {
        before = it->second.text;
        entries.erase(it);
    }
    // Empty text leaves the place without an entry, which is how undoing a first naming, with ""
    // as the earlier text, removes it again.
    if (!text.empty()) entries[place.address] = NamedEntry{text, 0};
    return before;
}

ProgramNames namesToChange(const std::string& path, const Part& part) {
    const std::optional<std::string> text = readSmallFile(path);
    if (!text) {
        ProgramNames names;
        names.device = std::string(part.key);
        return names;
    }
    std::vector<NamesProblem> problems;
    ProgramNames names = parseNames(*text, problems);
    // One unreadable entry is enough to refuse, and only the first is reported. The line prefix is
    // left out when the problem has no line number above 0.
    if (!problems.empty()) {
        const NamesProblem& first = problems.front();
        throw RunError::content(path, (first.line > 0 ? "line " + std::to_string(first.line) + ": " : std::string()) +
                                          first.message +
                                          "; the file is left as it is, as writing it would lose that: mend it first");
    }
    return names;
}

std::shared_ptr<const ViewDocument> withNames(const ViewDocument& document, const ProgramNames& names,
                                              const std::string& namesPath) {
    // Works on a copy, so whoever still holds the old document keeps seeing its old names.
    auto next = std::make_shared<ViewDocument>(document);
    // The copy brings the old problems along; without this they would be listed again beside the
    // new ones.
    next->namesProblems.clear();
    // Called only for the problems it adds: the hints it returns are dropped, as the analysis is
    // carried over and not run again.
    analysisHints(names, *document.part, next->namesProblems);
    next->names = checkNames(names, next->analysis, next->namesProblems);
    // Has to follow the assignment from checkNames, which replaces the whole names object.
    next->names->file = namesPath;
    return next;
}

}  // namespace tavik
