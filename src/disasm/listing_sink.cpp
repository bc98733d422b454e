#include "disasm/listing_sink.h"

namespace tavik {

void ListingSink::endLine() {
    line_.append("\r\n");
    out_.write(line_);
    line_.clear();
}

}  // namespace tavik
