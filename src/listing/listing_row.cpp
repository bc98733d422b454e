// Naming a program word's operands, bit, target and label from the analysis and the part's register map.
#include "listing/listing_row.h"

#include <cstdio>

#include "analysis/enhanced_instruction.h"
#include "listing/text_runs.h"

namespace tavik {

namespace {

void appendHex(std::string& text, unsigned value, int digits, char suffix = '\0') {
    char buffer[8];
    for (int i = digits - 1; i >= 0; --i, value >>= 4) buffer[i] = "0123456789ABCDEF"[value & 0xF];
    buffer[digits] = suffix;
    text.append(buffer, static_cast<std::size_t>(digits + (suffix != '\0' ? 1 : 0)));
}

// Appends the label of `address` (nothing when it has none).
void appendLabel(std::string& text, const AnalysedWord& word, int address) {
    if ((word.labels & kLabelReset) != 0) {
        text += "reset_vector";
    } else if ((word.labels & kLabelInterrupt) != 0) {
        text += "interrupt_vector";
    } else if ((word.labels & (kLabelCall | kLabelGoto | kLabelTable | kLabelData)) != 0) {
        text += (word.labels & kLabelCall) != 0    ? "sub_"
                : (word.labels & kLabelGoto) != 0  ? "lbl_"
                : (word.labels & kLabelTable) != 0 ? "tbl_"
                                                   : "data_";
        appendHex(text, static_cast<unsigned>(address), 4);
    }
}

// A program address by its label, or as four hex digits between `prefix`
// and `suffix` when it has none.
void appendPlace(std::string& text, const Analysis& analysis, int address, std::string_view prefix, char suffix) {
    if (address >= 0 && address < analysis.size() && analysis.at(address).labels != 0) {
        appendLabel(text, analysis.at(address), address);
        return;
    }
    text += prefix;
    appendHex(text, static_cast<unsigned>(address), 4, suffix);
}

std::string cellText(const RamCell& cell, int address) {
    if (cell.kind == RamKind::Special) return std::string(cell.reg->name);
    if (cell.kind == RamKind::Unimplemented) return registerAddressText(address) + " (unimplemented)";
    return registerAddressText(address);
}

std::string pageList(const AnalysedWord& w) {
    std::string text;
    for (int i = 0; i < w.candidateCount; ++i) {
        if (i > 0) text += i + 1 == w.candidateCount ? " or " : ", ";
        appendHex(text, static_cast<unsigned>(w.candidates[static_cast<std::size_t>(i)]), 4, 'h');
    }
    return text;
}

std::string bankList(unsigned mask) {
    std::string text;
    for (int bank = 0; bank < kEnhancedMaxBanks; ++bank) {
        if ((mask & (1u << bank)) == 0) continue;
        if (!text.empty()) text += "/";
        text += std::to_string(bank);
    }
    return text;
}

void addComment(std::string& comment, const std::string& text) {
    if (!comment.empty()) comment += "; ";
    comment += text;
}

// The PCLATH bits that pick a CALL's or GOTO's page.
std::string_view pageBits(const Analysis& analysis) {
    return analysis.part->enhanced() ? "PCLATH<6:3>" : "PCLATH<4:3>";
}

// What a MOVIW or MOVWI reaches, when FSRn is known there: the register or
// RAM cell of the traditional or linear data memory, or the program word.
void addIndirectComment(const Analysis& analysis, const AnalysedWord& w, std::string& comment) {
    const int address = fsrAccessAddress(w.state, w.in);
    if (address < 0 && w.programRead >= 0) {
        // FSRn changes round a loop: where the reading starts.
        std::string text = "FSR" + std::to_string(w.in.fsr) + " from ";
        appendHex(text, static_cast<unsigned>(w.programRead | kProgramReadBit), 4, 'h');
        text += " on: program word ";
        appendPlace(text, analysis, w.programRead, "", 'h');
        addComment(comment, text);
        return;
    }
    if (address < 0) return;
    const Part& part = *analysis.part;
    std::string text = "FSR" + std::to_string(w.in.fsr) + " ";
    appendHex(text, static_cast<unsigned>(address), 4, 'h');
    text += ": ";
    int full = -1;
    if (address < kLinearFirst) {
        full = address < part.banks * kBankSize ? address : -1;
    } else if (address <= kLinearLast) {
        const int n = address - kLinearFirst;
        full = n / kLinearBankBytes * kBankSize + kLinearBankFirst + n % kLinearBankBytes;
        text += "linear, ";
    } else if ((address & kProgramReadBit) != 0) {
        const int word = address & ~kProgramReadBit;
        text += "program word ";
        appendPlace(text, analysis, word, "", 'h');
        addComment(comment, text);
        return;
    }
    if (full < 0) {
        text += "nothing";
    } else {
        const RamCell cell = ramCell(part, full);
        text += cell.kind == RamKind::Special && cell.reg != nullptr ? std::string(cell.reg->name) : cellText(cell, full);
    }
    addComment(comment, text);
}

}  // namespace

std::string registerAddressText(int address) {
    std::string text = "0x";
    appendHex(text, static_cast<unsigned>(address), address > 0xFF ? 3 : 2);
    return text;
}

std::string labelName(const AnalysedWord& word, int address) {
    std::string text;
    appendLabel(text, word, address);
    return text;
}

void fillListingRow(const Analysis& analysis, int address, ListingRow& row) {
    const AnalysedWord& w = analysis.at(address);
    const Instruction& in = w.in;
    row.address = address;
    row.word = w.word;
    row.reached = w.state.reached;
    row.label.clear();
    if (w.labels != 0) appendLabel(row.label, w, address);
    row.mnemonic.assign(in.row->mnemonic);
    row.operands.clear();
    row.hasRegister = in.hasFile();
    row.registerAddress = -1;
    row.registerName.clear();
    row.candidateCount = 0;
    row.bit.clear();
    row.target = -1;
    row.targetGuess = -1;
    row.comment.clear();
    row.text.clear();
    if (w.afterErased) addComment(row.comment, "reached from 0000h through unset (erased) words: no reset vector");

    if (row.hasRegister) {
        const RegisterUse& use = analysis.registerUse(address);
        row.registerAddress = use.fullAddress;
        if (const RegisterInfo* reg = use.reg()) row.registerName.assign(reg->name);
        // One cell and no full address: the other banks hold no cell there.
        const int single = use.fullAddress >= 0 ? use.fullAddress : use.addresses[0];
        for (int i = 0; i < use.count; ++i) {
            row.candidates[static_cast<std::size_t>(i)] =
                cellText(use.cells[static_cast<std::size_t>(i)],
                         use.count == 1 ? single : use.addresses[static_cast<std::size_t>(i)]);
        }
        row.candidateCount = use.count;
        if (!row.registerName.empty()) {
            row.operands = row.registerName;
        } else if (use.count == 1) {
            row.operands = registerAddressText(single);
        } else if (use.more) {
            row.operands = registerAddressText(in.file);
            addComment(row.comment, "bank unknown");
        } else {
            row.operands = registerAddressText(in.file);
            std::string list;
            for (int i = 0; i < use.count; ++i) {
                if (i > 0) list += i + 1 == use.count ? " or " : ", ";
                list += row.candidates[static_cast<std::size_t>(i)];
            }
            const int banks = analysis.part->banks;
            const unsigned every = banks >= 32 ? ~0u : (1u << banks) - 1;
            addComment(row.comment, list + (use.bankMask == every
                                                ? " (bank unknown)"
                                                : " (bank " + bankList(use.bankMask) + ")"));
        }
        if (in.kind() == OperandKind::FileDest) {
            row.operands += in.toFile ? ", F" : ", W";
        } else if (in.kind() == OperandKind::FileBit) {
            const RegisterInfo* reg = analysis.registerUse(address).reg();
            if (reg != nullptr && !reg->bitName(in.bit).empty()) row.bit.assign(reg->bitName(in.bit));
            row.operands += ", ";
            row.operands += row.bit.empty() ? std::to_string(in.bit) : row.bit;
        }
    }

    switch (in.kind()) {
    case OperandKind::Literal:
        row.operands = "0x";
        appendHex(row.operands, in.literal, 2);
        break;
    case OperandKind::Tris:
        row.operands = std::to_string(in.file);
        break;
    case OperandKind::Invalid:
        row.mnemonic = "DW";
        row.operands = "0x";
        appendHex(row.operands, w.word, 4);
        addComment(row.comment, w.data ? "data" : w.erased ? "erased" : "no instruction");
        break;
    case OperandKind::Bank:
        row.operands = std::to_string(in.offset);
        break;
    case OperandKind::Page:
        row.operands = "0x";
        appendHex(row.operands, static_cast<unsigned>(in.offset), 2);
        break;
    case OperandKind::FsrIncrement:
    case OperandKind::FsrOffset:
    case OperandKind::FsrLiteral:
        row.operands = enhancedFsrOperand(in);
        addIndirectComment(analysis, w, row.comment);
        break;
    case OperandKind::Relative:
        row.target = w.target;
        appendPlace(row.operands, analysis, w.target, "0x", '\0');
        break;
    case OperandKind::Address: {
        const bool named = w.target >= 0 && w.targetKnowledge != TargetKnowledge::Unknown;
        if (named) {
            const bool guess = w.targetKnowledge == TargetKnowledge::OnlyCode;
            (guess ? row.targetGuess : row.target) = w.target;
            appendLabel(row.operands, analysis.at(w.target), w.target);
            std::string to = guess ? std::string(pageBits(analysis)) + " unknown; guess " : "to ";
            appendHex(to, static_cast<unsigned>(w.target), 4, 'h');
            if (guess) to += ", the only page with code there";
            addComment(row.comment, to);
        }
        if (row.operands.empty()) {
            row.operands = "0x";
            appendHex(row.operands, w.target >= 0 ? static_cast<unsigned>(w.target) : in.address, w.target >= 0 ? 4 : 3);
        }
        if (!named && w.candidateCount > 1) addComment(row.comment, std::string(pageBits(analysis)) + " unknown here: " + pageList(w));
        break;
    }
    case OperandKind::None:
        if (in.op() == Op::Callw && w.target >= 0) {
            row.target = w.target;
            std::string to = "to ";
            appendPlace(to, analysis, w.target, "", 'h');
            addComment(row.comment, to + " (PCLATH:W)");
        }
        break;
    default:
        break;
    }
    if (w.computedJump) {
        if (w.tableCount > 0) {
            const AnalysedWord& first = analysis.at(w.tableFirst);
            bool oneWordEntries = true;
            for (int i = 0; i < w.tableCount; ++i) {
                oneWordEntries = oneWordEntries && analysis.at(w.tableFirst + i).in.op() == first.in.op();
            }
            std::string text = "computed jump into the table of " + std::to_string(w.tableCount) + " " +
                               (oneWordEntries ? std::string(first.in.row->mnemonic) : std::string("words (long jumps)"));
            if (w.tableFirst == address + 1) {
                text += " below";
            } else {
                text += " at ";
                appendPlace(text, analysis, w.tableFirst, "", 'h');
            }
            if (w.tableCut) {
                text += "; entries from ";
                appendHex(text, static_cast<unsigned>(w.tableFirst + w.tableCount), 4, 'h');
                text += " on need PCLATH's low bits (no carry into PCLATH)";
            }
            addComment(row.comment, text);
        } else {
            addComment(row.comment, "computed jump (write to PCL)");
        }
    }
    if (w.tableEntry) addComment(row.comment, "table entry");
    if (w.fsrData) {
        row.mnemonic = "DT";
        addComment(row.comment, "data read through FSR");
    }
    // The factory's oscillator calibration: RETLW k in the part's last word.
    if (address == analysis.part->calibrationWord && (w.word & 0x3F00) == 0x3400) {
        char value[48];
        std::snprintf(value, sizeof value, "oscillator calibration value %02Xh (OSCCAL)", w.word & 0xFFu);
        addComment(row.comment, value);
    }
    if (const std::optional<TextRun> run = textRunAt(analysis, address)) {
        row.text = run->text;
        addComment(row.comment, quotedText(row.text));
    }
}

}  // namespace tavik
