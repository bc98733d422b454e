// Cp932Encoder: UTF-8 to code page 932 through the C library's iconv.
#include "common/cp932_encoder.h"

#include <cerrno>

#include "common/run_error.h"

namespace tavik {

namespace {

// Converts each text on its own, through one iconv descriptor opened in the constructor and reused
// by append(). ASCII skips the converter, since its bytes are the same in both encodings.
const char* const kCharset = "CP932";

bool isAscii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

}  // namespace

Cp932Encoder::Cp932Encoder() : converter_(::iconv_open(kCharset, "UTF-8")) {
    // iconv_open reports failure as -1 cast to the handle type, not as null.
    if (converter_ == reinterpret_cast<iconv_t>(-1)) {
        throw RunError::fromErrno(kCharset, "cannot open the text converter", errno);
    }
}

Cp932Encoder::~Cp932Encoder() { ::iconv_close(converter_); }

void Cp932Encoder::append(std::string_view utf8, std::string& out) {
    if (isAscii(utf8)) {
        out.append(utf8);
        return;
    }
    // A CP932 character never takes more bytes than its UTF-8 form.
    std::string cp932(utf8.size(), '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* to = cp932.data();
    std::size_t toLeft = cp932.size();
    ::iconv(converter_, nullptr, nullptr, nullptr, nullptr);
    if (::iconv(converter_, &in, &inLeft, &to, &toLeft) == static_cast<std::size_t>(-1)) {
        // Saved first, because building the message may allocate and change errno.
        const int error = errno;
        throw RunError::fromErrno(kCharset, "cannot convert \"" + std::string(utf8) + "\"", error);
    }
    // iconv has moved `to` past the last byte written: "aあ" is 4 bytes in UTF-8 and 3 here, so the
    // spare byte is left off.
    out.append(cp932.data(), static_cast<std::size_t>(to - cp932.data()));
}

}  // namespace tavik
