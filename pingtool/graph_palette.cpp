/*
 * Chooses the colours of the addresses once, on first use, and hands them out by index. A grid of
 * HSV colours is turned into RGB, and a greedy search takes one after another by its distance in
 * L*a*b*, which ColourDistance measures through ToLab. The order of the palette matters: a short
 * list of addresses uses its start, where the colours were picked with the fewest rivals.
 */
#include "pingtool/graph_palette.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace pingtool {
namespace {

// Takes the hue in degrees below 360, the other two from 0 to 1. The sextant of the hue decides
// which channel gets the full chroma and which the partial x; m then lifts all three to the asked
// value. Hue 120, saturation 1, value 0.65: chroma 0.65, h 2, x 0, m 0, which gives (0, 166, 0).
Rgb FromHsv(double hue, double saturation, double value) {
    const double chroma = value * saturation;
    const double h = hue / 60;
    const double x = chroma * (1 - std::fabs(std::fmod(h, 2) - 1));
    double r = 0, g = 0, b = 0;
    if (h < 1)
        r = chroma, g = x;
    else if (h < 2)
        r = x, g = chroma;
    else if (h < 3)
        g = chroma, b = x;
    else if (h < 4)
        g = x, b = chroma;
    else if (h < 5)
        r = x, b = chroma;
    else
        r = chroma, b = x;
    const double m = value - chroma;
    auto byte = [m](double c) {
        return static_cast<uint8_t>(std::lround((c + m) * 255));
    };
    return {byte(r), byte(g), byte(b)};
}

// Undoes the sRGB curve, goes to XYZ and divides by the D65 white point, so white comes out at L
// 100 with a and b near 0. The matrix holds for linear light, hence the curve has to go first.
std::array<double, 3> ToLab(Rgb colour) {
    auto linear = [](uint8_t c) {
        const double s = c / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    const double r = linear(colour.red), g = linear(colour.green), b = linear(colour.blue);
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    auto f = [](double t) {
        return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116;
    };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// Each colour is the one of a grid of hues (clear of red), saturations and values that lies
// farthest from every colour taken before it, the loss colour and the white background
// included; so each first n colours are as far apart as this simple choice makes them.
const std::vector<Rgb>& Palette() {
    static const std::vector<Rgb> palette = [] {
        std::vector<Rgb> candidates;
        for (int hue = 20; hue <= 340; hue += 10)
            for (double saturation : {0.45, 0.75, 1.0})
                for (double value : {0.45, 0.65, 0.85})
                    candidates.push_back(FromHsv(hue, saturation, value));
        // Holds for each candidate the distance to the closest colour taken so far. A new choice
        // can only lower it, so comparing with that one colour is enough, and the chosen candidate
        // itself drops to 0 and is not taken again. The grid has 33 x 3 x 3 = 297 candidates, well
        // above the 42 wanted.
        std::vector<double> nearest(candidates.size());
        for (size_t i = 0; i < candidates.size(); ++i)
            nearest[i] = std::min(ColourDistance(candidates[i], kLossColour),
                                  ColourDistance(candidates[i], Rgb{255, 255, 255}));
        std::vector<Rgb> chosen;
        while (chosen.size() < kDistinctColours) {
            const size_t best = static_cast<size_t>(
                std::max_element(nearest.begin(), nearest.end()) - nearest.begin());
            chosen.push_back(candidates[best]);
            for (size_t i = 0; i < candidates.size(); ++i)
                nearest[i] = std::min(nearest[i], ColourDistance(candidates[i], chosen.back()));
        }
        return chosen;
    }();
    return palette;
}

} // namespace

Rgb AddressColour(size_t index) {
    // Index 42 gets the colour of index 0 again.
    return Palette()[index % kDistinctColours];
}

double ColourDistance(Rgb a, Rgb b) {
    const auto la = ToLab(a), lb = ToLab(b);
    return std::hypot(la[0] - lb[0], la[1] - lb[1], la[2] - lb[2]);
}

} // namespace pingtool
