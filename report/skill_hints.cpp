/*
 * Looks up two kinds of text for a sheet's skill lines. One is a bracketed rating word chosen by
 * value band. The other is a hint naming what a trade skill is worked on at its value, or how much
 * Bind Wound heals. Both come from fixed tables scanned in order: kRatings from the highest band
 * down, and kHints grouped by skill with inclusive value ranges.
 */
#include "report/skill_hints.h"

#include "text/numbers.h"

#include <array>
#include <cmath>

namespace tabrinth {
namespace {

// lowest is the smallest value the band covers; the band runs up to one below the next higher
// band's lowest.
struct Rating {
    int lowest;
    std::string_view text;
};

// Highest band first: the first band whose lowest value is reached.
constexpr std::array<Rating, 10> kRatings{{
    {101, "[Master]"},
    {91, "[Excellent]"},
    {81, "[Very Good]"},
    {71, "[Good]"},
    {51, "[Average]"},
    {41, "[Below Average]"},
    {31, "[Bad]"},
    {21, "[Very Bad]"},
    {11, "[Feeble]"},
    {0, "[Awful]"},
}};

// A value band of one skill; from and to are both inclusive.
struct HintRange {
    std::string_view skill;
    int from;
    int to;
    std::string_view hint;
};

// "(Large Clay Jar" has no closing bracket: that is how the sheet has always
// printed it.
constexpr std::array<HintRange, 73> kHints{{
    {"Baking", 1, 19, "(Edible Goo)"},
    {"Baking", 20, 46, "(Steaks)"},
    {"Baking", 47, 59, "(Beer Braised)"},
    {"Baking", 60, 81, "(Fish Fillets)"},
    {"Baking", 82, 101, "(Cookies)"},
    {"Baking", 102, 134, "(Fish Rolls)"},
    {"Baking", 135, 141, "(Meat Pie)"},
    {"Blacksmithing", 1, 20, "(Metal Bits)"},
    {"Blacksmithing", 21, 40, "(Field Arrowheads)"},
    {"Blacksmithing", 41, 67, "(Lantern)"},
    {"Blacksmithing", 68, 114, "(Skewers)"},
    {"Blacksmithing", 115, 134, "(Banded Pieces)"},
    {"Blacksmithing", 135, 174, "(Banded Tunic)"},
    {"Blacksmithing", 175, 199, "(Ornate Chain)"},
    {"Blacksmithing", 200, 249, "(Fine Plate)"},
    {"Brewing", 1, 20, "(Bog Juice)"},
    {"Brewing", 21, 30, "(Short Beer)"},
    {"Brewing", 31, 50, "(Short Ale)"},
    {"Brewing", 51, 67, "(Ale)"},
    {"Brewing", 68, 101, "(Gnomish Spirits)"},
    {"Brewing", 102, 134, "(Ol'Tu Jim Etc)"},
    {"Brewing", 135, 167, "(Ginesh)"},
    {"Fletching", 1, 15, "(Base Components)"},
    {"Fletching", 16, 35, "(Medium Nock)"},
    {"Fletching", 36, 45, "(Parabolic Fletch)"},
    {"Fletching", 46, 55, "(Small Nock)"},
    {"Fletching", 56, 67, "(Bone Shaft)"},
    {"Fletching", 68, 81, "(Shield Fletch)"},
    {"Fletching", 82, 101, "(Hooked Point)"},
    {"Fletching", 102, 121, "(Wood Vane)"},
    {"Fletching", 122, 134, "(Ceramic Shaft)"},
    {"Fletching", 135, 161, "(Bone Vane)"},
    {"Fletching", 162, 181, "(Silver Tip)"},
    {"Fletching", 182, 249, "(Ceramic Vane)"},
    {"Jewelry Making", 1, 25, "(Bloodstone/Silver)"},
    {"Jewelry Making", 26, 34, "(Amber/Silver)"},
    {"Jewelry Making", 35, 47, "(Emerald/Silver)"},
    {"Jewelry Making", 48, 73, "(Malachite/Electrum)"},
    {"Jewelry Making", 74, 86, "(Bloodstone/Electrum)"},
    {"Jewelry Making", 87, 107, "(Pearl/Electrum)"},
    {"Jewelry Making", 108, 123, "(Ruby/Electrum)"},
    {"Jewelry Making", 124, 145, "(Malachite/Gold)"},
    {"Jewelry Making", 146, 163, "(Jasper/Gold)"},
    {"Jewelry Making", 164, 184, "(Peridot/Gold)"},
    {"Jewelry Making", 185, 198, "(Star Ruby/Gold)"},
    {"Jewelry Making", 199, 249, "(Platinum)"},
    {"Pottery", 1, 25, "(Clay Conversion)"},
    {"Pottery", 26, 40, "(Large Clay Jar"},
    {"Pottery", 41, 101, "(Small Bowl)"},
    {"Pottery", 102, 147, "(Poison Vial)"},
    {"Pottery", 148, 167, "(Lined Poison Vial)"},
    {"Pottery", 168, 187, "(Sealed Poison Vial)"},
    {"Tailoring", 1, 14, "(Silk Thread)"},
    {"Tailoring", 15, 23, "(Silk Bandages)"},
    {"Tailoring", 24, 35, "(Raw Silk Armor)"},
    {"Tailoring", 36, 54, "(Studded Leather)"},
    {"Tailoring", 55, 81, "(Cured Silk)"},
    {"Tailoring", 82, 107, "(Reinforced Leather)"},
    {"Tailoring", 108, 114, "(Quiver)"},
    {"Tinkering", 1, 49, "(Base Tinkering)"},
    {"Tinkering", 50, 67, "(Flameless Lantern)"},
    {"Tinkering", 68, 74, "(Standard Bow Cam)"},
    {"Tinkering", 75, 101, "(Stalking Probes)"},
    {"Tinkering", 102, 121, "(Powered Gloves)"},
    {"Tinkering", 122, 147, "(Aqualung)"},
    {"Tinkering", 148, 177, "(Rebreather)"},
    {"Apply Poison", 1, 23, "(Asp Poison)"},
    {"Alchemy", 1, 21, "(Lesser)"},
    {"Alchemy", 22, 31, "(Minor)"},
    {"Alchemy", 32, 56, "(Kithor's Disease Treatment)"},
    {"Alchemy", 57, 69, "(Ant's Potion)"},
    {"Alchemy", 70, 85, "(Regular)"},
    {"Alchemy", 86, 95, "(Greater)"},
}};

} // namespace

// The first band whose lowest the value reaches wins: 91 is "[Excellent]", 90 is "[Very Good]",
// and 60 is "[Average]" because no band starts between 51 and 71. Anything from 101 up is
// "[Master]". The last band starts at 0, so only a negative value falls through to the empty
// result.
std::string_view RatingWord(int value) {
    for (const auto& rating : kRatings)
        if (value >= rating.lowest)
            return rating.text;
    return {};
}

std::string SkillHint(std::string_view name, std::int16_t value) {
    // Bind Wound heals a quarter of the value, rounded down: 30 gives 7.
    if (name == "Bind Wound")
        return "(Heals" + StrText(std::floor(value / 4.0)) + " HP)";
    // Set as soon as any row names the skill. A trade skill whose value lies outside all its
    // bands, such as Baking at 0 or 200, then gets "(Unknown)" instead of nothing.
    bool tradeSkill = false;
    // Every row of the table is checked, not just the skill's own block, and the first of the
    // skill's bands that contains the value is returned.
    for (const auto& range : kHints) {
        if (range.skill != name)
            continue;
        tradeSkill = true;
        if (value >= range.from && value <= range.to)
            return std::string(range.hint);
    }
    // A skill with no rows in the table gets an empty hint.
    return tradeSkill ? "(Unknown)" : std::string();
}

} // namespace tabrinth
