/*
 * Produces a synthetic game log of stamped CR LF lines, up to a requested byte size, from a seed;
 * the same seed, kind and size give the same bytes. LogWriter drives it. Write repeats play
 * sessions with offline gaps between them until the counted bytes reach the size. Each session
 * rolls among fights, chat, spells, travel, fishing, trade and idling, and every line goes through
 * Line, which advances the GameClock, stamps and counts the message, and buffers it for the sink
 * in pieces of about 1 MiB. The stress kinds replace the small fixed name tables with tens of
 * thousands of combined names. The stress-control kind counts the lines that name them but leaves
 * those lines out. GenerateLogText gathers the sink's pieces into one string.
 */
#include "bench/log_generator.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tabrinth::bench {
namespace {

// splitmix64: tiny, fast, and the same on every platform and library.
class Random {
public:
    // The seed is the whole starting state, so two writers given the same seed draw the same
    // stream.
    explicit Random(std::uint64_t seed) : state_(seed) {}
    // Each call moves the state on by a fixed step and scrambles the new state with two
    // multiply-xorshift rounds and a last xorshift. The output depends only on the state, which
    // makes the whole log replayable.
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 <= result < n
    std::uint32_t Below(std::uint32_t n) { return static_cast<std::uint32_t>((Next() >> 32) * n >> 32); }
    // Both ends are included. Between(1, 6) asks Below for 6 values, 0 to 5, and shifts them to 1
    // to 6. high must not be below low.
    int Between(int low, int high) { return low + static_cast<int>(Below(static_cast<std::uint32_t>(high - low + 1))); }
    // The top 53 bits, scaled by 2^-53, give a double in [0, 1), so Chance(0) is never true and
    // Chance(1) is always true.
    bool Chance(double p) { return static_cast<double>(Next() >> 11) * 0x1.0p-53 < p; }
    // Uniform over the array through Below; N must be above zero.
    template <typename T, std::size_t N> const T& Pick(const std::array<T, N>& items) {
        return items[Below(static_cast<std::uint32_t>(N))];
    }
    // The vector must not be empty, since Below(0) gives index 0.
    template <typename T> const T& Pick(const std::vector<T>& items) {
        return items[Below(static_cast<std::uint32_t>(items.size()))];
    }

private:
    std::uint64_t state_;
};

// A calendar clock for the stamps, starting on Wed Apr 24 20:00:00 2002.
class GameClock {
public:
    // total_ keeps the plain count of seconds for Session's time budget. The calendar fields carry
    // over one minute per loop pass, so a 20-hour offline gap takes 1,200 passes. Example: Apr 30
    // 23:59:30 plus 45 seconds gives second 75, which becomes 15 and wraps minute, hour and day;
    // the day becomes 31, which is over April's 30, so the clock moves to May 1 00:00:15 and the
    // next weekday.
    void Advance(long seconds) {
        total_ += seconds;
        second_ += seconds;
        while (second_ >= 60) {
            second_ -= 60;
            if (++minute_ < 60)
                continue;
            minute_ = 0;
            if (++hour_ < 24)
                continue;
            hour_ = 0;
            weekday_ = (weekday_ + 1) % 7;
            // The day is checked against the length of the month it is still in, before month_
            // moves on.
            if (++day_ <= DaysInMonth())
                continue;
            day_ = 1;
            if (++month_ < 12)
                continue;
            month_ = 0;
            ++year_;
        }
    }
    // Seconds since the start, unaffected by calendar carries; Session compares it to its end
    // time.
    long long Total() const { return total_; }
    // "[Wed Apr 24 20:00:00 2002] "
    void Write(std::string& out) const {
        // Indexed by weekday_, with 0 as Sunday.
        static constexpr std::array<const char*, 7> kDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
        static constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        out += '[';
        out += kDays[static_cast<std::size_t>(weekday_)];
        out += ' ';
        out += kMonths[static_cast<std::size_t>(month_)];
        out += ' ';
        Two(out, day_);
        out += ' ';
        Two(out, hour_);
        out += ':';
        Two(out, minute_);
        out += ':';
        // After Advance with a non-negative step, second_ is below 60, so two digits hold it.
        Two(out, static_cast<int>(second_));
        out += ' ';
        out += std::to_string(year_);
        out += "] ";
    }

private:
    // Holds only for values 0 to 99; pads with a zero, so 7 becomes "07".
    static void Two(std::string& out, int value) {
        out += static_cast<char>('0' + value / 10);
        out += static_cast<char>('0' + value % 10);
    }
    // Gregorian leap rule: February has 29 days in 2004 and 28 in 2100.
    int DaysInMonth() const {
        static constexpr std::array<int, 12> kLengths = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        bool leap = (year_ % 4 == 0 && year_ % 100 != 0) || year_ % 400 == 0;
        return kLengths[static_cast<std::size_t>(month_)] + (month_ == 1 && leap ? 1 : 0);
    }

    // month_ counts from 0 (3 is April) and weekday_ from Sunday (3 is Wednesday), which gives the
    // start date above.
    int year_ = 2002, month_ = 3, day_ = 24, weekday_ = 3, hour_ = 20, minute_ = 0;
    long second_ = 0;
    long long total_ = 0;
};

// Creatures for the realistic and fight-dense kinds; the stress kinds use creatures_ instead.
// Capitalised turns the leading article upper case when the creature starts a line.
constexpr std::array<std::string_view, 24> kCreatures = {
    "a large rat",        "a decaying skeleton", "an orc pawn",        "an orc centurion", "a gnoll pup",
    "a sand giant",       "a fire beetle",       "a moss snake",       "a kobold scout",   "a black wolf",
    "an elf skeleton",    "a grizzly bear",      "a spiderling",       "a goblin warrior", "a lesser mummy",
    "a froglok tad",      "a young kodiak",      "a bloodgill goblin", "an orc oracle",    "Guard Bixby",
    "a giant wasp drone", "a rabid wolf",        "a pyre beetle",      "a shadowed man",
};
// Faction groups for the kinds that are not stressed.
constexpr std::array<std::string_view, 16> kFactions = {
    "Guards of the Gate",
    "Miners",
    "Crushbone Orcs",
    "Clan Runnyeye",
    "Merchants of Highpass",
    "Karana Residents",
    "Freeport Militia",
    "Knights of Truth",
    "Deepwater Knights",
    "Priests of Life",
    "Sabertooths of Blackburrow",
    "Gnoll Shamans",
    "Corrupt Qeynos Guards",
    "Circle of Unseen Hands",
    "Silent Fist Clan",
    "Order of Three",
};
// Zones for the kinds that are not stressed; the entered zone is kept in zone_.
constexpr std::array<std::string_view, 18> kZones = {
    "Highpass Hold",   "Amber Flats",       "Cedar Hollow",    "East Commonlands", "West Karana",
    "North Qeynos",    "Blackburrow",       "Crushbone",       "The Feerrott",     "Lake Rathetear",
    "Befallen",        "Misty Thicket",     "Rivervale",       "Greater Faydark",  "Lavastorm Mountains",
    "Nektulos Forest", "The Oasis of Marr", "Kithicor Forest",
};
// Other players who speak, hit, cast or go link-dead.
constexpr std::array<std::string_view, 10> kPlayers = {"Kelda",  "Brannoc", "Ysolde", "Tharn",  "Mirelle",
                                                       "Quoril", "Wendal",  "Yarrow", "Ostrik", "Welm"};
// Some texts read like the log's own messages, but Chat places every one inside quotes after a
// speaker.
constexpr std::array<std::string_view, 12> kChat = {
    "anyone selling a rusty short sword?",
    "inc, pulling to camp",
    "You have slain a dragon! Not really.",
    "Welcome to EverQuest! Read the rules on the board.",
    "You have entered the wrong zone, friend.",
    "need a bind at the gate please",
    "LFG, warrior, lvl range fits most",
    "your faction standing with the guards got better? nice",
    "OOM, med break",
    "You caught a fish! lol",
    "train to zone!!! run",
    "can someone port to the Karanas?",
};
// Fight picks one verb per fight and uses it for all of its realistic rounds.
constexpr std::array<std::string_view, 8> kVerbs = {"slash", "hit", "crush", "pierce", "kick", "bash", "punch", "bite"};
constexpr std::array<std::string_view, 10> kSpells = {
    "Minor Healing", "Flash of Light", "Lull", "Root",  "Courage",
    "Strengthen",    "Gate",           "Fear", "Snare", "Sense Heading",
};
// A skill and its current value; SkillUp raises the value up to a cap.
struct Skill {
    const char* name;
    int value;
};

// The lines that use it put 1 "point" against 2 "points".
const char* Plural(int n) { return n == 1 ? "point" : "points"; }
// Only an ASCII lower-case first letter changes: "a large rat" becomes "A large rat", and "Guard
// Bixby" stays as it is.
std::string Capitalised(std::string_view creature) {
    std::string text(creature);
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

// Name pools for the stress log, built from word lists so every name is
// distinct after the run capitalises its words.
std::vector<std::string> Combine(const std::vector<std::string_view>& first,
                                 const std::vector<std::string_view>& second,
                                 const std::vector<std::string_view>& third, std::size_t count, const char* lead) {
    // Stops at exactly count names and walks as many index values as needed to get them.
    std::vector<std::string> names;
    for (std::size_t i = 0; names.size() < count; ++i) {
        // The first list varies fastest, then the second. c counts full passes over both and picks
        // the third word.
        std::size_t a = i % first.size(), b = (i / first.size()) % second.size();
        std::size_t c = i / (first.size() * second.size());
        std::string name = lead;
        // Only the lead "a " is adjusted, and only for a vowel first word: "a ancient" becomes "an
        // ancient".
        if (name == "a " && std::string_view("aeiou").find(first[a][0]) != std::string_view::npos)
            name = "an ";
        name += first[a];
        name += ' ';
        name += second[b];
        // Pass 0 gives two-word names; pass c gives third word c-1. Example: with 50 adjectives
        // and 50 nouns, i = 2500 is pass 1, "an ancient bat pup".
        if (c > 0) {
            name += ' ';
            name += third[(c - 1) % third.size()];
            // A number is added only after the third list is used up. For the counts here, 50,000
            // creatures reach pass 19 of 20 roles and 2,000 groups or zones reach pass 4 of 5
            // quarters, so no name gets one.
            if (c > third.size()) {
                name += ' ';
                name += std::to_string(c);
            }
        }
        names.push_back(std::move(name));
    }
    return names;
}

// 50 adjectives by 50 nouns give 2,500 names per pass over the roles.
const std::vector<std::string_view> kAdjectives = {
    "ancient", "black",  "bloody",  "burning", "cursed",   "dark",     "decaying", "dire",     "dread",    "elder",
    "feral",   "fetid",  "fire",    "frost",   "giant",    "glowing",  "grim",     "hollow",   "iron",     "large",
    "lesser",  "mad",    "moss",    "pale",    "plague",   "putrid",   "rabid",    "restless", "rotting",  "sand",
    "savage",  "scaled", "shadow",  "sickly",  "silent",   "spectral", "spined",   "storm",    "swamp",    "tainted",
    "thorn",   "tundra", "twisted", "undead",  "venomous", "vile",     "war",      "wild",     "withered", "young"};
const std::vector<std::string_view> kNouns = {
    "bat",     "bear",     "beetle",    "boar",     "brownie", "centaur",  "cougar", "crocodile", "drake",
    "dryad",   "dwarf",    "elemental", "gargoyle", "ghoul",   "gnoll",    "goblin", "golem",     "gorilla",
    "griffon", "harpy",    "hound",     "imp",      "kobold",  "lizard",   "mummy",  "ogre",      "orc",
    "owlbear", "rat",      "scarecrow", "scorpion", "shade",   "skeleton", "snake",  "spider",    "spirit",
    "sprite",  "treant",   "troll",     "wasp",     "widow",   "wisp",     "wolf",   "wraith",    "wyvern",
    "zombie",  "minotaur", "hag",       "ratman",   "basilisk"};
const std::vector<std::string_view> kRoles = {
    "pup",   "scout",     "warrior", "shaman", "oracle", "sentry", "guard",   "hunter",  "lord",   "champion",
    "whelp", "matriarch", "servant", "thrall", "seer",   "brute",  "prowler", "stalker", "warder", "acolyte"};
// 20 places by 20 landforms give 400 zone names per pass over the quarters.
const std::vector<std::string_view> kPlaces = {"Amber",  "Black", "Cedar", "Dawn",  "Ember", "Frost", "Gloom",
                                               "Hollow", "Iron",  "Jade",  "Kings", "Lost",  "Moon",  "North",
                                               "Oak",    "Pale",  "Raven", "Stone", "Thorn", "Umber"};
const std::vector<std::string_view> kLandforms = {"Flats",   "Hollow", "Keep",   "Marsh",  "Woods", "Vale",   "Caverns",
                                                  "Peaks",   "Ruins",  "Barrow", "Mire",   "Hills", "Crypt",  "Reach",
                                                  "Gardens", "Fields", "Spires", "Depths", "Tower", "Steppes"};
// Third words for groups and zones, such as "Amber Flats East".
const std::vector<std::string_view> kQuarters = {"East", "West", "Upper", "Lower", "Outer"};
// 20 bodies by the 20 "of" phrases give 400 group names per pass.
const std::vector<std::string_view> kFolk = {"Guards",  "Merchants", "Keepers",  "Wardens", "Knights",
                                             "Priests", "Clan",      "Circle",   "Order",   "Brotherhood",
                                             "Militia", "Sentries",  "Council",  "League",  "Disciples",
                                             "Heralds", "Defenders", "Watchers", "Coven",   "Fellowship"};
const std::vector<std::string_view> kOf = {"of Amber", "of Black", "of Cedar",  "of Dawn",  "of Ember",
                                           "of Frost", "of Gloom", "of Hollow", "of Iron",  "of Jade",
                                           "of Kings", "of Lost",  "of Moon",   "of North", "of Oak",
                                           "of Pale",  "of Raven", "of Stone",  "of Thorn", "of Umber"};

// Holds every piece of one log's state: the random stream, clock, counted bytes, buffer, level,
// skills and the stress pools. GenerateLog builds one per log and calls Write once.
class LogWriter {
public:
    // The sink is held by reference and must outlive the writer. The stress pools are built and
    // shuffled before any line is written, so they take the first draws of the stream.
    LogWriter(const LogSink& sink, std::uint64_t seed, LogKind kind, std::uint64_t size)
        : sink_(sink), random_(seed), kind_(kind), size_(size) {
        skills_ = {{"1H Slashing", 1}, {"Offense", 1},   {"Defense", 1},    {"Dodge", 1},        {"Parry", 1},
                   {"Bash", 1},        {"Kick", 1},      {"Bind Wound", 1}, {"Swimming", 1},     {"Sense Heading", 1},
                   {"Fishing", 1},     {"Baking", 1},    {"Tailoring", 1},  {"Brewing", 1},      {"Abjuration", 1},
                   {"Alteration", 1},  {"Evocation", 1}, {"Channeling", 1}, {"Meditate", 1},     {"Double Attack", 1},
                   {"Riposte", 1},     {"Taunt", 1},     {"1H Blunt", 1},   {"Hand to Hand", 1}, {"Tracking", 1}};
        if (Stressed()) {
            creatures_ = Combine(kAdjectives, kNouns, kRoles, 50000, "a ");
            groups_ = Combine(kFolk, kOf, kQuarters, 2000, "");
            zones_ = Combine(kPlaces, kLandforms, kQuarters, 2000, "");
            Shuffle(creatures_);
            Shuffle(groups_);
            Shuffle(zones_);
        }
        // Room for one flush's worth plus the line that crosses it.
        buffer_.reserve(kFlushAt + 4096);
    }

    // Runs until Full. Each session is followed by a 2 to 20 hour gap, and the last Flush sends
    // whatever is under the flush size.
    void Write() {
        while (!Full()) {
            Session();
            clock_.Advance(random_.Between(2 * 3600, 20 * 3600)); // offline until the next evening
        }
        Flush();
    }

private:
    static constexpr std::size_t kFlushAt = 1 << 20;
    // The fight-dense log: the chance that a round of a fight is one of the
    // character's blows or misses in the three common forms (instead of a
    // round as the realistic log has it), and of a skill-up after a round.
    static constexpr double kFightBlows = 0.085;
    static constexpr double kFightSkillUps = 0.063;
    // Rounds per fight in the fight-dense kind; the other kinds use 6 to 40.
    static constexpr std::pair<int, int> kFightRounds{5, 37};

    // Fisher–Yates from the end: each slot swaps with a slot at or below it.
    template <typename T> void Shuffle(std::vector<T>& items) {
        for (std::size_t i = items.size(); i > 1; --i)
            std::swap(items[i - 1], items[random_.Below(static_cast<std::uint32_t>(i))]);
    }

    bool Full() const { return counted_ >= size_; }
    bool Stressed() const { return kind_ == LogKind::Stress || kind_ == LogKind::StressControl; }

    // One stamped line; "counts" lines are the ones the stress-control log
    // leaves out, while still counting them so both logs end at the same line.
    void Line(std::string_view message, bool stressMessage = false) {
        // Once the log is full, calls do nothing, so Session and Fight need no checks of their
        // own.
        if (Full())
            return;
        // 55% of lines share the previous second; the others come 1 to 6 seconds later.
        clock_.Advance(random_.Chance(0.55) ? 0 : random_.Between(1, 6));
        line_.clear();
        clock_.Write(line_);
        line_ += message;
        line_ += "\r\n";
        // The size is a hard cap, and the log ends at the first line that does not fit. Example:
        // size 100 with 80 counted and a 30-byte line sets counted_ to 100 and writes nothing, so
        // the output can stop short of the size.
        if (counted_ + line_.size() > size_) {
            counted_ = size_; // the next line would not fit: the log is done
            return;
        }
        counted_ += line_.size();
        // Counted before this return, so stress and stress-control logs end after the same line.
        if (stressMessage && kind_ == LogKind::StressControl)
            return;
        buffer_ += line_;
        if (buffer_.size() >= kFlushAt)
            Flush();
    }

    void Flush() {
        if (!buffer_.empty())
            sink_(buffer_);
        buffer_.clear();
    }

    // The creature of the next fight; in the stress log each one is fought
    // until it is killed once, then they come at random.
    std::string_view Creature() {
        // killed_ moves on only after a kill of creatures_[killed_], so a death brings the same
        // creature back in the next fight.
        if (!Stressed())
            return random_.Pick(kCreatures);
        if (killed_ < creatures_.size())
            return creatures_[killed_];
        return random_.Pick(creatures_);
    }
    std::string_view Group() {
        if (!Stressed())
            return random_.Pick(kFactions);
        return NextName(groups_, groupsMet_);
    }
    std::string_view Zone() {
        if (!Stressed())
            return random_.Pick(kZones);
        return NextName(zones_, zonesMet_);
    }
    // Every name once, in shuffled order, then at random.
    std::string_view NextName(const std::vector<std::string>& names, std::size_t& used) {
        if (used < names.size())
            return names[used++];
        return random_.Pick(names);
    }

    // zone_ is stored so that the line after a death re-enters the same zone.
    void Session() {
        Line("Welcome to EverQuest!");
        Line("You have entered " + std::string(zone_ = std::string(Zone())) + ".", true);
        Line("MESSAGE OF THE DAY: Double experience this weekend.");
        // 1 to 4 hours of clock time. The check happens only before each activity, so the last
        // activity can run past it.
        const long long end = clock_.Total() + random_.Between(3600, 4 * 3600);
        while (clock_.Total() < end && !Full()) {
            // Out of 100: 62 fight, 18 chat, 8 spells, 4 travel, 3 fish, 3 trade, 2 idle.
            int roll = random_.Between(1, 100);
            if (roll <= 62)
                Fight();
            else if (roll <= 80)
                Chat();
            else if (roll <= 88)
                Spells();
            else if (roll <= 92)
                Travel();
            else if (roll <= 95)
                Fish();
            else if (roll <= 98)
                Trade();
            else
                Idle();
        }
        Line("It will take you about 30 seconds to prepare your camp.");
        Line("You have been disconnected.");
    }

    void Fight() {
        const std::string creature(Creature());
        const std::string them = Capitalised(creature);
        const std::string_view verb = random_.Pick(kVerbs);
        const int rounds = kind_ == LogKind::Fights ? random_.Between(kFightRounds.first, kFightRounds.second)
                                                    : random_.Between(6, 40);
        for (int i = 0; i < rounds; ++i) {
            if (kind_ == LogKind::Fights && random_.Chance(kFightBlows)) {
                Blow(creature, them);
            } else {
                Round(creature, them, verb);
            }
            // Other kinds: 3% a round, among skills 0 to 7, the combat ones. The fight-dense kind
            // draws from every skill.
            if (kind_ != LogKind::Fights) {
                if (random_.Chance(0.03))
                    SkillUp(random_.Between(0, 7));
            } else if (random_.Chance(kFightSkillUps)) {
                SkillUp(random_.Between(0, static_cast<int>(skills_.size()) - 1));
            }
        }
        // A death (1.2%) returns before the kill line, so killed_, kills_ and factions stay
        // unchanged.
        if (random_.Chance(0.012)) {
            Line("You have been slain by " + creature + "!");
            Line("You died.");
            if (level_ > 5 && random_.Chance(0.05)) {
                --level_;
                Line("You LOST a level! You are now level " + std::to_string(level_) + ".");
            }
            Line("LOADING, PLEASE WAIT...");
            Line("You have entered " + zone_ + ".", true);
            return;
        }
        Line("You have slain " + creature + "!", true);
        if (Stressed() && killed_ < creatures_.size() && creature == creatures_[killed_])
            ++killed_;
        Line(random_.Chance(0.3) ? "You gain party experience!!" : "You gain experience!!");
        const int factions = random_.Between(0, 3);
        for (int i = 0; i < factions; ++i) {
            static constexpr std::array<const char*, 6> kWays = {" got better.",
                                                                 " got worse.",
                                                                 " got better.",
                                                                 " got worse.",
                                                                 " could not possibly get any better.",
                                                                 " could not possibly get any worse."};
            // 97% of changes are plain better or worse. The other 3% are the "could not possibly"
            // forms.
            int way = random_.Chance(0.97) ? random_.Between(0, 3) : random_.Between(4, 5);
            Line("Your faction standing with " + std::string(Group()) + kWays[static_cast<std::size_t>(way)], true);
        }
        Line("You receive " + std::to_string(random_.Between(0, 9)) + " silver and " +
             std::to_string(random_.Between(0, 9)) + " copper from the corpse.");
        // The threshold grows with level: 65 kills at level 1 and 90 at level 2. Level stops at
        // 65.
        if (++kills_ >= 40 + level_ * 25 && level_ < 65) {
            kills_ = 0;
            ++level_;
            const std::string welcome = "Welcome to level " + std::to_string(level_) + "!";
            Line(random_.Chance(0.8) ? "You have gained a level! " + welcome : "You raise a level! " + welcome);
        }
    }

    // One round of a fight as the realistic log has them: blows both ways,
    // misses, others' blows, stuns and spells.
    void Round(const std::string& creature, const std::string& them, std::string_view verb) {
        // Cases 0 and 1 both give the character's own blow, so that line comes 2 times in 8.
        switch (random_.Between(0, 7)) {
        case 0:
        case 1: {
            // The damage range widens with level: up to 42 at level 1.
            int n = random_.Between(1, 40 + level_ * 2);
            Line("You " + std::string(verb) + " " + creature + " for " + std::to_string(n) + " " + Plural(n) +
                 " of damage.");
            break;
        }
        case 2:
            Line("You try to " + std::string(verb) + " " + creature + ", but miss!");
            break;
        case 3: {
            int n = random_.Between(1, 20 + level_ * 3);
            Line(them + " hits YOU for " + std::to_string(n) + " " + Plural(n) + " of damage.");
            break;
        }
        case 4:
            Line(them + " tries to hit YOU, but misses!");
            break;
        case 5:
            Line(std::string(random_.Pick(kPlayers)) + " hits " + creature + " for " +
                 std::to_string(random_.Between(5, 90)) + " points of damage.");
            break;
        case 6:
            Line(them + random_.Pick(std::array<const char*, 3>{" is stunned!", " has been mesmerized.",
                                                                " tries to hit YOU, but YOU dodge!"}));
            break;
        default:
            Line(random_.Chance(0.5) ? "You begin casting " + std::string(random_.Pick(kSpells)) + "."
                                     : std::string(random_.Pick(kPlayers)) + " begins to cast a spell.");
            break;
        }
    }

    // A blow or a miss on or by the character as the fight-dense log adds
    // them, in the three forms a fight fills a log with.
    void Blow(const std::string& creature, const std::string& them) {
        // Three forms with equal odds; the hit damage ranges match Round's, except other players'
        // reach 200.
        switch (random_.Between(0, 2)) {
        case 0:
            Line(them + " tries to hit YOU, but misses!");
            break;
        case 1: {
            const int n = random_.Between(1, 40 + level_ * 2);
            Line("You hit " + creature + " for " + std::to_string(n) + " " + Plural(n) + " of damage.");
            break;
        }
        default:
            Line(std::string(random_.Pick(kPlayers)) + " hits " + creature + " for " +
                 std::to_string(random_.Between(5, 200)) + " points of damage.");
            break;
        }
    }

    // Callers pass fixed indexes into skills_: 9 Sense Heading, 10 Fishing, 11 to 13 the trade
    // skills, 14 to 18 the casting skills.
    void SkillUp(int which) {
        Skill& skill = skills_[static_cast<std::size_t>(which)];
        // The fight-dense log skills up far more often than levels allow.
        const int cap = kind_ == LogKind::Fights ? 252 : std::min(5 * level_ + 5, 252);
        if (skill.value < cap)
            ++skill.value;
        else if (kind_ != LogKind::Fights)
            return; // the fight-dense log tells a skill at its cap again
        // At the cap, the fight-dense kind repeats the same value, such as "(252)".
        Line("You have become better at " + std::string(skill.name) + "! (" + std::to_string(skill.value) + ")");
    }

    // Eight forms with equal odds, each quoting one chat text.
    void Chat() {
        const std::string who(random_.Pick(kPlayers));
        const std::string text(random_.Pick(kChat));
        switch (random_.Between(0, 7)) {
        case 0:
            Line(who + " says, '" + text + "'");
            break;
        case 1:
            Line(who + " tells you, '" + text + "'");
            break;
        case 2:
            Line("You tell " + who + ", '" + text + "'");
            break;
        case 3:
            Line(who + " tells the group, '" + text + "'");
            break;
        case 4:
            Line(who + " tells the guild, '" + text + "'");
            break;
        case 5:
            Line(who + " shouts, '" + text + "'");
            break;
        case 6:
            Line(who + " says out of character, '" + text + "'");
            break;
        default:
            Line("You say, '" + text + "'");
            break;
        }
    }

    // 10% fizzle and end. Otherwise 20% give a skill-up among indexes 14 to 18.
    void Spells() {
        const std::string spell(random_.Pick(kSpells));
        Line("You begin casting " + spell + ".");
        if (random_.Chance(0.1)) {
            Line("Your spell fizzles!");
            return;
        }
        Line(random_.Chance(0.5) ? "You feel better." : "Your target resisted the " + spell + " spell.");
        if (random_.Chance(0.2))
            SkillUp(random_.Between(14, 18));
    }

    // Draws a new zone and keeps it in zone_. 30% of trips raise Sense Heading.
    void Travel() {
        Line("LOADING, PLEASE WAIT...");
        zone_ = std::string(Zone());
        Line("You have entered " + zone_ + ".", true);
        if (random_.Chance(0.3))
            SkillUp(9);
    }

    // Each cast catches with 30% odds and raises Fishing with 10%.
    void Fish() {
        const int casts = random_.Between(1, 6);
        for (int i = 0; i < casts; ++i) {
            Line("You cast your line.");
            if (random_.Chance(0.3))
                Line("You caught a fish!");
            else
                Line("You didn't catch anything.");
            if (random_.Chance(0.1))
                SkillUp(10);
        }
    }

    // Each combine succeeds with 70% odds and raises one trade skill with 30%.
    void Trade() {
        const int combines = random_.Between(1, 5);
        for (int i = 0; i < combines; ++i) {
            if (random_.Chance(0.7))
                Line("You have fashioned the items together to create something new!");
            else
                Line("You lacked the skills to fashion the items together.");
            if (random_.Chance(0.3))
                SkillUp(random_.Between(11, 13));
        }
    }

    // Four fixed lines; the location has random coordinates.
    void Idle() {
        Line("You are no longer auto attacking.");
        Line("Your Location is " + std::to_string(random_.Between(-3000, 3000)) + ", " +
             std::to_string(random_.Between(-3000, 3000)) + ", " + std::to_string(random_.Between(-20, 200)));
        Line("You are thirsty.");
        Line(std::string(random_.Pick(kPlayers)) + " has gone Linkdead.");
    }

    const LogSink& sink_;
    Random random_;
    LogKind kind_;
    std::uint64_t size_;
    // Bytes of every line that fit, including the ones stress-control drops; Full compares it to
    // size_.
    std::uint64_t counted_ = 0;
    GameClock clock_;
    std::string line_;
    std::string buffer_;
    std::vector<Skill> skills_;
    std::vector<std::string> creatures_, groups_, zones_;
    // Indexes into creatures_, groups_ and zones_ of the next name not yet met.
    std::size_t killed_ = 0, groupsMet_ = 0, zonesMet_ = 0;
    std::string zone_;
    // Starts at 1 and rises with kills; a death above level 5 takes one away 5% of the time.
    int level_ = 1;
    int kills_ = 0;
};

} // namespace

void GenerateLog(const LogSink& sink, std::uint64_t seed, LogKind kind, std::uint64_t size) {
    // A temporary writer, so the sink reference it holds lives as long as the call.
    LogWriter(sink, seed, kind, size).Write();
}

std::string GenerateLogText(std::uint64_t seed, LogKind kind, std::uint64_t size) {
    std::string text;
    // The output is at most size bytes, so a single allocation is enough.
    text.reserve(static_cast<std::size_t>(size));
    GenerateLog([&](std::string_view bytes) { text += bytes; }, seed, kind, size);
    return text;
}

} // namespace tabrinth::bench
