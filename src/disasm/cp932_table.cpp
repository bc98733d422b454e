// appendCp932: a listing text in code page 932, looked up in the built table.
#include "disasm/cp932_table.h"

#include <algorithm>

#include "common/run_error.h"

namespace tavik {

void appendCp932(std::string_view utf8, std::string& out) {
    if (isAscii(utf8)) {
        out.append(utf8);
        return;
    }
    const std::span<const Cp932Entry> table = cp932Table();
    const auto found = std::ranges::lower_bound(table, utf8, cp932Before, &Cp932Entry::utf8);
    if (found == table.end() || found->utf8 != utf8) {
        throw RunError::content("CP932", "no Shift_JIS form was built for \"" + std::string(utf8) + "\"");
    }
    out.append(found->cp932);
}

}  // namespace tavik
