#pragma once

#include "core/run_state.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace tabrinth {

// Each handler looks at one complete log line and, when its message stands
// right after the stamp, changes the run state. The run calls them in a fixed
// order for every line.

// The phrases the handlers look for. A handler acts only on a line where its
// phrase starts in columns 21 to 29, right after the stamp, so the run may
// skip the handlers whose phrase does not stand there.
namespace phrases {
inline constexpr std::string_view kLogin = "Welcome to EverQuest!";
inline constexpr std::string_view kSlain = "You have slain ";
inline constexpr std::string_view kSlainBy = "You have been slain by ";
inline constexpr std::string_view kDied = "You died.";
// Deaths the game tells by their cause, each counted in a row of its own.
inline constexpr std::string_view kFell = "You have fallen to your death!";
inline constexpr std::string_view kDrowned = "You have choked to death, unable to breathe!";
inline constexpr std::string_view kBurned = "You have burned to death!";
inline constexpr std::string_view kFaction = "Your faction standing with ";
inline constexpr std::string_view kSkillUp = "You have become better at ";
inline constexpr std::string_view kEntered = "You have entered ";
inline constexpr std::string_view kRaise = "You raise a level! Welcome to level ";
inline constexpr std::string_view kGained = "You have gained a level! Welcome to level ";
inline constexpr std::string_view kLost = "You LOST a level! You are now level ";
// Experience: "You gain experience!", "You gain party experience!",
// "You gained raid experience!" (and "You gained experience!"), each also
// with " (with a bonus)" before the "!"; the handler reads what follows the
// words. The amounts of emulated servers follow "You have gained (", and
// ability points "You have gained " as well.
inline constexpr std::string_view kGainSolo = "You gain experience";
inline constexpr std::string_view kGainedSolo = "You gained experience";
inline constexpr std::string_view kGainParty = "You gain party experience";
inline constexpr std::string_view kGainedRaid = "You gained raid experience";
// Several levels at once: "You have gained 2 levels! Welcome to level 12!"
// and "You LOST 2 levels! You are now level 10!".
inline constexpr std::string_view kGainedSeveral = "You have gained ";
inline constexpr std::string_view kLostSeveral = "You LOST ";
// The player starts to camp: the evening is over, or nearly.
inline constexpr std::string_view kCamp = "It will take you about 30 seconds to prepare your camp.";
// The player moved or acted within those 30 seconds: the evening goes on.
inline constexpr std::string_view kCampAbandoned = "You abandon your preparations to camp.";
// Every catch message starts so: "You caught a fish!", today's "You caught
// Tattered Cloth Sandal!" and "You caught something...", and the older
// "You caught, something...".
inline constexpr std::string_view kCaught = "You caught";
} // namespace phrases

// A name taken from the log (creature, zone, skill, faction group) as the
// data files can hold it: a double quote would end its quoted field early, so
// it becomes an apostrophe.
inline void QuotesToApostrophes(std::string& name) { std::replace(name.begin(), name.end(), '"', '\''); }
// The same for a name held as a view: a name with a quote is copied into
// storage, one without (nearly all) is left as it is.
std::string_view QuotesToApostrophes(std::string_view name, std::string& storage);

// Skills: "You have become better at <skill>! (<value>)".
void OnSkillUp(std::string_view line, RunState& state);

// Tallies, counted only with Clear Log on.
void OnKill(std::string_view line, RunState& state);
void OnSlainBy(std::string_view line, RunState& state);
void OnDied(std::string_view line, RunState& state);
void OnFaction(std::string_view line, RunState& state);
void OnFish(std::string_view line, RunState& state);
// Experience and ability points, booked to the level the character is on.
void OnExperience(std::string_view line, RunState& state);
// A line that shows the level: levelBefore is the level the lines before it
// were read at, level the one the character has from it on.
void OnLevelShown(RunState& state, int levelBefore, int level);

std::string NormalizeCreatureName(std::string_view text);
void AddTally(TallyRows& table, TallyIndex& index, const std::string& name, std::int16_t level);
// Rows first met while the level was not known ("Unknown") take the level
// they were met at, now that a line tells it.
void SettleFirstLevels(TallyRows& table, int level);
const char* FactionCode(std::string_view message);

// Zones, levels and the time spent in them. Zone and level follow the log
// whatever the options; time is measured only with Clear Log on.
void OnLogin(std::string_view line, RunState& state);
// The session's summary is told when the player camps, and taken back when
// the camp is abandoned.
void OnCamp(std::string_view line, RunState& state);
void OnZoneEntered(std::string_view line, RunState& state);
void OnLevelGained(std::string_view line, RunState& state);
void OnLevelLost(std::string_view line, RunState& state);
void CloseLoginTimes(RunState& state);
// The stamps stepped back (a clock set back, as at the end of daylight
// saving): the open zone and level intervals keep the time up to the last
// stamp before the step and go on from stamp, so the step adds no time and
// takes none away. Only for a counting run.
void OnStampStepBack(std::string_view stamp, RunState& state);
// Whether stamp lies before last on the same day of the month (a smaller day
// is the month turning). Asked of every stamped line, so it compares the
// time's eight bytes ("HH:MM:SS") as one number rather than as a string.
inline bool StampStepsBack(std::string_view last, std::string_view stamp) {
    constexpr std::size_t kStamp = 11, kTime = 3;
    if (last.size() != kStamp || stamp.size() != kStamp)
        return false;
    std::uint64_t then = 0, now = 0;
    std::memcpy(&then, last.data() + kTime, sizeof then);
    std::memcpy(&now, stamp.data() + kTime, sizeof now);
    if (now == then || last[0] != stamp[0] || last[1] != stamp[1])
        return false; // most lines share their second with the line before
    if constexpr (std::endian::native == std::endian::little) {
        then = __builtin_bswap64(then);
        now = __builtin_bswap64(now);
    }
    return now < then;
}
void CloseZoneAtEnd(RunState& state);
void CloseLevelAtEnd(RunState& state);

} // namespace tabrinth
