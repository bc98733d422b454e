// Writing the analysed listing as assembly source that gives back every word of the file.
#include "listing/source_writer.h"

#include <array>
#include <optional>

#include "analysis/xrefs.h"
#include "common/run_error.h"
#include "identify/identify_report.h"
#include "listing/firmware_text.h"
#include "listing/listing_names.h"
#include "listing/listing_row.h"
#include "parts/core_facts.h"
#include "parts/header_names.h"
#include "listing/text_runs.h"

namespace tavik {

namespace {

std::string hex(unsigned value, int digits) { return hexPrefixed(value, digits); }

std::string hexH(unsigned value) { return hexSuffixed(value); }

// "        MNEMONIC operands ; comment"
std::string codeLine(std::string_view mnemonic, std::string_view operands, std::string_view comment) {
    std::string line = "        ";
    line += mnemonic;
    if (!operands.empty()) {
        line.append(line.size() < 16 ? 16 - line.size() : 1, ' ');
        line += operands;
    }
    if (!comment.empty()) {
        line.append(line.size() < 40 ? 40 - line.size() : 1, ' ');
        line += "; ";
        line += comment;
    }
    return line + "\n";
}

// The __CONFIG line: the header's symbols when ANDing them gives the word back.
// On the enhanced core the file's bits 14-15 (`full`: the 16 bits it holds)
// are written as such, as the headers do not agree on them (_DEBUG_OFF is
// 3FFFh where every other setting is FxxxH).
std::string configLine(const Part& part, std::uint16_t word, int index = 0, unsigned full = 0) {
    std::string symbols;
    const bool enhanced = part.enhanced();
    if (!enhanced) full = word;
    unsigned rebuilt = kMaxWordValue;
    bool named = !part.configFields.empty();
    for (const DecodedField& field : decodeConfig(part, word, index)) {
        if (field.match == nullptr) {
            named = false;
            continue;
        }
        symbols += (symbols.empty() ? "" : " & ") + std::string(field.match->symbol);
        rebuilt &= field.match->bits | (~field.definition->mask & kMaxWordValue);
    }
    named = named && rebuilt == word;
    const unsigned top = full & ~static_cast<unsigned>(kMaxWordValue);
    if (enhanced && named) {
        if (top == 0xC000) {
            symbols = "(" + symbols + ") | 0xC000";
        } else if (top == 0) {
            symbols = "(" + symbols + ") & 0x3FFF";
        } else {
            named = false;
        }
    }
    // Parts with two words name the one meant by its address: __CONFIG 0x2008, ...
    const bool address = part.configWords > 1 || enhanced;
    const std::string which = address ? hex(static_cast<unsigned>(part.configAddress() + index), 4) + ", " : "";
    return "        __CONFIG " + which + (named ? symbols : hex(full, 4)) + "\n        ; configuration word " + hexH(word) +
           ":" + configSettingsText(part, word, index) + "\n";
}

// The user's names of registers, RAM and EEPROM cells, as EQU lines.
std::string namedCells(const ListingInput& input) {
    if (input.names == nullptr) return "";
    std::string text;
    const auto equ = [&text](const std::string& name, const std::string& value) {
        text += name;
        text.append(name.size() < 16 ? 16 - name.size() : 1, ' ');
        text += "equ     " + value + "\n";
    };
    for (const auto& [address, name] : input.names->registers) equ(name, hex(static_cast<unsigned>(address), 3));
    for (const auto& [address, name] : input.names->eeprom) equ(name, hex(static_cast<unsigned>(address), 2) + "    ; EEPROM cell");
    return text;
}

void writeHeader(const ListingInput& input, ByteSink& out) {
    const Part& part = *input.analysis.part;
    const Firmware& f = input.firmware;
    const bool enhanced = part.enhanced();
    std::string text = "; " + std::string(part.name) + (input.deviceIdentified ? " " + std::string(kIdentifiedNote) : "") + " firmware from " + quotedName(input.fileName) + " (" +
                       std::string(hexFormatName(f.format)) +
                       (enhanced ? "), as source that gpasm (INHX32) assembles back to the same words"
                                 : "), as source that gpasm (gpasm -a inhx8m) and MPASM assemble back to the same words") +
                       namesNote(input) + ".\n";
    text += "        processor " + std::string(part.key) + "\n";
    text += "        #include <" + std::string(part.header) + ">\n";
    text += enhanced ? "        errorlevel -302, -306, -220 ; banks, pages, and the ID and device ID words beyond program memory\n"
                     : "        errorlevel -302, -306      ; registers outside bank 0, calls across pages: as the file has them\n";
    text += "        radix   dec\n";
    text += namedCells(input);
    const auto wideNote = [&text](const FirmwareCell& wide) {
        if (!wide.isSet()) return;
        text += "        ; the file holds " + hexH(wide.value) + " (line " + std::to_string(wide.line) +
                "): bits 14-15, which the chip does not keep and no assembler writes, are left out\n";
    };
    if (enhanced) {
        for (int i = 0; i < part.configWords; ++i) {
            const FirmwareCell& cell = f.configWord(i);
            const FirmwareCell& wide = i == 0 ? f.wideConfig : i == 1 ? f.wideConfig2 : f.wideConfigMore[static_cast<std::size_t>(i - 2)];
            if (cell.isSet()) text += configLine(part, cell.value, i, wide.isSet() ? wide.value : cell.value);
        }
    } else {
        if (f.config.isSet()) text += configLine(part, f.config.value);
        wideNote(f.wideConfig);
        if (f.config2.isSet()) text += configLine(part, f.config2.value, 1);
        wideNote(f.wideConfig2);
    }
    if (const std::optional<unsigned> id = idNibbles(f)) {
        text += "        __IDLOCS " + hex(*id, 4) + "\n";
    } else if (f.hasId()) {
        for (int i = 0; i < kIdWords; ++i) {
            const FirmwareCell& cell = f.id[static_cast<std::size_t>(i)];
            if (!cell.isSet()) continue;
            if (i == 0 || !f.id[static_cast<std::size_t>(i - 1)].isSet()) {
                text += "        org     " + hex(static_cast<unsigned>(part.idFirstAddress() + i), 4) + "    ; ID locations\n";
            }
            text += codeLine("dw", hex(cell.value, 4), "");
        }
    }
    if (f.deviceId.isSet()) {
        text += "        org     " + hex(static_cast<unsigned>(kEnhancedDeviceIdAddress), 4) + "    ; device ID\n";
        text += codeLine("dw", hex(f.deviceId.value, 4), "");
    }
    out.write(text);
}

// The operands as an assembler reads them: bit names in the header's
// spelling, a branch to a label or to its 11 bits. The label only where
// assembling it gives the word's own field back: on a part of fewer than 2K
// words the field may hold bits beyond the memory, which the chip ignores
// (2C05h goes to 0005h on a PIC16F84), and the label of 0005h would
// assemble to 2805h.
std::string sourceOperands(const Analysis& analysis, int address, const ListingRow& row) {
    const Instruction& in = analysis.at(address).in;
    if (in.kind() == OperandKind::Address) {
        constexpr int kFieldMask = 0x7FF;
        const bool labelled = row.target >= 0 && (row.target & kFieldMask) == in.address &&
                              !labelName(analysis.at(row.target), row.target).empty();
        return labelled ? row.operands : hex(in.address, 3);
    }
    if (in.kind() == OperandKind::Relative) return row.operands;  // a label or the target: gpasm works out the offset
    if (in.kind() == OperandKind::FileBit && !row.bit.empty()) {
        return row.operands.substr(0, row.operands.rfind(", ") + 2) + headerBitSymbol(row.bit);
    }
    return row.operands;
}

void writeProgram(const ListingInput& input, ByteSink& out, int& wideWords) {
    const Analysis& analysis = input.analysis;
    const Firmware& f = input.firmware;
    const CrossReferences xrefs = crossReferences(analysis, ReferenceScope::Branches);
    ListingRow row;
    bool inRun = false;
    std::string text;
    for (int a = 0; a < analysis.size(); ++a) {
        const FirmwareCell& wide = f.wideWord(a);
        const bool set = analysis.at(a).set;
        if (!set && !wide.isSet()) {
            inRun = false;
            continue;
        }
        text.clear();
        if (!inRun) {
            text += "\n        org     " + hex(static_cast<unsigned>(a), 4) + "\n";
            inRun = true;
        }
        if (!set) {  // above 3FFFh: no assembler can write it
            const unsigned low = wide.value & kMaxWordValue;
            text += codeLine("dw", hex(low, 4),
                             hexH(wide.value) + " in the file (line " + std::to_string(wide.line) +
                                 "), wider than 14 bits: no assembler can write it; its low 14 bits");
            if (input.report != nullptr) {
                input.report->write(quotedName(input.fileName) + ": program word " +
                                    hexH(static_cast<unsigned>(a)) + " holds " + hexH(wide.value) +
                                    ", above 3FFFh: written as DW " + hex(low, 4) + " (its low 14 bits)\n");
            }
            ++wideWords;
            out.write(text);
            continue;
        }
        const AnalysedWord& w = analysis.at(a);
        fillNamedRow(input, a, row);
        if (a == kInterruptVector) text += "; interrupt vector\n";
        if (w.tableEntry && (a == 0 || !analysis.at(a - 1).tableEntry)) text += "; table\n";
        if (!row.label.empty()) {
            const std::string from = referenceSummary(xrefs.to(a));
            text += row.label + ":";
            if (!from.empty()) text.append(row.label.size() + 1 < 40 ? 39 - row.label.size() : 1, ' ') += "; " + from;
            text += "\n";
        }
        std::string instruction = row.mnemonic;
        if (!row.operands.empty()) instruction += " " + row.operands;
        if (!row.text.empty()) {
            // A run of RETLW text: one dt line that assembles to the same words.
            text += codeLine("dt", quotedText(row.text), row.comment);
            out.write(text);
            a += static_cast<int>(row.text.size()) - 1;
            continue;
        }
        // A BRA that wraps round the program counter: no target an assembler takes.
        const bool wraps = w.in.kind() == OperandKind::Relative && (a + 1 + w.in.offset < 0 || a + 1 + w.in.offset > 0x7FFF);
        if (w.fsrData) {
            text += codeLine("dt", row.operands, row.comment);
        } else if (w.in.isCanonical() && !wraps) {
            text += codeLine(row.mnemonic, sourceOperands(analysis, a, row), row.comment);
        } else {
            std::string why = w.in.kind() == OperandKind::Invalid ? (w.data ? "data" : w.erased ? "erased" : "no instruction")
                              : w.in.kind() == OperandKind::Tris  ? instruction + " (written as the word itself)"
                              : wraps ? instruction + " (its target wraps round the program counter)"
                                      : instruction + " (an assembler writes " + hexH(w.in.canonicalWord()) + ")";
            if (w.in.kind() != OperandKind::Invalid && !row.comment.empty()) why += "; " + row.comment;
            text += codeLine("dw", hex(w.word, 4), why);
        }
        out.write(text);
    }
}

// gpasm 1.4.0 counts an ORG in the EEPROM area in bytes of the hex file, so
// ORG 2100h + 2n reaches cell n, and the part's EEPROM (2100h up to 2100h +
// size - 1) ends at cell size / 2: 20h on the 64-byte parts, 40h on the
// 128-byte ones, 80h on the 256-byte ones. A run after a gap from there on is
// written for MPASM, commented out, and reported.
int writeEeprom(const ListingInput& input, ByteSink& out) {
    const Firmware& f = input.firmware;
    const int bytes = input.analysis.part->eepromBytes;
    // The enhanced core's EEPROM cells are words of their own from F000h: ORG reaches every one.
    const bool enhanced = input.analysis.part->enhanced();
    const int gpasmOrgCells = enhanced ? bytes : bytes / 2;
    std::string line;
    int inLine = 0;
    bool inRun = false;
    bool unplaceable = false;
    int lost = 0;
    auto flush = [&] {
        if (inLine > 0) out.write(line + "\n");
        line.clear();
        inLine = 0;
    };
    for (int i = 0; i < bytes; ++i) {
        const FirmwareCell& cell = f.eeprom[static_cast<std::size_t>(i)];
        if (!cell.isSet()) {
            flush();
            inRun = false;
            continue;
        }
        if (!inRun) {
            unplaceable = i >= gpasmOrgCells;
            if (enhanced) {
                out.write("\n        org     " + hex(static_cast<unsigned>(kEnhancedEepromFirstAddress + i), 4) + "    ; data EEPROM\n");
            } else if (i == 0) {
                out.write("\n        org     0x2100    ; data EEPROM\n");
            } else if (!unplaceable) {
                out.write("\n        org     " + hex(static_cast<unsigned>(kEepromFirstAddress + 2 * i), 4) +
                          "    ; EEPROM cell " + hex(static_cast<unsigned>(i), 2) +
                          " (gpasm counts an ORG in the EEPROM area in bytes of the hex file; MPASM: org " +
                          hex(static_cast<unsigned>(kEepromFirstAddress + i), 4) + ")\n");
            } else {
                const std::string limit = hexSuffixed(static_cast<unsigned>(gpasmOrgCells), 2);
                out.write("\n; EEPROM from cell " + hex(static_cast<unsigned>(i), 2) +
                          " on, after a gap: gpasm counts an ORG in the EEPROM area in bytes of the hex file and\n"
                          "; cannot reach a cell from " + limit +
                          " on that way; for MPASM, remove the ';' of these lines:\n"
                          ";       org     " + hex(static_cast<unsigned>(kEepromFirstAddress + i), 4) + "\n");
                if (input.report != nullptr) {
                    input.report->write(quotedName(input.fileName) + ": EEPROM cell " +
                                        hexSuffixed(static_cast<unsigned>(i), 2) +
                                        " follows a gap and lies beyond what gpasm's ORG reaches (cell " + limit +
                                        " on): written for MPASM, commented out\n");
                }
            }
            inRun = true;
        }
        line += inLine == 0 ? (unplaceable ? ";       de      " : "        de      ") : ", ";
        line += hex(cell.value & 0xFFu, 2);
        if (unplaceable) ++lost;
        if (++inLine == 8) flush();
    }
    flush();
    return lost;
}

}  // namespace

void writeSourceListing(const ListingInput& input, ByteSink& out) {
    writeHeader(input, out);
    int wideWords = 0;
    writeProgram(input, out, wideWords);
    const int lostCells = writeEeprom(input, out);
    out.write("\n        end\n");
    if ((wideWords > 0 || lostCells > 0) && input.report != nullptr) {
        std::string note = quotedName(input.fileName) + ": ";
        if (wideWords > 0) {
            note += std::to_string(wideWords) + " program word" + (wideWords == 1 ? "" : "s") +
                    " above 3FFFh written as the low 14 bits; ";
        }
        if (lostCells > 0) {
            note += std::to_string(lostCells) + " EEPROM cell" + (lostCells == 1 ? "" : "s") +
                    " that gpasm cannot place written for MPASM only; ";
        }
        input.report->write(note + "the rest assembles back to the same words\n");
    }
}

}  // namespace tavik
