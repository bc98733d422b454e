// The diagnostic kinds: every kind has its own name, which the README lists
// among the JSON kinds, and a severity that has a name.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "firmware/diagnostic.h"
#include "support/test_files.h"

namespace tavik {
namespace {

TEST(DiagnosticKinds, EachHasItsOwnNameAndTheReadmeListsIt) {
    const std::string readme = test::readFile(std::string(TAVIK_SOURCE_DIR) + "/README.md");
    ASSERT_FALSE(readme.empty());
    std::set<std::string_view> names;
    for (int i = 0; i < static_cast<int>(DiagnosticKind::Count); ++i) {
        const auto kind = static_cast<DiagnosticKind>(i);
        const std::string_view name = kindName(kind);
        EXPECT_TRUE(names.insert(name).second) << name << " names two kinds";
        EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyz-"), std::string_view::npos) << name;
        EXPECT_NE(readme.find("`" + std::string(name) + "`"), std::string::npos) << name << " is not in the README";
        const std::string_view severity = severityName(kindSeverity(kind));
        EXPECT_TRUE(severity == "error" || severity == "warning" || severity == "note") << name;
    }
}

}  // namespace
}  // namespace tavik
