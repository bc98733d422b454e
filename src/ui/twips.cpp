// Twips to pixels at the screen's logical DPI.
#include "ui/twips.h"

#include <cmath>

namespace tavik {

int twipsToPixels(int twips, double dotsPerInch) {
    return static_cast<int>(std::lround(twips * dotsPerInch / 1440.0));
}

QRect twipsToPixels(const TwipsRect& rect, double dotsPerInch) {
    return {twipsToPixels(rect.left, dotsPerInch), twipsToPixels(rect.top, dotsPerInch),
            twipsToPixels(rect.width, dotsPerInch), twipsToPixels(rect.height, dotsPerInch)};
}

}  // namespace tavik
