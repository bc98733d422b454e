// What the core fixes for every part, against every part's own tables: STATUS
// and its bank bits where each table has them, the vectors inside page 0 of
// every program memory, and a 7-bit operand resolved through the bank bits.
#include <gtest/gtest.h>

#include "analysis/analysis.h"
#include "parts/core_facts.h"
#include "parts/parts.h"

namespace tavik {
namespace {

TEST(CoreFacts, StatusAndItsBankBitsInEveryBankOfEveryPart) {
    for (const Part* part : kParts) {
        for (int bank = 0; bank < part->banks; ++bank) {
            const RegisterInfo* status = findRegister(*part, bank * kBankSize + kStatusAddress);
            ASSERT_NE(status, nullptr) << part->key << " bank " << bank;
            EXPECT_EQ(status->name, "STATUS") << part->key;
            EXPECT_EQ(status->bitName(kIrpBit), "IRP") << part->key;
            EXPECT_EQ(status->bitName(kRp1Bit), "RP1") << part->key;
            EXPECT_EQ(status->bitName(kRp0Bit), "RP0") << part->key;
        }
    }
}

TEST(CoreFacts, VectorsLieInPageZeroOfEveryProgramMemory) {
    EXPECT_LT(kResetVector, kInterruptVector);
    for (const Part* part : kParts) EXPECT_LT(kInterruptVector, std::min(part->programWords, kPageWords)) << part->key;
}

// A 7-bit operand reaches one cell per bank the state allows; a mirror met in
// another bank is the same cell.
TEST(CoreFacts, OperandResolvedInTheBanksTheStatusBitsSelect) {
    struct Case {
        const char* part;
        int operand;
        std::uint8_t known;
        std::uint8_t status;
        std::vector<std::string_view> names;
    };
    const Case cases[] = {
        {"16f628", 0x06, 0, 0, {"PORTB", "TRISB"}},               // banks 2 and 3 mirror 0 and 1
        {"16f628", 0x1F, kRp1, 0, {"CMCON", "VRCON"}},             // banks 0 and 1
        {"16f628", 0x1F, kRp1 | kRp0, kRp0, {"VRCON"}},            // bank 1
        {"16f84", 0x06, 0, 0, {"PORTB", "TRISB"}},                 // two banks
        {"16f84", 0x06, kRp1 | kRp0, kRp1 | kRp0, {"TRISB"}},      // RP1 means nothing on two banks
        {"16f877", 0x0C, kRp1 | kRp0, kRp1, {"EEDATA"}},           // bank 2
    };
    for (const Case& c : cases) {
        const Part& part = *findPart(c.part);
        FlowState state;
        state.statusKnown = c.known;
        state.status = c.status;
        const RegisterUse use = resolveRegister(part, c.operand, bankMask(part, state));
        std::vector<std::string_view> names;
        for (int i = 0; i < use.count; ++i) {
            names.push_back(use.cells[static_cast<std::size_t>(i)].reg != nullptr ? use.cells[static_cast<std::size_t>(i)].reg->name : "");
        }
        EXPECT_EQ(names, c.names) << c.part << " operand " << c.operand;
    }
}

}  // namespace
}  // namespace tavik
