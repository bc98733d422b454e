// ListingSink: the listing file's bytes, input bytes as they came and the program's texts encoded.
#include "disasm/listing_sink.h"

namespace tavik {

void ListingSink::endLine() {
    line_.append("\r\n");
    out_.write(line_);
    line_.clear();
}

}  // namespace tavik
