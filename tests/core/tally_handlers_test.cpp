/*
 * Checks the handlers that tally kills, deaths, faction changes and fish from log lines, together
 * with the helpers they share. A phrase counts only when options.ClearLog is set and its first
 * occurrence begins in columns 21 to 29, right after the stamp; level changes through HandleLine
 * apply even without Clear Log. Counts and factors are kept as text. AddTally bumps the first row
 * whose name matches exactly, found through TallyIndex, or appends a row with count 1. OnFaction
 * cuts the group name from the message and moves its factor by the code FactionCode gives.
 */
#include "core/line_handlers.h"
#include "core/log_stream.h"
#include "test_support.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace tabrinth {
namespace {

using testing::LogLine;

// A message as the game writes it: after the stamp, in column 28.
std::string At28(std::string_view message) { return LogLine("24 20:00:00", message); }

// Clear Log is on so tallies count, and the given level becomes the first level recorded in new
// tally rows.
RunState Collecting(std::int16_t level = 12) {
    RunState state;
    state.options.ClearLog = true;
    state.Level = level;
    return state;
}

// Every tally handler, in the order the run calls them.
void AllTallyHandlers(std::string_view line, RunState& state) {
    OnKill(line, state);
    OnSlainBy(line, state);
    OnDied(line, state);
    OnFaction(line, state);
    OnFish(line, state);
}

// Each message in the next test adds one row or one fish when it counts, so the sum is 1 when it
// counted and 0 when it did not.
std::size_t Changes(const RunState& state) {
    return state.KillTable.size() + state.DeathTable.size() + state.FactionTable.size() +
           static_cast<std::size_t>(state.FishCount);
}

TEST(TallyHandlers, CountOnlyWithClearLogAndRightAfterTheStamp) {
    const char* messages[] = {
        "You have slain an orc pawn!",
        "You have been slain by an orc pawn!",
        "You died.",
        "Your faction standing with Miners got better.",
        "You caught a fish!",
    };
    for (const char* message : messages) {
        SCOPED_TRACE(message);
        struct Case {
            std::string line;
            bool clearLog;
            bool counts;
        };
        // At28 puts the message at column 28. Twenty leading characters put it at 21 and nineteen
        // at 20, and one or two extra blanks move it to 29 or 30. A tell quoting the phrase never
        // counts.
        const Case cases[] = {
            {At28(message), true, true},
            {At28(message), false, false},
            {std::string(20, 'x') + message, true, true},     // column 21
            {std::string(19, 'x') + message, true, false},    // column 20
            {At28(std::string(" ") + message), true, true},   // column 29
            {At28(std::string("  ") + message), true, false}, // column 30
            {At28(std::string("Rorik tells you, '") + message + "'"), true, false},
        };
        for (const auto& c : cases) {
            RunState state = Collecting();
            state.options.ClearLog = c.clearLog;
            AllTallyHandlers(c.line, state);
            EXPECT_EQ(Changes(state), c.counts ? 1u : 0u) << c.line;
        }
    }
}

// What a line changed in a state that started empty at level 10.
std::string Effect(const RunState& state) {
    std::string effect;
    // Joins the parts with "; "; an empty result means the line changed nothing that is checked.
    auto add = [&](const std::string& part) { effect += (effect.empty() ? "" : "; ") + part; };
    // States here start at level 10, so any other level is a change made by the line.
    if (state.Level != 10)
        add("level " + std::to_string(state.Level));
    for (const auto& row : state.KillTable)
        add("kill " + row.name + " " + row.count);
    for (const auto& row : state.DeathTable)
        add("death " + row.name + " " + row.count);
    for (const auto& row : state.FactionTable)
        add("faction " + row.group + " " + row.factor);
    if (state.FishCount != 0)
        add("fish " + std::to_string(state.FishCount));
    return effect;
}

// Each wording that counts is followed by near misses that must change nothing, both with and
// without Clear Log. The near misses drop the last punctuation or spell a number out.
TEST(GameWordings, EachFormCountsThroughTheRunsDispatchAndItsNearMissDoesNot) {
    const std::pair<const char*, const char*> cases[] = {
        {"You have gained 2 levels! Welcome to level 12!", "level 12"},
        {"You have gained 2 levels! Welcome to level 12", ""},
        {"You have gained 2 levels! Welcome to level twelve!", ""},
        {"You LOST 2 levels! You are now level 8!", "level 8"},
        {"You LOST 2 levels! You are now level 8", ""},
        {"You LOST two levels! You are now level 8!", ""},
        {"You have fallen to your death!", "death Falling 1"},
        {"You have fallen to your death", ""},
        {"You have choked to death, unable to breathe!", "death Drowning 1"},
        {"You have choked to death, unable to breathe", ""},
        {"You have burned to death!", "death Burning 1"},
        {"You have burned to death.", ""},
        {"You have been slain by an unseen hand!", "death Unseen Hand 1"},
        {"You died.", "death General Death 1"},
        {"You died", ""},
        {"Your pet has slain a gnoll!", ""},
        {"You caught something...", "fish 1"},
        {"You caught something..", ""},
        {"You caught, something...", "fish 1"},
        {"Your faction standing with most of the humans of Qeynos has become worse.",
         "faction most of the humans of Qeynos -1"},
        {"Your faction standing with Guards of Qeynos has become better.", "faction Guards of Qeynos 1"},
        // Any other text after a group that can be cut gives a row that
        // moves nothing, as the older wordings do.
        {"Your faction standing with Guards of Qeynos has become better", "faction Guards of Qeynos 0"},
        {"Your faction standing with Guards of Qeynos did not change.", ""},
        {"Your faction standing with Guards of Qeynos did not change", ""},
        {"Your faction standing with Guards who got lost did not change.", ""},
    };
    for (const auto& [message, effect] : cases) {
        for (bool clearLog : {true, false}) {
            RunState state = Collecting(10);
            state.options.ClearLog = clearLog;
            // Goes through HandleLine rather than a single handler, so each wording is checked as
            // the run dispatches it.
            HandleLine(At28(message), state);
            // Only the level follows the log without Clear Log.
            const std::string expected = clearLog || std::string_view(effect).starts_with("level") ? effect : "";
            EXPECT_EQ(Effect(state), expected) << message << (clearLog ? "" : " (Clear Log off)");
        }
    }
}

TEST(TallyHandlers, FirstOccurrenceDecidesEvenWhenALaterOneWouldCount) {
    RunState state = Collecting();
    // The phrase first occurs in column 2, so the one in column 28 is ignored.
    std::string line = "[You have slain a rat!] 20 You have slain a rat!";
    AllTallyHandlers(line, state);
    EXPECT_TRUE(state.KillTable.empty());
}

// NormalizeCreatureName drops the last character, removes a leading lower-case "a " and then "an
// ", and capitalizes the first letter of each blank-separated word; "the" stays. For "an a elf!"
// the "a " test has already passed, only "an " goes, and "A Elf" results.
TEST(NormalizeCreatureName, BuildsTheKey) {
    const std::pair<const char*, const char*> cases[] = {
        {"an orc centurion!", "Orc Centurion"},
        {"a large rat!", "Large Rat"},
        {"Fippy Darkpaw!", "Fippy Darkpaw"},
        {"MiXed cAse!", "MiXed CAse"},   // capitals are kept, never lowered
        {"A large rat!", "A Large Rat"}, // only a lower-case article goes
        {"the undead knight!", "The Undead Knight"},
        {"a an elf!", "Elf"}, // "a " first, then "an "
        {"an a elf!", "A Elf"},
        {"a gnoll's pup!", "Gnoll's Pup"},
        {"a 2nd rat 7!", "2nd Rat 7"},
        {"an orc  pawn!", "Orc  Pawn"}, // further blanks stay
        {"a rat.", "Rat"},              // the last character goes, whatever it is
        {"a rat", "Ra"},
        {"a rat !", "Rat "},
        {"x!", "X"},
        // Nothing usable remains: the message is ignored.
        {"!", ""},
        {"a !", ""},
        {"an !", ""},
        {"", ""},
    };
    for (const auto& [text, name] : cases)
        EXPECT_EQ(NormalizeCreatureName(text), name) << '"' << text << '"';
}

// FactionCode compares the whole remainder of the message with fixed wordings. "got better" and
// "got worse" give "1" and "-1" with or without a final period. The two "could not possibly"
// wordings give "2" and "-2" only with their period. Anything else, even a changed case or a
// trailing blank, gives "0".
TEST(FactionCode, MatchesTheWholeMessageExactly) {
    const std::pair<const char*, const char*> cases[] = {
        {"got better", "1"},
        {"got better.", "1"},
        {"got worse", "-1"},
        {"got worse.", "-1"},
        {"could not possibly get any better.", "2"},
        {"could not possibly get any worse.", "-2"},
        {"could not possibly get any better", "0"},
        {"could not possibly get any worse", "0"},
        {"got better!", "0"},
        {"Got better.", "0"},
        {"got better. ", "0"},
        {"got a lot better.", "0"},
        {"", "0"},
    };
    for (const auto& [message, code] : cases)
        EXPECT_STREQ(FactionCode(message), code) << '"' << message << '"';
}

// The adjusted wording needs exactly one blank, at most one sign, digits and one period. The
// result follows only the sign and whether the digits are all zero, so a number too long for a
// 64-bit integer still gives "1".
TEST(FactionCode, TodaysAdjustedMessageIsOneStepInTheDirectionOfItsSign) {
    const std::pair<const char*, const char*> cases[] = {
        {"has been adjusted by 1.", "1"},
        {"has been adjusted by 25.", "1"},
        {"has been adjusted by 10.", "1"},
        {"has been adjusted by +3.", "1"},
        {"has been adjusted by 99999999999999999999999.", "1"},
        {"has been adjusted by -1.", "-1"},
        {"has been adjusted by -250.", "-1"},
        {"has been adjusted by 0.", "0"},
        {"has been adjusted by -0.", "0"},
        {"has been adjusted by 000.", "0"},
        // Not the message: no step.
        {"has been adjusted by 5", "0"},
        {"has been adjusted by 5..", "0"},
        {"has been adjusted by 5 .", "0"},
        {"has been adjusted by  5.", "0"},
        {"has been adjusted by --5.", "0"},
        {"has been adjusted by five.", "0"},
        {"has been adjusted by .", "0"},
        {"has been adjusted by -.", "0"},
        {"Has been adjusted by 5.", "0"},
        {"has been adjusted to 5.", "0"},
    };
    for (const auto& [message, code] : cases)
        EXPECT_STREQ(FactionCode(message), code) << '"' << message << '"';
}

// A row takes the level as its first level only when the level is above 0; 0 and -1 give
// "Unknown", and later counts never change the first level.
TEST(AddTally, NewRowThenCountsUpKeepingTheFirstLevel) {
    TallyRows table;
    TallyIndex index;
    AddTally(table, index, "Orc Centurion", 12);
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].name, "Orc Centurion");
    EXPECT_EQ(table[0].count, "1");
    EXPECT_EQ(table[0].firstLevel, "12");

    AddTally(table, index, "Orc Centurion", 15);
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].count, "2");
    EXPECT_EQ(table[0].firstLevel, "12");

    AddTally(table, index, "Large Rat", 0);
    AddTally(table, index, "Skeleton", -1);
    AddTally(table, index, "Wisp", 1);
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(table[1].firstLevel, "Unknown");
    EXPECT_EQ(table[2].firstLevel, "Unknown");
    EXPECT_EQ(table[3].firstLevel, "1");
}

TEST(AddTally, FirstExactlyEqualRowCounts) {
    // Loaded from a file: a near-duplicate key and a true duplicate.
    TallyRows table = {{"Orc centurion", "5", "3"}, {"Orc", "abc", "2"}, {"Orc", "7", "4"}, {"Bat", "32767", "1"}};
    TallyIndex index;
    AddTally(table, index, "Orc Centurion", 12);
    AddTally(table, index, "Orc", 12);
    AddTally(table, index, "Bat", 12);
    ASSERT_EQ(table.size(), 5u);
    EXPECT_EQ(table[0].count, "5");
    EXPECT_EQ(table[1].count, "1"); // no number counts as 0
    EXPECT_EQ(table[1].firstLevel, "2");
    // Only the first "Orc" row moves; the duplicate keeps 7.
    EXPECT_EQ(table[2].count, "7");
    // 32767 + 1 gives 32768, so counts are not held in 16 bits.
    EXPECT_EQ(table[3].count, "32768");
    // "Orc centurion" is not an exact match, so the key gets its own row at the end.
    EXPECT_EQ(table[4].name, "Orc Centurion");
    EXPECT_EQ(table[4].count, "1");
}

TEST(TallyHandlers, KillsAndDeathsGoToTheirTables) {
    RunState state = Collecting(12);
    AllTallyHandlers(At28("You have slain a large rat!"), state);
    AllTallyHandlers(At28("You have been slain by an orc centurion!"), state);
    AllTallyHandlers(At28("You died."), state);
    // A creature whose key is "General Death" shares the row of deaths
    // without a named killer.
    AllTallyHandlers(At28("You have been slain by general death!"), state);
    // Nothing after the phrase: ignored.
    AllTallyHandlers(At28("You have slain !"), state);
    AllTallyHandlers(At28("You have been slain by "), state);

    ASSERT_EQ(state.KillTable.size(), 1u);
    EXPECT_EQ(state.KillTable[0].name, "Large Rat");
    EXPECT_EQ(state.KillTable[0].count, "1");
    EXPECT_EQ(state.KillTable[0].firstLevel, "12");
    // "You died." and the creature named "general death" both land in the "General Death" row,
    // hence a count of 2 in a single row.
    ASSERT_EQ(state.DeathTable.size(), 2u);
    EXPECT_EQ(state.DeathTable[0].name, "Orc Centurion");
    EXPECT_EQ(state.DeathTable[0].count, "1");
    EXPECT_EQ(state.DeathTable[1].name, "General Death");
    EXPECT_EQ(state.DeathTable[1].count, "2");
    EXPECT_EQ(state.DeathTable[1].firstLevel, "12");
}

// A "got" or "has become" step adds or subtracts one from an existing factor, while "could not
// possibly" sets it to 1000 or -1000. A factor that holds no number is read as 0. A new group's
// row starts at the code itself. "did not change." or text with no group to cut leaves the table
// alone.
TEST(OnFaction, MovesTheFactor) {
    struct Case {
        FactionRows before;
        const char* message; // after "Your faction standing with "
        FactionRows after;
    };
    const Case cases[] = {
        {{{"Miners", "1000"}}, "Miners got better.", {{"Miners", "1001"}}},
        {{{"Miners", "5"}}, "Miners got worse", {{"Miners", "4"}}},
        {{{"Miners", "5"}}, "Miners could not possibly get any worse.", {{"Miners", "-1000"}}},
        {{{"Miners", "-3"}}, "Miners could not possibly get any better.", {{"Miners", "1000"}}},
        {{{"Miners", "7"}}, "Miners got a lot better.", {{"Miners", "7"}}},
        {{{"Miners", "abc"}}, "Miners got better", {{"Miners", "1"}}},
        {{{"Miners", "5"}}, "Miners has become worse.", {{"Miners", "4"}}},
        {{{"Miners", "1000"}}, "Miners has become better.", {{"Miners", "1001"}}},
        {{{"Miners", "5"}}, "Miners did not change.", {{"Miners", "5"}}},
        // A new group starts with the code itself.
        {{}, "Miners could not possibly get any worse.", {{"Miners", "-2"}}},
        {{}, "Miners could not possibly get any better.", {{"Miners", "2"}}},
        {{}, "Miners got better.", {{"Miners", "1"}}},
        {{}, "Miners got worse.", {{"Miners", "-1"}}},
        {{}, "Miners got a lot better.", {{"Miners", "0"}}},
        // Group names are taken as the log spells them and compared exactly.
        {{{"miners", "3"}}, "Miners got better.", {{"miners", "3"}, {"Miners", "1"}}},
        {{}, "the Kromzek got worse.", {{"the Kromzek", "-1"}}},
        // The group ends at the first " got ", even inside its name, and
        // " could " is looked for only when there is no " got ".
        {{}, "Rogues got Rich got better.", {{"Rogues", "0"}}},
        {{}, "Those who could got better.", {{"Those who could", "1"}}},
        // The first equal row is the one that moves.
        {{{"Miners", "1"}, {"Miners", "9"}}, "Miners got better.", {{"Miners", "2"}, {"Miners", "9"}}},
        // No group can be cut from the line: ignored.
        {{{"Miners", "3"}}, "Miners is steady.", {{"Miners", "3"}}},
    };
    // Each case starts from its own table, so rows appended by one message never carry into the
    // next.
    for (const auto& c : cases) {
        RunState state = Collecting();
        state.FactionTable = c.before;
        OnFaction(At28(std::string("Your faction standing with ") + c.message), state);
        ASSERT_EQ(state.FactionTable.size(), c.after.size()) << c.message;
        for (std::size_t i = 0; i < c.after.size(); ++i) {
            EXPECT_EQ(state.FactionTable[i].group, c.after[i].group) << c.message;
            EXPECT_EQ(state.FactionTable[i].factor, c.after[i].factor) << c.message;
        }
    }
}

// With neither " got " nor " could " in the line, the group ends before the adjusted wording. The
// factor then moves one step in the direction of the sign, a zero leaves it, and a new group
// starts at -1, 0 or 1. Without the final period the group still gets a row, at 0.
TEST(OnFaction, TodaysAdjustedMessageMovesTheFactorByOne) {
    struct Case {
        FactionRows before;
        const char* message; // after "Your faction standing with "
        FactionRows after;
    };
    const Case cases[] = {
        {{{"Miners", "1000"}}, "Miners has been adjusted by 25.", {{"Miners", "1001"}}},
        {{{"Miners", "5"}}, "Miners has been adjusted by -3.", {{"Miners", "4"}}},
        {{{"Miners", "5"}}, "Miners has been adjusted by 0.", {{"Miners", "5"}}},
        {{}, "Miners has been adjusted by -100.", {{"Miners", "-1"}}},
        {{}, "Miners has been adjusted by 7.", {{"Miners", "1"}}},
        {{}, "Miners has been adjusted by 0.", {{"Miners", "0"}}},
        {{}, "Guards of the Gate has been adjusted by 2.", {{"Guards of the Gate", "1"}}},
        // Old and new wordings move the same row.
        {{{"Miners", "5"}}, "Miners has been adjusted by 1.", {{"Miners", "6"}}},
        // " got " and " could " are looked for first, as ever, so a group
        // name holding one of them is cut there.
        {{}, "Those who got lucky has been adjusted by 1.", {{"Those who", "0"}}},
        {{}, "Those who could has been adjusted by 1.", {{"Those who", "0"}}},
        {{}, "Miners has been adjusted by 5", {{"Miners", "0"}}},
    };
    for (const auto& c : cases) {
        RunState state = Collecting();
        state.FactionTable = c.before;
        OnFaction(At28(std::string("Your faction standing with ") + c.message), state);
        ASSERT_EQ(state.FactionTable.size(), c.after.size()) << c.message;
        for (std::size_t i = 0; i < c.after.size(); ++i) {
            EXPECT_EQ(state.FactionTable[i].group, c.after[i].group) << c.message;
            EXPECT_EQ(state.FactionTable[i].factor, c.after[i].factor) << c.message;
        }
    }
}

// A catch counts when "You caught " is followed by some text and a closing "!", or when the line
// holds "You caught, something...". Failure messages, a catch without "!", and an empty catch do
// not count.
TEST(OnFish, TodaysCatchMessages) {
    const std::pair<std::string, bool> cases[] = {
        {At28("You caught a fish!"), true},
        {At28("You caught a Fresh Fish!"), true},
        {At28("You caught Tattered Cloth Sandal!"), true},
        {At28("You caught, something..."), true},
        {At28("You didn't catch anything."), false},
        {At28("Your fishing pole broke!"), false},
        {At28("You lost your bait!"), false},
        {At28("You caught !"), false},
        {At28("You caught a Fresh Fish"), false},
        {At28("You caught"), false},
        // Only right after the stamp: columns 21 to 29.
        {std::string(20, 'x') + "You caught a Fresh Fish!", true},
        {std::string(19, 'x') + "You caught a Fresh Fish!", false},
        {At28(" You caught a Fresh Fish!"), true},
        {At28("  You caught a Fresh Fish!"), false},
        {At28(" You caught, something..."), true},
        {At28("  You caught, something..."), false},
        {At28("Rorik tells you, 'You caught a boot!'"), false},
        // The first "You caught " decides for today's wordings; the old one
        // still counts wherever its own first occurrence stands.
        {"[You caught x] xxxxxxxxxxxxYou caught a boot!", false},
        {"[You caught x] xxxxxxxxxxxxYou caught a fish!", true},
    };
    // Each line runs twice: once with Clear Log on, then on a default RunState, which must count
    // nothing.
    for (const auto& [line, counts] : cases) {
        RunState state = Collecting();
        OnFish(line, state);
        EXPECT_EQ(state.FishCount, counts ? 1 : 0) << line;
        state = RunState();
        OnFish(line, state); // Clear Log off
        EXPECT_EQ(state.FishCount, 0) << line;
    }
}

// FishCount passes 32767 freely and stops at the largest 32-bit int instead of wrapping.
TEST(OnFish, CountsEachFishAndStopsAtTheLargestCount) {
    RunState state = Collecting();
    state.FishCount = 32767;
    OnFish(At28("You caught a fish!"), state);
    OnFish(At28("You caught a fish!"), state);
    EXPECT_EQ(state.FishCount, 32769);

    state.FishCount = std::numeric_limits<std::int32_t>::max() - 1;
    OnFish(At28("You caught a fish!"), state);
    EXPECT_EQ(state.FishCount, std::numeric_limits<std::int32_t>::max());
    OnFish(At28("You caught a fish!"), state);
    EXPECT_EQ(state.FishCount, std::numeric_limits<std::int32_t>::max());
}

// Kill counts and faction factors, kept as text, stop at fifteen nines in either direction. A step
// back from the limit still applies, and a value already past it is left as written.
TEST(TallyHandlers, CountsStopAtTheLargestThatPrintsInDigits) {
    struct Case {
        const char* before;
        const char* message; // at column 28
        const char* after;
    };
    const Case cases[] = {
        {"999999999999998", "You have slain a rat!", "999999999999999"},
        {"999999999999999", "You have slain a rat!", "999999999999999"},
        {"1E+20", "You have slain a rat!", "1E+20"}, // put past the limit by hand: left alone
        {"999999999999999", "Your faction standing with Rat got better.", "999999999999999"},
        {"999999999999999", "Your faction standing with Rat got worse.", "999999999999998"},
        {"-999999999999999", "Your faction standing with Rat got worse.", "-999999999999999"},
        {"-999999999999999", "Your faction standing with Rat has been adjusted by 3.", "-999999999999998"},
    };
    for (const auto& c : cases) {
        RunState state = Collecting();
        // Both tables hold a "Rat" row with the same starting text, so whichever handler answers
        // the message finds a row to move.
        state.KillTable = {{"Rat", c.before, "1"}};
        state.FactionTable = {{"Rat", c.before}};
        AllTallyHandlers(At28(c.message), state);
        // Only the table the message speaks to is checked: kill lines read the count and faction
        // lines the factor.
        const bool kill = std::string_view(c.message).starts_with("You have slain");
        EXPECT_EQ(kill ? state.KillTable[0].count : state.FactionTable[0].factor, c.after)
            << c.before << " " << c.message;
    }
}

} // namespace
} // namespace tabrinth
