// Naming a program word's operands, bit, target and label from the analysis and the part's register map.
#include "listing/listing_row.h"

#include <bit>
#include <cstdio>

#include "analysis/enhanced_instruction.h"
#include "common/hex_text.h"
#include "listing/text_runs.h"

namespace tavik {

namespace {

// `text` holds `value` now (cheaper than assigning, for the short texts of a row).
void setText(std::string& text, std::string_view value) {
    text.clear();
    text.append(value);
}

void appendHex(std::string& text, unsigned value, int digits, char suffix = '\0') {
    char buffer[8];
    putHexDigits(buffer, value, digits);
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
        const std::string_view prefix = (word.labels & kLabelCall) != 0    ? "sub_"
                                        : (word.labels & kLabelGoto) != 0  ? "lbl_"
                                        : (word.labels & kLabelTable) != 0 ? "tbl_"
                                                                           : "data_";
        char buffer[9];  // "data_0123"
        prefix.copy(buffer, prefix.size());
        putHexDigits(buffer + prefix.size(), static_cast<unsigned>(address), 4);
        text.append(buffer, prefix.size() + 4);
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

// "0x0A0": a register file address as operands and candidates write it.
void appendRegisterAddress(std::string& text, int address) {
    text += "0x";
    appendHex(text, static_cast<unsigned>(address), address > 0xFF ? 3 : 2);
}

void appendDecimal(std::string& text, unsigned value) {
    char buffer[10];
    int n = 0;
    do {
        buffer[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n > 0) text += buffer[--n];
}

// A register or RAM cell by its name, or by its address when it has none.
void appendCellText(std::string& text, const RamCell& cell, int address) {
    if (cell.kind == RamKind::Special) {
        text += cell.reg->name;
        return;
    }
    appendRegisterAddress(text, address);
    if (cell.kind == RamKind::Unimplemented) text += " (unimplemented)";
}

// "0800h, 1000h or 1800h": the pages a CALL or GOTO may reach.
void appendPageList(std::string& text, const AnalysedWord& w) {
    for (int i = 0; i < w.candidateCount; ++i) {
        if (i > 0) text += i + 1 == w.candidateCount ? " or " : ", ";
        appendHex(text, static_cast<unsigned>(w.candidates[static_cast<std::size_t>(i)]), 4, 'h');
    }
}

// "0/2": the banks of a mask.
void appendBankList(std::string& text, unsigned mask) {
    bool first = true;
    for (unsigned rest = mask; rest != 0; rest &= rest - 1) {
        if (!first) text += "/";
        first = false;
        appendDecimal(text, static_cast<unsigned>(std::countr_zero(rest)));
    }
}

// Starts one more comment after those `comment` holds; the caller appends its text.
std::string& nextComment(std::string& comment) {
    if (!comment.empty()) comment += "; ";
    return comment;
}

void addComment(std::string& comment, std::string_view text) { nextComment(comment) += text; }

// The PCLATH bits that pick a CALL's or GOTO's page.
std::string_view pageBits(const Analysis& analysis) {
    return analysis.part->enhanced() ? "PCLATH<6:3>" : "PCLATH<4:3>";
}

// What a MOVIW or MOVWI reaches, when FSRn is known there: the register or
// RAM cell of the traditional or linear data memory, or the program word.
void addIndirectComment(const Analysis& analysis, const AnalysedWord& w, std::string& comment) {
    const int address = fsrAccessAddress(w.state, w.in);
    if (address < 0 && w.programRead < 0) return;
    std::string& text = nextComment(comment);
    text += "FSR";
    appendDecimal(text, w.in.fsr);
    if (address < 0) {
        // FSRn changes round a loop: where the reading starts.
        text += " from ";
        appendHex(text, static_cast<unsigned>(w.programRead | kProgramReadBit), 4, 'h');
        text += " on: program word ";
        appendPlace(text, analysis, w.programRead, "", 'h');
        return;
    }
    const Part& part = *analysis.part;
    text += " ";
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
        return;
    }
    if (full < 0) {
        text += "nothing";
    } else {
        const RamCell cell = ramCell(part, full);
        if (cell.kind == RamKind::Special && cell.reg != nullptr) {
            text += cell.reg->name;
        } else {
            appendCellText(text, cell, full);
        }
    }
}

}  // namespace

std::string registerAddressText(int address) {
    std::string text;
    appendRegisterAddress(text, address);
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
    setText(row.mnemonic, in.row->mnemonic);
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
        const RegisterInfo* reg = use.reg();
        if (reg != nullptr) setText(row.registerName, reg->name);
        // One cell and no full address: the other banks hold no cell there.
        const int single = use.fullAddress >= 0 ? use.fullAddress : use.addresses[0];
        for (int i = 0; i < use.count; ++i) {
            std::string& candidate = row.candidates[static_cast<std::size_t>(i)];
            candidate.clear();
            appendCellText(candidate, use.cells[static_cast<std::size_t>(i)],
                           use.count == 1 ? single : use.addresses[static_cast<std::size_t>(i)]);
        }
        row.candidateCount = use.count;
        if (!row.registerName.empty()) {
            setText(row.operands, row.registerName);
        } else if (use.count == 1) {
            appendRegisterAddress(row.operands, single);
        } else if (use.more) {
            appendRegisterAddress(row.operands, in.file);
            addComment(row.comment, "bank unknown");
        } else {
            appendRegisterAddress(row.operands, in.file);
            std::string& text = nextComment(row.comment);
            for (int i = 0; i < use.count; ++i) {
                if (i > 0) text += i + 1 == use.count ? " or " : ", ";
                text += row.candidates[static_cast<std::size_t>(i)];
            }
            const int banks = analysis.part->banks;
            const unsigned every = banks >= 32 ? ~0u : (1u << banks) - 1;
            if (use.bankMask == every) {
                text += " (bank unknown)";
            } else {
                text += " (bank ";
                appendBankList(text, use.bankMask);
                text += ")";
            }
        }
        if (in.kind() == OperandKind::FileDest) {
            row.operands += in.toFile ? ", F" : ", W";
        } else if (in.kind() == OperandKind::FileBit) {
            if (reg != nullptr && !reg->bitName(in.bit).empty()) setText(row.bit, reg->bitName(in.bit));
            row.operands += ", ";
            if (row.bit.empty()) {
                appendDecimal(row.operands, in.bit);
            } else {
                row.operands += row.bit;
            }
        }
    }

    switch (in.kind()) {
    case OperandKind::Literal:
        setText(row.operands, "0x");
        appendHex(row.operands, in.literal, 2);
        break;
    case OperandKind::Tris:
        appendDecimal(row.operands, in.file);
        break;
    case OperandKind::Invalid:
        setText(row.mnemonic, "DW");
        setText(row.operands, "0x");
        appendHex(row.operands, w.word, 4);
        addComment(row.comment, w.data ? "data" : w.erased ? "erased" : "no instruction");
        break;
    case OperandKind::Bank:
        appendDecimal(row.operands, static_cast<unsigned>(in.offset));
        break;
    case OperandKind::Page:
        setText(row.operands, "0x");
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
            std::string& text = nextComment(row.comment);
            if (guess) {
                text += pageBits(analysis);
                text += " unknown; guess ";
            } else {
                text += "to ";
            }
            appendHex(text, static_cast<unsigned>(w.target), 4, 'h');
            if (guess) text += ", the only page with code there";
        }
        if (row.operands.empty()) {
            setText(row.operands, "0x");
            appendHex(row.operands, w.target >= 0 ? static_cast<unsigned>(w.target) : in.address, w.target >= 0 ? 4 : 3);
        }
        if (!named && w.candidateCount > 1) {
            std::string& text = nextComment(row.comment);
            text += pageBits(analysis);
            text += " unknown here: ";
            appendPageList(text, w);
        }
        break;
    }
    case OperandKind::None:
        if (in.op() == Op::Callw && w.target >= 0) {
            row.target = w.target;
            std::string& text = nextComment(row.comment);
            text += "to ";
            appendPlace(text, analysis, w.target, "", 'h');
            text += " (PCLATH:W)";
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
        setText(row.mnemonic, "DT");
        addComment(row.comment, "data read through FSR");
    }
    // The factory's oscillator calibration: RETLW k in the part's last word.
    if (address == analysis.part->calibrationWord && (w.word & 0x3F00) == 0x3400) {
        char value[48];
        std::snprintf(value, sizeof value, "oscillator calibration value %02Xh (OSCCAL)", w.word & 0xFFu);
        addComment(row.comment, value);
    }
    if (in.op() != Op::Retlw) return;  // only RETLW words spell text
    if (const std::optional<TextRun> run = textRunAt(analysis, address)) {
        row.text = run->text;
        addComment(row.comment, quotedText(row.text));
    }
}

}  // namespace tavik
