// jsonQuoted: JSON strings that stay valid whatever bytes a file name holds.
#include <string>

#include <gtest/gtest.h>

#include "common/json_text.h"
#include "common/run_error.h"

namespace tavik {
namespace {

TEST(JsonQuoted, EscapesWhatJsonCannotCarryAndKeepsValidUtf8) {
    const struct {
        std::string text;
        std::string json;
        bool plain;
    } cases[] = {
        {"fw.hex", R"("fw.hex")", true},
        {"a\"b\\c", R"("a\"b\\c")", false},
        {"a\nb\x7F", R"("a\u000ab\u007f")", false},
        {"\xC3\xA9t\xC3\xA9.hex", "\"\xC3\xA9t\xC3\xA9.hex\"", true},              // é: kept
        {"\xE6\x97\xA5\xF0\x9F\x98\x80", "\"\xE6\x97\xA5\xF0\x9F\x98\x80\"", true},  // three and four bytes
        {"\xE9t\xE9.hex", R"("\udce9t\udce9.hex")", false},                           // Latin-1
        {"\xFF\xFE", R"("\udcff\udcfe")", false},
        {"\xC0\xAF", R"("\udcc0\udcaf")", false},                  // an overlong '/'
        {"\xED\xA0\x80", R"("\udced\udca0\udc80")", false},        // a surrogate written in UTF-8
        {"\xF4\x90\x80\x80", R"("\udcf4\udc90\udc80\udc80")", false},  // beyond U+10FFFF
        {"x\xE6\x97", R"("x\udce6\udc97")", false},                // cut short at the end
        {"\xE6\x97x", R"("\udce6\udc97x")", false},                // cut short by an ASCII byte
        {"\x80", R"("\udc80")", false},                            // a stray continuation byte
    };
    for (const auto& c : cases) {
        EXPECT_EQ(jsonQuoted(c.text), c.json) << c.json;
        EXPECT_EQ(jsonPlain(c.text), c.plain) << c.json;
    }
}

TEST(QuotedName, ControlCharactersCannotForgeALine) {
    EXPECT_EQ(quotedName("fw.hex"), "fw.hex");
    EXPECT_EQ(quotedName("a\nb.hex:1:1: error: forged"), "'a'$'\\n''b.hex:1:1: error: forged'");
    EXPECT_EQ(quotedName("it's\t"), "'it'\\''s'$'\\t'");
    EXPECT_EQ(quotedName("\xE9t\xE9"), "\xE9t\xE9");  // not UTF-8, but no control character: as it is
}

}  // namespace
}  // namespace tavik
