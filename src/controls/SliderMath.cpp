/*
 * Converts between a slider's pixel coordinate and its step, either through an explicit table of
 * scale positions or by cutting the track into equal parts, and builds a default table.
 * StepFromPixel and PixelOfStep read the same mapping from opposite ends, and
 * StandardScalePositions yields a table either can take as positions.
 */
#include "controls/SliderMath.h"

#include <algorithm>
#include <cstdlib>

namespace SliderMath {

int StepFromPixel(int x, int extent, int lo, int hi, std::span<const int> positions)
{
    int step = lo;
    if (!positions.empty()) {
        size_t nearest = 0;
        for (size_t i = 1; i < positions.size(); ++i) {
            // The <= lets the later of two equally near positions win; positions 10 and 20 with x
            // 15 pick index 1.
            if (std::abs(x - positions[i]) <= std::abs(x - positions[nearest]))
                nearest = i;
        }
        step = lo + int(nearest);
    } else if (hi > lo && extent > 0) {
        const int range = hi - lo;
        // Example: lo 0, hi 4, extent 100, x 70 gives f 2 and stride 25; x is 5 from 75 but 20
        // from 50, so the step becomes 3.
        const int f = range * x / extent;
        const int stride = extent / range;
        step = lo + f;
        if (std::abs(x - (f + 1) * stride) < std::abs(x - f * stride))
            ++step;
    }
    // Clamping covers x outside the track, and max(lo, hi) keeps clamp's bounds ordered when hi is
    // below lo.
    return std::clamp(step, lo, std::max(lo, hi));
}

int PixelOfStep(int step, int extent, int lo, int hi, std::span<const int> positions)
{
    const int index = step - lo;
    if (!positions.empty())
        return (index >= 0 && size_t(index) < positions.size()) ? positions[size_t(index)] : 0;
    if (hi <= lo)
        return 0;
    // Uses the same integer stride as StepFromPixel, so the pixels left over by the division lie
    // past the last step.
    return (extent / (hi - lo)) * index;
}

std::vector<int> StandardScalePositions(int n)
{
    constexpr int first = 9, last = 171, width = last - first;
    if (n <= 0)
        return {};
    if (n == 1)
        return {first};
    const int gap = width / (n - 1);
    const int remainder = width % (n - 1);
    std::vector<int> positions(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        positions[size_t(i)] = first + i * gap;
    positions[size_t(n - 1)] = last;
    // Example: n 5 gives gap 40 and remainder 2; pass 1 raises indices 1 to 3 and pass 2 raises
    // indices 2 to 3, so 9,49,89,129,171 becomes 9,50,91,131,171.
    for (int pass = 1; pass <= remainder; ++pass) {
        for (int i = pass; i <= n - 2; ++i)
            ++positions[size_t(i)];
    }
    return positions;
}

}  // namespace SliderMath
