#pragma once
// What a change of the lighting settings writes into the keyboard.
#include "apply/ApplySetting.h"

#include <cstdint>

namespace LightingApply {
// A new mode, game group or key colour: the configuration block and the LED table.
constexpr uint32_t LedChange = ApplyFlag::Configuration | ApplyFlag::Led;
// A new step or percentage: the configuration block only.
constexpr uint32_t SliderChange = ApplyFlag::Configuration;
}  // namespace LightingApply
