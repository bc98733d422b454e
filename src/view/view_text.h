// The viewer's few text helpers: hex numbers, UTF-8 text and file names as Qt strings.
#pragma once

#include <string_view>

#include <QString>

#include "common/hex_text.h"
#include "view/view_document.h"

namespace tavik {

/// `value` in upper-case hex, at least `digits` digits ("002D").
inline QString hexText(int value, int digits = 4) {
    return QString::fromStdString(hexDigits(static_cast<unsigned>(value), digits));
}

/// UTF-8 text as a QString.
inline QString fromStd(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

/// Text from a file or from a message naming one: bytes that are not UTF-8 and
/// control characters are spelled out.
inline QString fromBytes(std::string_view text) { return fromStd(printableText(text)); }

/// A path as the viewer shows it: quoted when it holds line ends or bytes that
/// are not UTF-8.
inline QString shownPath(std::string_view path) { return fromStd(printableName(path)); }

}  // namespace tavik
