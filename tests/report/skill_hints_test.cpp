/*
 * Pins the two lookups from skill_hints: RatingWord turns a value into a bracketed word on a fixed
 * scale, and SkillHint turns an exact skill name and a value into a parenthesized hint. A table
 * test for each checks both sides of every bound. A sweep over each trade skill checks that its
 * hints run without a gap from 1 up to the top value and that the next value gives (Unknown).
 */
#include "report/skill_hints.h"

#include <gtest/gtest.h>
#include <string>

namespace tabrinth {
namespace {

// Each band is tested at both ends, so moving any bound by one fails a case; negatives give an
// empty word, and every value above 100 is Master up to the int16 limit.
TEST(RatingWord, FollowsTheScaleAtEveryBound) {
    const std::pair<int, const char*> cases[] = {
        {-32768, ""},
        {-1, ""},
        {0, "[Awful]"},
        {10, "[Awful]"},
        {11, "[Feeble]"},
        {20, "[Feeble]"},
        {21, "[Very Bad]"},
        {30, "[Very Bad]"},
        {31, "[Bad]"},
        {40, "[Bad]"},
        {41, "[Below Average]"},
        {50, "[Below Average]"},
        {51, "[Average]"},
        {70, "[Average]"},
        {71, "[Good]"},
        {80, "[Good]"},
        {81, "[Very Good]"},
        {90, "[Very Good]"},
        {91, "[Excellent]"},
        {100, "[Excellent]"},
        {101, "[Master]"},
        {32767, "[Master]"},
    };
    for (const auto& [value, word] : cases)
        EXPECT_EQ(RatingWord(value), word) << "value " << value;
}

// The value is an int so the table reads plainly; it is narrowed to int16 at the call.
struct HintCase {
    const char* name;
    int value;
    const char* hint;
};

// Worked for Bind Wound: 7 / 4 = 1.75 gives 1, 203 / 4 = 50.75 gives 50, and -5 / 4 = -1.25 gives
// -2. For the trade skills, 0 and negatives give (Unknown), and so does the value one past the top
// of the last range, such as Baking at 142.
TEST(SkillHint, GivesTheRangeThatHoldsTheValue) {
    const HintCase cases[] = {
        // Bind Wound heals a quarter of the value, floored; the sign position
        // of the number is the blank after "(Heals".
        {"Bind Wound", 100, "(Heals 25 HP)"},
        {"Bind Wound", 7, "(Heals 1 HP)"},
        {"Bind Wound", 3, "(Heals 0 HP)"},
        {"Bind Wound", 203, "(Heals 50 HP)"},
        {"Bind Wound", -5, "(Heals-2 HP)"},
        {"Bind Wound", 0, "(Heals 0 HP)"},

        {"Baking", 0, "(Unknown)"},
        {"Baking", 1, "(Edible Goo)"},
        {"Baking", 19, "(Edible Goo)"},
        {"Baking", 20, "(Steaks)"},
        {"Baking", 141, "(Meat Pie)"},
        {"Baking", 142, "(Unknown)"},
        {"Baking", -1, "(Unknown)"},
        {"Blacksmithing", 1, "(Metal Bits)"},
        {"Blacksmithing", 20, "(Metal Bits)"},
        {"Blacksmithing", 21, "(Field Arrowheads)"},
        {"Blacksmithing", 249, "(Fine Plate)"},
        {"Blacksmithing", 250, "(Unknown)"},
        {"Brewing", 101, "(Gnomish Spirits)"},
        {"Brewing", 102, "(Ol'Tu Jim Etc)"},
        {"Brewing", 167, "(Ginesh)"},
        {"Brewing", 168, "(Unknown)"},
        {"Fletching", 1, "(Base Components)"},
        {"Fletching", 181, "(Silver Tip)"},
        {"Fletching", 182, "(Ceramic Vane)"},
        {"Fletching", 249, "(Ceramic Vane)"},
        {"Fletching", 250, "(Unknown)"},
        {"Jewelry Making", 25, "(Bloodstone/Silver)"},
        {"Jewelry Making", 26, "(Amber/Silver)"},
        {"Jewelry Making", 198, "(Star Ruby/Gold)"},
        {"Jewelry Making", 199, "(Platinum)"},
        {"Jewelry Making", 250, "(Unknown)"},
        // The closing bracket is missing in the system's own text.
        {"Pottery", 25, "(Clay Conversion)"},
        {"Pottery", 26, "(Large Clay Jar"},
        {"Pottery", 40, "(Large Clay Jar"},
        {"Pottery", 41, "(Small Bowl)"},
        {"Pottery", 187, "(Sealed Poison Vial)"},
        {"Pottery", 188, "(Unknown)"},
        {"Tailoring", 14, "(Silk Thread)"},
        {"Tailoring", 15, "(Silk Bandages)"},
        {"Tailoring", 114, "(Quiver)"},
        {"Tailoring", 115, "(Unknown)"},
        {"Tinkering", 49, "(Base Tinkering)"},
        {"Tinkering", 50, "(Flameless Lantern)"},
        {"Tinkering", 177, "(Rebreather)"},
        {"Tinkering", 178, "(Unknown)"},
        {"Apply Poison", 0, "(Unknown)"},
        {"Apply Poison", 1, "(Asp Poison)"},
        {"Apply Poison", 23, "(Asp Poison)"},
        {"Apply Poison", 24, "(Unknown)"},
        {"Alchemy", 31, "(Minor)"},
        {"Alchemy", 32, "(Kithor's Disease Treatment)"},
        {"Alchemy", 95, "(Greater)"},
        {"Alchemy", 96, "(Unknown)"},
        {"Alchemy", 32767, "(Unknown)"},

        // Names compare exactly; anything else has no hint.
        {"baking", 50, ""},
        {"Bind wound", 100, ""},
        {"Baking ", 50, ""},
        {"Sense Heading", 100, ""},
        {"", 100, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SkillHint(c.name, static_cast<std::int16_t>(c.value)), c.hint) << c.name << " at " << c.value;
}

// Walks every value of each trade skill: the ranges leave no gap below the
// top value, and the hint changes exactly as often as the skill has ranges.
TEST(SkillHint, RangesCoverEachTradeSkillWithoutGaps) {
    // top is the highest value with a known hint, and ranges is the number of runs of equal hints
    // from 1 to top.
    struct Skill {
        const char* name;
        int top;
        int ranges;
    };
    const Skill skills[] = {
        {"Baking", 141, 7},          {"Blacksmithing", 249, 8}, {"Brewing", 167, 7},   {"Fletching", 249, 12},
        {"Jewelry Making", 249, 12}, {"Pottery", 187, 6},       {"Tailoring", 114, 7}, {"Tinkering", 177, 7},
        {"Apply Poison", 23, 1},     {"Alchemy", 95, 6},
    };
    int allRanges = 0;
    for (const auto& skill : skills) {
        SCOPED_TRACE(skill.name);
        int ranges = 0;
        std::string previous;
        // Starts at 1 because 0 gives (Unknown), as the table test shows for Baking and Apply
        // Poison.
        for (int value = 1; value <= skill.top; ++value) {
            std::string hint = SkillHint(skill.name, static_cast<std::int16_t>(value));
            ASSERT_FALSE(hint.empty()) << value;
            ASSERT_NE(hint, "(Unknown)") << value;
            // A run is counted on every change of hint, so previous starting empty makes value 1
            // open the first run, and a hint that came back after a different one would be counted
            // again.
            if (hint != previous)
                ++ranges;
            previous = hint;
        }
        EXPECT_EQ(ranges, skill.ranges);
        // One past the top must fall outside every range.
        EXPECT_EQ(SkillHint(skill.name, static_cast<std::int16_t>(skill.top + 1)), "(Unknown)");
        allRanges += ranges;
    }
    // The per-skill counts 7, 8, 7, 12, 12, 6, 7, 7, 1 and 6 sum to 73.
    EXPECT_EQ(allRanges, 73);
}

} // namespace
} // namespace tabrinth
