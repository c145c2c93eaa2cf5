#pragma once
// Pixel <-> step arithmetic of the skinned sliders, free of any window.
#include <span>
#include <vector>

namespace SliderMath {
// The step for a coordinate x along a track of the given extent, range lo..hi. With scale
// positions the nearest position wins (the later one on a tie); without them the track is cut
// into hi - lo equal parts. Always within lo..hi.
int StepFromPixel(int x, int extent, int lo, int hi, std::span<const int> positions);
// The pixel position of a step: its scale position when there is one, else its share of the extent.
int PixelOfStep(int step, int extent, int lo, int hi, std::span<const int> positions);
// n positions spread from 9 to 171, the remainder of the division handed out from the middle.
std::vector<int> StandardScalePositions(int n);
}
