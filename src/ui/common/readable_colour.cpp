#include "ui/common/readable_colour.h"

#include <algorithm>
#include <cmath>

namespace pokori {

namespace {

double luminance(const QColor &c)
{
    const auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableRed(const QColor &background)
{
    constexpr double Wanted = 4.5;
    // Walk the lightness of a pure red away from the background's until it
    // reads; black or white at the very end always do better than any red.
    const bool darkBackground = luminance(background) < 0.18;
    for (int step = 0; step <= 100; ++step) {
        const double lightness = darkBackground ? 0.5 + step * 0.005 : 0.5 - step * 0.005;
        const QColor red = QColor::fromHslF(0.0f, 1.0f, float(lightness));
        if (contrastRatio(red, background) >= Wanted)
            return red;
    }
    return darkBackground ? QColor(Qt::white) : QColor(Qt::black);
}

} // namespace pokori
