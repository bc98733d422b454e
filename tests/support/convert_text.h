#pragma once

#include <string>
#include <string_view>

#include "common/byte_sink.h"
#include "common/byte_source.h"
#include "common/run_error.h"

namespace tavik::test {

/// What a stream converter writes for `text`, read as the file "list.obj".
inline std::string convertText(void (*convert)(ByteSource&, ByteSink&), std::string_view text) {
    ByteSource input = ByteSource::fromText(text, "list.obj");
    StringSink output;
    convert(input, output);
    return output.text;
}

/// The message ("PATH: action ...") of the RunError that `job` throws, or
/// "no error" when it throws none.
template <typename Job>
std::string runErrorOf(Job&& job) {
    try {
        job();
    } catch (const RunError& error) {
        return error.what();
    }
    return "no error";
}

}  // namespace tavik::test
