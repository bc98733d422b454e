#pragma once

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "support/test_files.h"

namespace tavik::test {

/// The character set of a golden file's lines, for showing a difference.
enum class GoldenText { Utf8, Cp932 };

/// A line of CP932 bytes as UTF-8; bytes that do not convert show as \xNN.
inline std::string cp932ForDisplay(std::string_view bytes) {
    iconv_t converter = ::iconv_open("UTF-8", "CP932");
    std::string shown;
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char buffer[256];
        char* out = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t done = ::iconv(converter, &in, &inLeft, &out, &outLeft);
        shown.append(buffer, static_cast<std::size_t>(out - buffer));
        if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(*in));
            shown += escaped;
            ++in;
            --inLeft;
        }
    }
    ::iconv_close(converter);
    return shown;
}

/// Compares `actual` byte for byte with the file `name` under tests/golden.
/// A mismatch reports the first line that differs. With the environment
/// variable TAVIK_UPDATE_GOLDEN set, the file is rewritten instead, for review
/// with git diff.
inline void expectGolden(const std::string& actual, const std::string& name, GoldenText text) {
    const std::string path = std::string(TAVIK_TEST_GOLDEN) + "/" + name;
    if (std::getenv("TAVIK_UPDATE_GOLDEN") != nullptr) {
        writeFile(path, actual);
        return;
    }
    const std::string expected = readFile(path);
    if (actual == expected) return;

    const auto show = [text](std::string_view line) {
        return text == GoldenText::Cp932 ? cp932ForDisplay(line) : std::string(line);
    };
    std::size_t start = 0;
    int line = 1;
    for (;;) {
        const std::size_t expectedEnd = std::min(expected.find('\n', start), expected.size());
        const std::size_t actualEnd = std::min(actual.find('\n', start), actual.size());
        const std::string_view e = std::string_view(expected).substr(start, expectedEnd - start);
        const std::string_view a = std::string_view(actual).substr(std::min(start, actual.size()),
                                                                   actualEnd - std::min(start, actual.size()));
        if (e != a || expectedEnd != actualEnd || expectedEnd >= expected.size()) {
            ADD_FAILURE() << name << " differs first on line " << line << " (" << expected.size() << " bytes expected, "
                          << actual.size() << " made; TAVIK_UPDATE_GOLDEN=1 rewrites it)\n"
                          << "  expected: " << show(e) << "\n"
                          << "  made:     " << show(a);
            return;
        }
        start = expectedEnd + 1;
        ++line;
    }
}

}  // namespace tavik::test
