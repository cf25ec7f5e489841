#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tabrinth {

// "[Awful]" to "[Master]"; empty below 0.
std::string_view RatingWord(int value);

// What Bind Wound heals at a value, or what to work a trade skill on; empty
// for every other skill.
std::string SkillHint(std::string_view name, std::int16_t value);

} // namespace tabrinth
