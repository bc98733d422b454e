/*
 * Checks that Cp932Encoder::append adds the CP932 form of a UTF-8 text to what a string already
 * holds, and that a refusal throws RunError and leaves that string as it was. Each test keeps one
 * encoder for its whole run, so state left by one text would show in the next.
 */
#include "common/cp932_encoder.h"

#include <gtest/gtest.h>

#include "common/run_error.h"
#include "support/cp932_texts.h"

namespace tavik {
namespace {

TEST(Cp932Encoder, ConvertsWhatCodePage932Holds) {
    const test::Cp932Text cases[] = {
        {"", ""},
        {"MOVWF   RB  ; PORTB or TRISB", "MOVWF   RB  ; PORTB or TRISB"},
        test::kGeneralRamCp932,
        test::kNoSuchInstructionCp932,
        {"; 間違い！", "; \x8a\xd4\x88\xe1\x82\xa2\x81\x49"},
        {"（IND0は?）", "\x81\x69IND0\x82\xcd?\x81\x6a"},
        // Full-width forms that plain SHIFT_JIS refuses.
        {"～－", "\x81\x60\x81\x7c"},
    };
    Cp932Encoder encoder;
    for (const auto& c : cases) {
        std::string out = "kept:";
        encoder.append(c.utf8, out);
        EXPECT_EQ(out, "kept:" + c.cp932) << c.utf8;
    }
}

TEST(Cp932Encoder, RefusesTextsWithoutACp932Form) {
    Cp932Encoder encoder;
    for (const std::string text : {"\xFF\xFE", "emoji \xF0\x9F\x98\x80"}) {
        std::string out = "kept";
        EXPECT_THROW(encoder.append(text, out), RunError) << text;
        // The second text begins with ASCII that converts well, so this also catches an append
        // that writes part of a text before it fails.
        EXPECT_EQ(out, "kept");
    }
    std::string out;
    encoder.append("ー", out);  // usable after a failure
    EXPECT_EQ(out, "\x81\x5b");
}

}  // namespace
}  // namespace tavik
