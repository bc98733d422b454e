// Every register table, RAM layout and label set, written out and compared
// with tests/golden/profile_tables.txt, which was checked row by row against
// the device data and the robot firmware's RAM map.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "disasm/profiles/disassembler_programs.h"
#include "support/golden.h"

namespace tavik {
namespace {

// Pads to two digits but does not cut longer values: 5 gives 05h, 120h stays 120h.
std::string hex2(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02Xh", value);
    return text;
}

std::string describe(const DeviceProfile& profile) {
    std::string text = "profile " + std::string(profile.name) + ": " + std::to_string(profile.registers.size()) +
                       " registers\n";
    for (const SfrEntry& entry : profile.registers) {
        // An empty name is spelled out as "(number)", so the row cannot be mistaken for one with a
        // lost name.
        text += "  " + hex2(entry.address) + " | " + std::string(entry.name.empty() ? "(number)" : entry.name) +
                " | " + std::string(entry.comment) + "\n";
    }
    const RamLayout& ram = profile.ramLayout;
    text += "  general RAM from " + hex2(ram.firstGeneral) + "\n  no RAM:";
    for (const AddressRange& range : ram.unimplemented) {
        // A range of one address is written once, without a dash.
        text += " " + hex2(range.first) + (range.last != range.first ? "-" + hex2(range.last) : "");
    }
    text += "\n  common RAM: ";
    // The common RAM is optional and is dereferenced only when present; a profile without it says
    // "none".
    text += ram.common ? hex2(ram.common->addresses.first) + "-" + hex2(ram.common->addresses.last) + " | " +
                             std::string(ram.common->text)
                       : "none";
    // No blank follows the second bar, so a blank that opens the comment remains visible in the
    // golden text.
    text += "\n  TRIS 0067h: " + std::string(profile.word0067.operand) + " |" + std::string(profile.word0067.comment) +
            "\n";
    return text;
}

std::string describe(const LabelSet& set) {
    std::string text = "label set " + std::string(set.name) + ": " + std::to_string(set.labels.size()) + " entries\n";
    for (std::size_t k = 0; k < set.labels.size(); ++k) {
        // The number is the label's position in the set, so a label inserted in the middle shifts
        // the rows after it.
        text += "  +" + std::to_string(k) + " " + std::string(set.labels[k]) + "\n";
    }
    return text;
}

TEST(ProfileTables, AreThoseOfTheDevicesAndTheFirmware) {
    std::string text;
    // Profiles and label sets are named by hand, so a new one must be added here to be compared.
    // The programs below come from their own table, and a new one changes the text by itself.
    for (const DeviceProfile* profile : {&kF84, &kF628, &kF877}) text += describe(*profile);
    for (const LabelSet* set : {&kLabelSetR1, &kLabelSetR2, &kLabelSetR3}) text += describe(*set);
    for (const DisassemblerConfig* config : kDisassemblerConfigs) {
        text += "program " + std::string(config->programName) + ": " + std::string(config->profile->name) + ", " +
                std::string(config->labels->name) + "\n";
    }
    test::expectGolden(text, "profile_tables.txt", test::GoldenText::Utf8);
}

}  // namespace
}  // namespace tavik
