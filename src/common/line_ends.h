// Where lines end in a text read byte by byte: at LF, CR LF or a lone CR.
#pragma once

namespace tavik {

/// What one byte of a text is to the lines.
enum class LineByte {
    Text,         // part of a line
    End,          // ends a line (LF, or the CR of CR LF or of a lone CR)
    RestOfCrLf,   // the LF after a CR: its line has ended already
};

/// Reads the line ends of a text fed to it byte by byte, in order: a line
/// ends at LF, CR LF or a lone CR, and CR LF is one line end.
class LineEnds {
public:
    constexpr LineByte take(char c) {
        const bool afterCr = afterCr_;
        afterCr_ = c == '\r';
        if (c == '\r') return LineByte::End;
        if (c == '\n') return afterCr ? LineByte::RestOfCrLf : LineByte::End;
        return LineByte::Text;
    }

private:
    bool afterCr_ = false;
};

}  // namespace tavik
