// ByteSink: where a run writes its bytes; StringSink keeps them in memory.
#pragma once

#include <string>
#include <string_view>

namespace tavik {

/// Where a run writes its output bytes.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual void write(std::string_view bytes) = 0;
    void write(char c) { write(std::string_view(&c, 1)); }
};

/// Collects the output in memory (tests, and the disassembler's word list
/// between its two passes).
class StringSink final : public ByteSink {
public:
    void write(std::string_view bytes) override { text.append(bytes); }
    using ByteSink::write;
    std::string text;
};

}  // namespace tavik
