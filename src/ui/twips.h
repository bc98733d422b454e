// Twips to pixels at the screen's logical DPI.
#pragma once

#include <QRect>

namespace tavik {

/// A control's place on a form in twips (1440 to the inch), as the forms are
/// laid out: left, top, width, height relative to the client area.
struct TwipsRect {
    int left;
    int top;
    int width;
    int height;
};

/// Twips to pixels at the given logical resolution (15 twips a pixel at 96 DPI).
int twipsToPixels(int twips, double dotsPerInch);

/// The rectangle in pixels at the given logical resolution.
QRect twipsToPixels(const TwipsRect& rect, double dotsPerInch);

}  // namespace tavik
