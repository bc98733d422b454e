// forEachListingText: the program's own texts that a listing line can hold.
#pragma once

#include <initializer_list>
#include <string_view>

#include "disasm/messages.h"
#include "disasm/profiles/disassembler_programs.h"

namespace tavik {

/// Calls `visit(std::string_view)` for every text of the program's own that
/// a listing line can hold besides the decoder's mnemonics (plain ASCII) and
/// the layout's punctuation: the messages, and each configuration's register
/// names and comments, RAM comments, the word 0067h's texts and labels. A text
/// may come more than once. The CP932 table is built from exactly these
/// texts, so a new one belongs here.
template <class Visit>
constexpr void forEachListingText(Visit&& visit) {
    for (const std::string_view text : {kNoSuchInstructionText, kValueOutOfRangeText, kGeneralRamText, kNoRamText}) {
        visit(text);
    }
    for (const DisassemblerConfig* config : kDisassemblerConfigs) {
        const DeviceProfile& profile = *config->profile;
        for (const SfrEntry& entry : profile.registers) {
            visit(entry.name);
            visit(entry.comment);
        }
        if (profile.ramLayout.common) visit(profile.ramLayout.common->text);
        visit(profile.word0067.operand);
        visit(profile.word0067.comment);
        for (const std::string_view label : config->labels->labels) visit(label);
    }
}

}  // namespace tavik
