// WordListReader: words taken back out of a HexHLo list as the second pass reads them.
#include "disasm/word_list_reader.h"

#include "image/word_text.h"

namespace tavik {

bool WordListReader::next(std::string_view& wordText) {
    std::size_t start = pos_;
    while (pos_ < list_.size()) {
        const char c = list_[pos_++];
        if (isWordListBlank(c)) {
            start = pos_;
        } else if (pos_ - start == 4) {
            wordText = list_.substr(start, 4);
            return true;
        }
    }
    return false;
}

}  // namespace tavik
