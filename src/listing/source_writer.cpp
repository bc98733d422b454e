// Writing the analysed listing as assembly source that gives back every word of the file.
#include "listing/source_writer.h"

#include <array>
#include <cstdio>

#include "common/run_error.h"
#include "listing/listing_row.h"

namespace tavik {

namespace {

std::string hex(unsigned value, int digits) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%0*X", digits, value);
    return buffer;
}

std::string hexH(unsigned value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04Xh", value);
    return buffer;
}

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
std::string configLine(const Part& part, std::uint16_t word, int index = 0) {
    std::string symbols;
    std::string settings;
    unsigned rebuilt = kMaxWordValue;
    bool named = !part.configFields.empty();
    for (const DecodedField& field : decodeConfig(part, word, index)) {
        settings += " " + std::string(field.field) + "=" + std::string(field.setting);
        if (field.match == nullptr) {
            named = false;
            continue;
        }
        symbols += (symbols.empty() ? "" : " & ") + std::string(field.match->symbol);
        for (const ConfigField& f : part.configFields) {
            if (f.word == index && f.name == field.field) rebuilt &= field.match->bits | (~f.mask & kMaxWordValue);
        }
    }
    named = named && rebuilt == word;
    // Parts with two words name the one meant by its address: __CONFIG 0x2008, ...
    const std::string which = part.configWords > 1 ? hex(static_cast<unsigned>(kConfigAddress + index), 4) + ", " : "";
    return "        __CONFIG " + which + (named ? symbols : hex(word, 4)) + "\n        ; configuration word " + hexH(word) +
           ":" + settings + "\n";
}

void writeHeader(const ListingInput& input, ByteSink& out) {
    const Part& part = *input.analysis.part;
    const Firmware& f = input.firmware;
    std::string text = "; " + std::string(part.name) + (input.deviceIdentified ? " (identified; give --device to choose)" : "") +
                       " firmware from " + quotedName(input.fileName) + " (" +
                       std::string(hexFormatName(f.format)) +
                       "), as source that gpasm (gpasm -a inhx8m) and MPASM assemble back to the same words.\n";
    text += "        processor " + std::string(part.key) + "\n";
    text += "        #include <" + std::string(part.header) + ">\n";
    text += "        errorlevel -302, -306      ; registers outside bank 0, calls across pages: as the file has them\n";
    text += "        radix   dec\n";
    const auto wideNote = [&text](const FirmwareCell& wide) {
        if (!wide.isSet()) return;
        text += "        ; the file holds " + hexH(wide.value) + " (line " + std::to_string(wide.line) +
                "): bits 14-15, which the chip does not keep and no assembler writes, are left out\n";
    };
    if (f.config.isSet()) text += configLine(part, f.config.value);
    wideNote(f.wideConfig);
    if (f.config2.isSet()) text += configLine(part, f.config2.value, 1);
    wideNote(f.wideConfig2);
    bool nibbles = true;
    for (const FirmwareCell& cell : f.id) nibbles = nibbles && cell.isSet() && cell.value <= 0xF;
    if (nibbles) {
        unsigned id = 0;
        for (const FirmwareCell& cell : f.id) id = id << 4 | cell.value;
        text += "        __IDLOCS " + hex(id, 4) + "\n";
    } else if (f.hasId()) {
        for (int i = 0; i < kIdWords; ++i) {
            const FirmwareCell& cell = f.id[static_cast<std::size_t>(i)];
            if (!cell.isSet()) continue;
            if (i == 0 || !f.id[static_cast<std::size_t>(i - 1)].isSet()) {
                text += "        org     " + hex(static_cast<unsigned>(kIdFirstAddress + i), 4) + "    ; ID locations\n";
            }
            text += codeLine("dw", hex(cell.value, 4), "");
        }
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
    if (in.kind() == OperandKind::FileBit && !row.bit.empty()) {
        return row.operands.substr(0, row.operands.rfind(", ") + 2) + headerBitSymbol(row.bit);
    }
    return row.operands;
}

void writeProgram(const ListingInput& input, ByteSink& out, int& wideWords) {
    const Analysis& analysis = input.analysis;
    const Firmware& f = input.firmware;
    ListingRow row;
    bool inRun = false;
    std::string text;
    for (int a = 0; a < analysis.size(); ++a) {
        const FirmwareCell& wide = f.wideProgram[static_cast<std::size_t>(a)];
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
                input.report->write("tavik-cli list: " + quotedName(input.fileName) + ": program word " +
                                    hexH(static_cast<unsigned>(a)) + " holds " + hexH(wide.value) +
                                    ", above 3FFFh: written as DW " + hex(low, 4) + " (its low 14 bits)\n");
            }
            ++wideWords;
            out.write(text);
            continue;
        }
        const AnalysedWord& w = analysis.at(a);
        fillListingRow(analysis, a, row);
        if (a == 0x0004) text += "; interrupt vector\n";
        if (w.tableEntry && (a == 0 || !analysis.at(a - 1).tableEntry)) text += "; table\n";
        if (!row.label.empty()) text += row.label + ":\n";
        std::string instruction = row.mnemonic;
        if (!row.operands.empty()) instruction += " " + row.operands;
        if (w.in.isCanonical()) {
            text += codeLine(row.mnemonic, sourceOperands(analysis, a, row), row.comment);
        } else {
            std::string why = w.in.kind() == OperandKind::Invalid ? "no instruction"
                              : w.in.kind() == OperandKind::Tris  ? instruction + " (written as the word itself)"
                                                                  : instruction + " (an assembler writes " +
                                                                        hexH(w.in.canonicalWord()) + ")";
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
    const int gpasmOrgCells = bytes / 2;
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
            if (i == 0) {
                out.write("\n        org     0x2100    ; data EEPROM\n");
            } else if (!unplaceable) {
                out.write("\n        org     " + hex(static_cast<unsigned>(kEepromFirstAddress + 2 * i), 4) +
                          "    ; EEPROM cell " + hex(static_cast<unsigned>(i), 2) +
                          " (gpasm counts an ORG in the EEPROM area in bytes of the hex file; MPASM: org " +
                          hex(static_cast<unsigned>(kEepromFirstAddress + i), 4) + ")\n");
            } else {
                const std::string limit = hexH(static_cast<unsigned>(gpasmOrgCells)).substr(2);
                out.write("\n; EEPROM from cell " + hex(static_cast<unsigned>(i), 2) +
                          " on, after a gap: gpasm counts an ORG in the EEPROM area in bytes of the hex file and\n"
                          "; cannot reach a cell from " + limit +
                          " on that way; for MPASM, remove the ';' of these lines:\n"
                          ";       org     " + hex(static_cast<unsigned>(kEepromFirstAddress + i), 4) + "\n");
                if (input.report != nullptr) {
                    input.report->write("tavik-cli list: " + quotedName(input.fileName) + ": EEPROM cell " +
                                        hexH(static_cast<unsigned>(i)).substr(2) +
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

std::string headerBitSymbol(std::string_view bit) {
    std::string symbol(bit);
    for (char& c : symbol) {
        if (c == '/') c = '_';
    }
    for (const std::string_view low : kActiveLowBits) {
        if (low == bit) return "NOT_" + symbol;
    }
    return symbol;
}

void writeSourceListing(const ListingInput& input, ByteSink& out) {
    writeHeader(input, out);
    int wideWords = 0;
    writeProgram(input, out, wideWords);
    const int lostCells = writeEeprom(input, out);
    out.write("\n        end\n");
    if ((wideWords > 0 || lostCells > 0) && input.report != nullptr) {
        std::string note = "tavik-cli list: " + quotedName(input.fileName) + ": ";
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
