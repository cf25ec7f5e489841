#include "core/generate_run.h"
#include "settings/catalogue.h"
#include "test_support.h"
#include "text/error.h"

#include <fstream>
#include <gtest/gtest.h>
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tabrinth {
namespace {
using testing::AppendBytes;
using testing::CrLf;
using testing::FixedClock;
using testing::GameFolder;
using testing::LogLine;
using testing::ReadBytes;
using testing::RecordingObserver;
using testing::WriteBytes;
namespace fs = std::filesystem;
using namespace std::string_literals;

const std::string kHeader = "---------- 02/04/24 00:41:04 ----------\r\n";
constexpr RunOptions kClearLog{.ClearLog = true};

std::string Skill(std::string_view stamp, std::string_view skill, int value) {
    return LogLine(stamp, "You have become better at " + std::string(skill) + "! (" + std::to_string(value) + ")");
}

TEST(GenerateRun, WithoutClearLogReadsTheLogAndLeavesIt) {
    GameFolder game;
    const std::string log =
        CrLf({Skill("24 20:00:00", "Offense", 20), LogLine("24 20:00:01", "You have entered Highpass Hold."),
              LogLine("24 20:00:02", "You have slain a large rat!"), LogLine("24 20:00:03", "You caught a fish!")});
    WriteBytes(game.log(), log);
    const std::string first = game.Run();
    const std::string data = ReadBytes(game.data(".dat"));
    EXPECT_EQ(data, "0,\"Highpass Hold\"\r\n\"\",0\r\n\"Offense\",20\r\n"); // no level shown, no tallies, no fish
    game.Run();
    EXPECT_EQ(ReadBytes(game.data(".dat")), data);
    EXPECT_EQ(ReadBytes(game.log()), log);
    EXPECT_FALSE(fs::exists(game.eq() / "eqlog_48_Thornwick.bak"));
    EXPECT_EQ(ReadBytes(game.data(".kll")), "");
    // The sheet backup grows by one block a run: the data file as it was before.
    EXPECT_EQ(ReadBytes(game.data(".bak")), kHeader + "\r\n" + kHeader + data + "\r\n");
    EXPECT_EQ(ReadBytes(game.data(".txt")), first);
}

// Every run keeps the class the log shows: a /who line of the character
// itself wins over a skill only one class learns, and the class outlives
// the emptied log.
TEST(GenerateRun, KeepsTheClassTheLogShows) {
    GameFolder game;
    WriteBytes(game.log(), CrLf({Skill("24 20:00:00", "Mend", 3), ""}));
    game.Run(kClearLog);
    EXPECT_EQ(ReadBytes(game.data(".cls")), "\"Monk\",0,\"inferred\"\r\n");
    WriteBytes(game.log(), CrLf({LogLine("24 20:01:00", "[13 Warrior] Mira (Human)"),
                                 LogLine("24 20:01:01", "Thornwick tells you, '[13 Shaman] Thornwick (Troll)'"),
                                 LogLine("24 20:01:02", "[ANONYMOUS] Thornwick"),
                                 LogLine("24 20:01:03", "[14 Warrior] Thornwick (Barbarian) <Wardens> ZONE: highpass"),
                                 Skill("24 20:01:04", "Mend", 4), ""}));
    game.Run(kClearLog);
    EXPECT_EQ(ReadBytes(game.data(".cls")), "\"Warrior\",14,\"who\"\r\n");
    game.Run(kClearLog); // an empty log tells nothing new
    EXPECT_EQ(ReadBytes(game.data(".cls")), "\"Warrior\",14,\"who\"\r\n");
}

TEST(GenerateRun, ClearLogMovesHandledLinesToTheBackupAndKeepsTheFragment) {
    GameFolder game;
    const std::string lines = CrLf({Skill("24 20:00:00", "Offense", 20), "", Skill("24 20:00:05", "Defense", 7)});
    const std::string fragment = "[Wed Apr 24 20:00:06 2002] You have become better at Dodge! (3)";
    WriteBytes(game.log(), lines + fragment);
    game.Run(kClearLog);
    EXPECT_EQ(ReadBytes(game.log()), fragment);
    EXPECT_EQ(ReadBytes(game.eq() / "eqlog_48_Thornwick.bak"), kHeader + lines);
    EXPECT_EQ(ReadBytes(game.data(".dat")), "0,\"Unknown Zone\"\r\n\"\",0\r\n\"Offense\",20\r\n\"Defense\",7\r\n");

    // The game finishes the line: the next run handles it once.
    WriteBytes(game.log(), fragment + "\r\n");
    game.Run(kClearLog);
    EXPECT_EQ(ReadBytes(game.log()), "");
    EXPECT_EQ(ReadBytes(game.eq() / "eqlog_48_Thornwick.bak"), kHeader + lines + kHeader + fragment + "\r\n");
    EXPECT_NE(ReadBytes(game.data(".dat")).find("\"Dodge\",3"), std::string::npos);
}

TEST(GenerateRun, LineEnds) {
    const struct {
        const char* name;
        std::string log;
        std::vector<std::string> handled; // lines copied to the backup
        std::string kept;                 // what stays in the log
    } cases[] = {
        {"CR LF", "a\r\nb\r\n", {"a", "b"}, ""},
        {"a lone CR is taken out", "a\rb\r\n", {"ab"}, ""},
        {"CR CR LF ends one line", "a\r\r\nb\r\n", {"a", "b"}, ""},
        {"a lone LF ends a line", "a\nb\r\n", {"a", "b"}, ""},
        {"LF only", "a\nb\n\nc", {"a", "b", ""}, "c"},
        {"LF CR LF", "a\n\r\nb\r\n", {"a", "", "b"}, ""},
        {"final fragment", "a\r\nbc", {"a"}, "bc"},
        {"log ending in CR keeps it with the fragment", "a\r\nb\r", {"a"}, "b\r"},
        {"log ending in LF", "a\r\nb\n", {"a", "b"}, ""},
        {"log of a lone CR", "\r", {}, "\r"},
        {"empty lines count as lines", "\r\n\r\n", {"", ""}, ""},
        {"empty log", "", {}, ""},
        // A program writing at its old offset after the log was emptied
        // leaves NUL bytes; they are read as if never written.
        {"NUL bytes are dropped", std::string(5000, '\0') + "a\r\nb\0c\r\n"s, {"a", "bc"}, ""},
        {"a NUL between CR and LF", "a\r\0\nb\r\n"s, {"a", "b"}, ""},
        {"a lone CR and the NULs after it are taken out", "a\r\0\0b\r\n"s, {"ab"}, ""},
        {"a CR and NULs at the end wait", "a\r\nb\r\0\0"s, {"a"}, "b\r\0\0"s},
        {"a NUL fragment stays in the log", "a\r\n\0\0b"s, {"a"}, "\0\0b"s},
        // Longer than what memory keeps of a line: the backup gets it whole,
        // an unfinished one stays in the log whole.
        {"a very long line",
         "a\r\n" + std::string(3 << 20, 'x') + "\r\n" + std::string((3 << 20) + 5, 'y'),
         {"a", std::string(3 << 20, 'x')},
         std::string((3 << 20) + 5, 'y')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameFolder game;
        WriteBytes(game.log(), c.log);
        game.Run(kClearLog);
        // (as booleans: a failure must not print megabytes)
        EXPECT_TRUE(ReadBytes(game.log()) == c.kept);
        EXPECT_TRUE(ReadBytes(game.eq() / "eqlog_48_Thornwick.bak") == kHeader + CrLf(c.handled));
    }
}

TEST(GenerateRun, ReportsProgressPerLine) {
    GameFolder game;
    std::string first(100, 'x');
    std::string log = first + "\r\n" + std::string(3000, 'y') + "\r\n";
    log += std::string(7695 - log.size() - 2, 'z') + "\r\n";
    ASSERT_EQ(log.size(), 7695u);
    WriteBytes(game.log(), log);
    RecordingObserver observer;
    GenerateRun(game.Inputs(), observer, FixedClock());
    EXPECT_EQ(observer.started, 1);
    // 15 + 100 units: floor(115 / 76.95) is 1; then 3115 units, 40; the last
    // line reaches 7704 units (line ends do not count, the start of 15 does).
    EXPECT_EQ(observer.percents, (std::vector<int>{1, 40, 100, 100}));
    EXPECT_EQ(observer.lastUnits, kProgressFull);
    EXPECT_EQ(ProgressCaption(1), "LOADING, PLEASE WAIT... (1%)");
    EXPECT_EQ(observer.sheet, ReadBytes(game.data(".txt")));
}

TEST(GenerateRun, MissingSheetDataStartsACharacterAtAnUnknownLevel) {
    GameFolder game;
    WriteBytes(game.log(), "");
    game.Run({}, "Bank alt");
    EXPECT_EQ(ReadBytes(game.data(".dat")), "0,\"Unknown Zone\"\r\n\"Bank alt\",0\r\n");
    EXPECT_EQ(ReadBytes(game.data(".bak")), kHeader + "\r\n");
}

TEST(GenerateRun, KeepsMoreThanAHundredSkills) {
    GameFolder game;
    std::string data = "1,\"Zone\"\r\n\"\",0\r\n";
    for (int i = 0; i < 150; ++i)
        data += "\"Skill " + std::to_string(i) + "\"," + std::to_string(i + 1) + "\r\n";
    WriteBytes(game.data(".dat"), data);
    WriteBytes(game.log(), CrLf({Skill("24 20:00:00", "Brand New", 3)}));
    game.Run();
    EXPECT_EQ(ReadBytes(game.data(".dat")), data + "\"Brand New\",3\r\n");
}

TEST(GenerateRun, AFailureChangesNothing) {
    const std::pair<const char*, const char*> badData[] = {
        {"record 2 missing", "19,\"Highpass Hold\"\r\n"},
        {"value out of range", "19,\"Highpass Hold\"\r\n\"\",0\r\n\"Offense\",99999\r\n"},
    };
    for (const auto& [name, data] : badData) {
        SCOPED_TRACE(name);
        GameFolder game;
        const std::string log =
            CrLf({Skill("24 20:00:00", "Offense", 20), LogLine("24 20:00:02", "You have slain a rat!")});
        WriteBytes(game.data(".dat"), data);
        WriteBytes(game.data(".kll"), "\"Rat\",\"3\",\"1\"\r\n");
        WriteBytes(game.log(), log);
        RecordingObserver observer;
        EXPECT_THROW(GenerateRun(game.Inputs(kClearLog), observer, FixedClock()), Error);
        EXPECT_EQ(ReadBytes(game.data(".dat")), data);
        EXPECT_EQ(ReadBytes(game.data(".kll")), "\"Rat\",\"3\",\"1\"\r\n");
        EXPECT_EQ(ReadBytes(game.log()), log);
        EXPECT_FALSE(fs::exists(game.data(".bak")));
        EXPECT_FALSE(fs::exists(game.data(".txt")));
    }
}

// Until a line shows the level, the sheet data file says 0 and the sheet
// "Unknown Level"; a file that says 1 keeps it. Time counted meanwhile goes
// to the level a line shows later.
TEST(GenerateRun, ALevelNoLineHasShownIsStoredAsUnknown) {
    {
        GameFolder game;
        WriteBytes(game.log(), CrLf({Skill("24 20:00:00", "Offense", 35), LogLine("24 20:10:00", "Bregan says, 'hi'")}));
        const RunOptions clear{.ClearLog = true, .Time = true};
        const std::string sheet = game.Run(clear);
        EXPECT_EQ(ReadBytes(game.data(".dat")), "0,\"Unknown Zone\"\r\n\"\",0\r\n\"Offense\",35\r\n");
        EXPECT_NE(sheet.find("Unknown Level"), std::string::npos) << sheet;
        EXPECT_EQ(ReadBytes(game.data(".lvl")), "\"0\",\"600\"\r\n");
        // A later /who shows the level: the time waiting goes to it.
        WriteBytes(game.log(), CrLf({LogLine("24 21:00:00", "[12 Warrior] Thornwick (Barbarian)"),
                                     LogLine("24 21:05:00", "Bregan says, 'hi'")}));
        game.Run(clear);
        EXPECT_EQ(ReadBytes(game.data(".dat")).substr(0, 3), "12,");
        EXPECT_EQ(ReadBytes(game.data(".lvl")), "\"12\",\"900\"\r\n");
    }
    {
        GameFolder game;
        WriteBytes(game.data(".dat"), "1,\"Highpass Hold\"\r\n\"\",0\r\n");
        WriteBytes(game.log(), CrLf({Skill("24 20:00:00", "Offense", 5)}));
        game.Run();
        EXPECT_EQ(ReadBytes(game.data(".dat")), "1,\"Highpass Hold\"\r\n\"\",0\r\n\"Offense\",5\r\n");
    }
}

// A line no sheet can hold (a skill value past what the sheet keeps) is
// passed over: the run counts the rest and says once which line of which log
// it was, counted from that log's first line, and no later run meets it again.
TEST(GenerateRun, ALineNoSheetCanHoldIsPassedOverAndNamedInItsLog) {
    struct Notices final : RunObserver {
        void Notice(const std::string& text) override { notices.push_back(text); }
        std::vector<std::string> notices;
    };
    auto chat = [](int n) { return LogLine("24 20:00:00", "Bregan says, 'line " + std::to_string(n) + "'"); };
    const std::string bad = Skill("24 20:00:30", "Offense", 40000);
    const std::string passed = ": passed over, as it cannot be counted (the value 40000 is outside the range -32768 "
                               "to 32767); the rest of the log was read";
    std::vector<std::string> before;
    for (int n = 1; n <= 20; ++n)
        before.push_back(chat(n));
    std::vector<std::string> after = before;
    after.push_back(bad);
    after.push_back(Skill("24 20:00:40", "Offense", 25));
    after.push_back(Skill("24 20:00:50", "Baking", 3));
    auto run = [](const GameFolder& game, RunOptions options, const fs::path& log) {
        Notices observer;
        RunInputs inputs = game.Inputs(options);
        inputs.LogPath = log;
        GenerateRun(inputs, observer, FixedClock());
        return observer.notices;
    };
    const std::string skills = "\"Offense\",25\r\n\"Baking\",3\r\n";
    const RunOptions keep{.KeepLog = true};
    {
        SCOPED_TRACE("Clear Log: the line still goes to the backup");
        GameFolder game;
        WriteBytes(game.log(), CrLf(after));
        EXPECT_EQ(run(game, kClearLog, game.log()),
                  std::vector<std::string>{"eqlog_48_Thornwick.txt, line 21" + passed});
        EXPECT_NE(ReadBytes(game.data(".dat")).find(skills), std::string::npos);
        EXPECT_EQ(ReadBytes(game.eq() / "eqlog_48_Thornwick.bak"), kHeader + CrLf(after));
        EXPECT_EQ(ReadBytes(game.log()), "");
    }
    {
        SCOPED_TRACE("Keep Log: counted from the log's start, not from the place");
        GameFolder game;
        WriteBytes(game.log(), CrLf(before));
        EXPECT_EQ(run(game, keep, game.log()), std::vector<std::string>{});
        WriteBytes(game.log(), CrLf(after));
        EXPECT_EQ(run(game, keep, game.log()),
                  std::vector<std::string>{"eqlog_48_Thornwick.txt, line 21" + passed});
        EXPECT_NE(ReadBytes(game.data(".dat")).find(skills), std::string::npos);
        EXPECT_EQ(run(game, keep, game.log()), std::vector<std::string>{});
    }
    {
        SCOPED_TRACE("Keep Log: in an archive, counted from the archive's start");
        GameFolder game;
        WriteBytes(game.log(), CrLf(before));
        run(game, keep, game.log());
        WriteBytes(game.log(), CrLf(after));
        fs::create_directories(game.eq() / "Logs");
        const fs::path archived = game.eq() / "Logs" / "eqlog_48_Thornwick-20020424.txt";
        fs::rename(game.log(), archived);
        WriteBytes(game.log(), CrLf({chat(30)}));
        const std::vector<std::string> notices = run(game, keep, game.log());
        ASSERT_FALSE(notices.empty());
        EXPECT_EQ(notices.front(), "eqlog_48_Thornwick-20020424.txt, line 21" + passed);
        EXPECT_NE(ReadBytes(game.data(".dat")).find(skills), std::string::npos);
    }
    {
        SCOPED_TRACE("several lines: told once, the first and the last");
        GameFolder game;
        std::vector<std::string> lines = after;
        lines.push_back(Skill("24 20:01:00", "Offense", -40000));
        WriteBytes(game.log(), CrLf(lines));
        EXPECT_EQ(run(game, {}, game.log()),
                  std::vector<std::string>{"eqlog_48_Thornwick.txt: 2 lines were passed over, as they cannot be "
                                           "counted, the first at line 21 (the value 40000 is outside the range "
                                           "-32768 to 32767), the last at line 24; the rest of the log was read"});
    }
}

// Clear Log over pieces cut anywhere around such a line leaves what one run
// over the whole leaves, and the backup holds every line.
TEST(GenerateRun, ALinePassedOverLeavesPiecesEqualToTheWhole) {
    const std::string log =
        CrLf({LogLine("24 20:00:00", "Welcome to EverQuest!"), Skill("24 20:00:10", "Offense", 20),
              LogLine("24 20:00:20", "You have slain a large rat!"), Skill("24 20:00:30", "Offense", 40000),
              LogLine("24 20:00:40", "You have slain a large rat!"), Skill("24 20:00:50", "Offense", 21)});
    // Time aside: Clear Log starts its intervals afresh in each emptied log.
    const RunOptions options{.ClearLog = true, .Kills = true};
    auto files = [](const GameFolder& game) {
        std::string all;
        for (const char* extension : {".dat", ".txt", ".kll", ".ses", ".exp", ".hst"})
            if (fs::exists(game.data(extension)))
                all += std::string(extension) + ":" + ReadBytes(game.data(extension)) + "\n";
        return all;
    };
    GameFolder whole;
    WriteBytes(whole.log(), log);
    whole.Run(options);
    for (std::size_t cut = 0; cut <= log.size(); cut += 7) {
        SCOPED_TRACE("cut at byte " + std::to_string(cut));
        GameFolder game;
        WriteBytes(game.log(), log.substr(0, cut));
        game.Run(options);
        // The game appends to what the run left: an unfinished line stays.
        AppendBytes(game.log(), log.substr(cut));
        game.Run(options);
        EXPECT_EQ(files(game), files(whole));
        const std::string backup = ReadBytes(game.eq() / "eqlog_48_Thornwick.bak");
        EXPECT_NE(backup.find("(40000)"), std::string::npos);
    }
}

TEST(GenerateRun, AMissingLogIsAnError) {
    GameFolder game;
    RecordingObserver observer;
    EXPECT_THROW(GenerateRun(game.Inputs(), observer, FixedClock()), Error);
    EXPECT_FALSE(fs::exists(game.data(".dat")));
}

TEST(GenerateRun, ReadsTheLogItWasFoundBy) {
    GameFolder game;
    const fs::path log = game.eq() / "eqlog_5_Mira.txt";
    WriteBytes(log, CrLf({Skill("24 20:00:00", "Alchemy", 12)}));
    RunInputs inputs = game.Inputs(kClearLog);
    inputs.CharName = "Mira";
    inputs.ServerNumber = "05";
    inputs.LogPath = log;
    RecordingObserver observer;
    GenerateRun(inputs, observer, FixedClock());
    EXPECT_EQ(ReadBytes(log), "");
    EXPECT_TRUE(fs::exists(game.eq() / "eqlog_5_Mira.bak"));
    EXPECT_NE(ReadBytes(game.eq() / "Tabrinth" / "Skills_05_Mira.dat").find("Alchemy"), std::string::npos);
}

TEST(GenerateRun, NulBytesBeforeTheFirstLineHideNoZone) {
    GameFolder game;
    WriteBytes(game.log(), std::string(5000, '\0') + CrLf({LogLine("24 20:00:00", "You have entered Highpass Hold."),
                                                           LogLine("24 20:00:02", "You have slain a large rat!"),
                                                           LogLine("24 20:00:09", "You have entered Amber Flats.")}));
    game.Run({.ClearLog = true, .Time = true});
    EXPECT_EQ(ReadBytes(game.data(".zon")), "\"Highpass Hold\",\"9\"\r\n\"Amber Flats\",\"0\"\r\n");
    EXPECT_EQ(ReadBytes(game.data(".lvl")), "\"0\",\"9\"\r\n"); // no line showed the level
    EXPECT_EQ(ReadBytes(game.eq() / "eqlog_48_Thornwick.bak").find('\0'), std::string::npos);
}

// Another program puts a new log in place while the run reads the old one:
// the run counts what it read, and the new log is left as it is.
TEST(GenerateRun, ALogReplacedWhileItIsReadIsLeftAlone) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows refuses to rename over a file another program holds open";
#endif
    GameFolder game;
    const std::string rats = CrLf(
        {LogLine("24 20:00:00", "You have slain a large rat!"), LogLine("24 20:00:01", "You have slain a large rat!")});
    const std::string gnolls =
        CrLf({LogLine("24 20:00:00", "You have slain a gnoll!"), LogLine("24 20:00:01", "You have slain a gnoll!"),
              LogLine("24 20:00:02", "You have slain a gnoll!")});
    WriteBytes(game.log(), rats);
    WriteBytes(game.eq() / "new.txt", gnolls);
    struct Replacer : RunObserver {
        fs::path from, to;
        std::vector<std::string> notices;
        void Progress(double, int) override {
            if (!from.empty())
                fs::rename(from, to);
            from.clear();
        }
        void Notice(const std::string& text) override { notices.push_back(text); }
    } observer;
    observer.from = game.eq() / "new.txt";
    observer.to = game.log();
    GenerateRun(game.Inputs({.ClearLog = true, .Kills = true}), observer, FixedClock());
    EXPECT_EQ(ReadBytes(game.log()), gnolls);
    EXPECT_EQ(ReadBytes(game.data(".kll")), "\"Large Rat\",\"2\",\"Unknown\"\r\n");
    EXPECT_EQ(ReadBytes(game.eq() / "eqlog_48_Thornwick.bak"), kHeader + rats);
    ASSERT_EQ(observer.notices.size(), 1u);
    EXPECT_NE(observer.notices[0].find("replaced"), std::string::npos);
    // The next run counts the new log once.
    game.Run({.ClearLog = true, .Kills = true});
    EXPECT_EQ(ReadBytes(game.data(".kll")), "\"Large Rat\",\"2\",\"Unknown\"\r\n\"Gnoll\",\"3\",\"Unknown\"\r\n");
}

// Names outside ASCII, of the game folder and of the character: their files
// are found and written under the file system's own names (UTF-16 on
// Windows, whose narrow code page cannot hold them all).
TEST(GenerateRun, NamesOutsideAscii) {
    GameFolder game;
    game.folder = "Spiele \xc3\x9c \xd0\x96"; // Spiele Ü Ж
    game.name = "\xc3\x9e\xc3\xb3rr\xd0\x96"; // ÞórrЖ
    fs::create_directories(game.eq());
    WriteBytes(game.log(), CrLf({LogLine("24 20:00:00", "You have slain a large rat!")}));
    testing::TempDir program;
    const CharacterCatalogue catalogue = ListCharacters(game.eq(), program.path());
    ASSERT_EQ(catalogue.rows().size(), 1u);
    EXPECT_EQ(catalogue.Row(0).CharName, game.name);
    EXPECT_EQ(catalogue.Row(0).LogPath, game.log());
    game.Run({.ClearLog = true, .Kills = true});
    EXPECT_EQ(ReadBytes(game.log()), "");
    EXPECT_EQ(ReadBytes(game.data(".kll")), "\"Large Rat\",\"1\",\"Unknown\"\r\n");
    const fs::path folder = game.dir.path() / fs::path(u8"Spiele \u00dc \u0416");
    EXPECT_TRUE(fs::exists(folder / fs::path(u8"eqlog_48_\u00de\u00f3rr\u0416.bak")));
    EXPECT_TRUE(fs::exists(folder / "Tabrinth" / fs::path(u8"Skills_48_\u00de\u00f3rr\u0416.dat")));
}

// Another program's hold on a file: the game's on its log (appending,
// sharing reading and writing but not deleting, on Windows), or, on
// Windows, a hold that shares less (an editor, a virus scanner).
class Hold {
public:
    enum Sharing { LikeTheGame, NoWriting, NoDeleting };
    explicit Hold(const fs::path& file, Sharing sharing = LikeTheGame) {
#ifdef _WIN32
        const DWORD share = sharing == NoWriting ? FILE_SHARE_READ : FILE_SHARE_READ | FILE_SHARE_WRITE;
        handle_ = ::CreateFileW(file.c_str(), sharing == LikeTheGame ? FILE_APPEND_DATA : GENERIC_READ, share, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(handle_, INVALID_HANDLE_VALUE);
#else
        (void)sharing;
        fd_ = ::open(file.c_str(), O_WRONLY | O_APPEND);
        EXPECT_GE(fd_, 0);
#endif
    }
    ~Hold() { Release(); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    void Append(const std::string& bytes) {
#ifdef _WIN32
        DWORD put = 0;
        EXPECT_TRUE(::WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr));
#else
        EXPECT_EQ(::write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
#endif
    }
    void Release() {
#ifdef _WIN32
        if (handle_ != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
#else
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
#endif
    }

private:
#ifdef _WIN32
    HANDLE handle_ = INVALID_HANDLE_VALUE;
#else
    int fd_ = -1;
#endif
};

// Clear Log empties the log in place while the game holds it open; what the
// game writes afterwards lands in the emptied log and counts once.
TEST(GenerateRun, EmptiesALogTheGameHoldsOpen) {
    GameFolder game;
    WriteBytes(game.log(), CrLf({LogLine("24 20:00:00", "You have slain a large rat!")}));
    Hold hold(game.log());
    game.Run({.ClearLog = true, .Kills = true});
    EXPECT_EQ(ReadBytes(game.log()), "");
    hold.Append(CrLf({LogLine("24 20:00:05", "You have slain a gnoll!")}));
    game.Run({.ClearLog = true, .Kills = true});
    EXPECT_EQ(ReadBytes(game.log()), "");
    EXPECT_EQ(ReadBytes(game.data(".kll")), "\"Large Rat\",\"1\",\"Unknown\"\r\n\"Gnoll\",\"1\",\"Unknown\"\r\n");
}

// Windows: a log another program holds without sharing writing cannot be
// emptied; a Clear Log run refuses it up front with nothing changed.
TEST(GenerateRun, ALogHeldWithoutSharingWritingIsRefusedUpFront) {
#ifndef _WIN32
    GTEST_SKIP() << "POSIX has no share modes";
#endif
    GameFolder game;
    const std::string log = CrLf({LogLine("24 20:00:00", "You have slain a large rat!")});
    WriteBytes(game.log(), log);
    Hold hold(game.log(), Hold::NoWriting);
    EXPECT_THROW(game.Run({.ClearLog = true, .Kills = true}), Error);
    EXPECT_FALSE(fs::exists(game.data(".jnl")));
    EXPECT_FALSE(fs::exists(game.data(".kll")));
    EXPECT_FALSE(fs::exists(game.eq() / "eqlog_48_Thornwick.bak"));
    hold.Release();
    EXPECT_EQ(ReadBytes(game.log()), log);
}

// Windows: a data file held open by another program cannot be renamed over.
// The run retries briefly, then fails naming the file; nothing is lost, and
// the next run completes the interrupted one and counts the log once.
TEST(GenerateRun, AFileHeldByAnotherProgramFailsTheRunUntilReleased) {
#ifndef _WIN32
    GTEST_SKIP() << "POSIX renames over open files";
#endif
    GameFolder game;
    WriteBytes(game.log(), CrLf({LogLine("24 20:00:00", "You have slain a large rat!")}));
    game.Run({.ClearLog = true, .Kills = true});
    WriteBytes(game.log(), CrLf({LogLine("24 20:00:05", "You have slain a gnoll!")}));
    {
        Hold hold(game.data(".kll"), Hold::NoDeleting);
        try {
            game.Run({.ClearLog = true, .Kills = true});
            FAIL() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.file(), game.data(".kll")) << e.what();
        }
    }
    game.Run({.ClearLog = true, .Kills = true});
    EXPECT_EQ(ReadBytes(game.log()), "");
    EXPECT_EQ(ReadBytes(game.data(".kll")), "\"Large Rat\",\"1\",\"Unknown\"\r\n\"Gnoll\",\"1\",\"Unknown\"\r\n");
}

// Anything but a regular file where a character's file belongs is refused,
// naming it, before anything is written; a pipe does not keep the run waiting;
// a link planted where the run writes its own files never leads a write to
// the file it points at. Only the log may be a link.
TEST(GenerateRun, RefusesFilesThatAreNotRegularFiles) {
    enum class Kind { Folder, Pipe, Link };
    for (const char* extension :
         {".kll", ".dat", ".txt", ".jnl", ".jnt", ".jnu", ".hst", ".hst.new", ".dat.tmp", ".hst.tmp", ".lck",
          "log backup", "log"}) {
        for (Kind kind : {Kind::Folder, Kind::Pipe, Kind::Link}) {
            SCOPED_TRACE(std::string(extension) + (kind == Kind::Pipe ? " pipe" : kind == Kind::Link ? " link" : " folder"));
            GameFolder game;
            const std::string log = CrLf({LogLine("24 20:00:00", "You have slain a large rat!")});
            WriteBytes(game.log(), log);
            fs::create_directories(game.eq() / "Tabrinth");
            const std::string which = extension;
            const fs::path odd = which == "log"          ? game.log()
                                 : which == "log backup" ? game.eq() / "eqlog_48_Thornwick.bak"
                                                         : game.data(extension);
            const fs::path outside = game.dir / "elsewhere.txt";
            const std::string kept = which == "log" ? log : "the player's own file\r\n";
            fs::remove(odd);
            if (kind == Kind::Pipe) {
#ifdef _WIN32
                continue; // no named pipes in a Windows folder
#else
                ASSERT_EQ(mkfifo(odd.c_str(), 0600), 0);
#endif
            } else if (kind == Kind::Link) {
                WriteBytes(outside, kept);
                std::error_code ec;
                fs::create_symlink(outside, odd, ec);
                if (ec)
                    continue; // links need rights this user lacks (Windows)
            } else
                fs::create_directory(odd);
            if (kind == Kind::Link && which == "log") {
                // Players link their logs: that one is read and emptied.
                game.Run({.ClearLog = true, .Kills = true});
                EXPECT_TRUE(fs::is_symlink(game.log()));
                EXPECT_EQ(ReadBytes(outside), "");
                EXPECT_EQ(ReadBytes(game.data(".kll")), "\"Large Rat\",\"1\",\"Unknown\"\r\n");
                continue;
            }
            try {
                game.Run(kClearLog);
                FAIL() << "no error";
            } catch (const Error& e) {
                EXPECT_EQ(e.file(), odd);
                EXPECT_NE(e.message().find("not a regular file"), std::string::npos) << e.what();
            }
            EXPECT_FALSE(fs::exists(game.data(".bak")));
            if (which != "log") {
                EXPECT_EQ(ReadBytes(game.log()), log);
            }
            if (kind == Kind::Link) {
                EXPECT_TRUE(fs::is_symlink(odd));
                EXPECT_EQ(ReadBytes(outside), kept);
            }
        }
    }
}

// Files of the character made read-only (the attribute Windows shows in a
// file's properties, or a POSIX mode) never stop a run after it committed:
// it replaces them all the same, or refuses before it changes anything.
TEST(GenerateRun, ReadOnlyFilesOfTheCharacterStopNoRunHalfWay) {
    GameFolder game;
    const std::string log =
        CrLf({LogLine("24 20:00:00", "You have slain a large rat!"), Skill("24 20:00:01", "Baking", 3)});
    WriteBytes(game.log(), log);
    const RunOptions options{.ClearLog = true, .Kills = true};
    game.Run(options);
    const auto writable = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    for (const char* extension : {".dat", ".txt", ".kll", ".hst"})
        fs::permissions(game.data(extension), writable, fs::perm_options::remove);
    WriteBytes(game.log(), log);
    try {
        game.Run(options);
    } catch (const Error& e) {
#ifdef _WIN32
        FAIL() << e.what();
#endif
        // Only a history this user may not write to, and before anything changed.
        EXPECT_EQ(e.file(), game.data(".hst")) << e.what();
        EXPECT_EQ(ReadBytes(game.log()), log);
        EXPECT_EQ(ReadBytes(game.data(".kll")).substr(0, 16), "\"Large Rat\",\"1\",");
        fs::permissions(game.data(".hst"), fs::perms::owner_write, fs::perm_options::add);
        game.Run(options);
    }
    EXPECT_EQ(ReadBytes(game.log()), "");
    EXPECT_EQ(ReadBytes(game.data(".kll")).substr(0, 16), "\"Large Rat\",\"2\","); // counted once more
    EXPECT_FALSE(fs::exists(game.data(".jnl")));
}

// A log that cannot be written to cannot be emptied: a Clear Log run refuses
// it before anything is changed, and a run without Clear Log still works.
TEST(GenerateRun, ALogThatCannotBeEmptiedIsRefusedUpFront) {
    GameFolder game;
    const std::string log = CrLf({LogLine("24 20:00:00", "You have slain a large rat!")});
    WriteBytes(game.log(), log);
    fs::permissions(game.log(), fs::perms::owner_read);
    // The mode (the read-only attribute on Windows) does not bind the
    // super-user, nor Wine run as root.
    if (std::ofstream(game.log(), std::ios::app))
        GTEST_SKIP() << "this user may write to a read-only file";
    EXPECT_THROW(game.Run({.ClearLog = true, .Kills = true}), Error);
    EXPECT_FALSE(fs::exists(game.data(".bak")));
    EXPECT_FALSE(fs::exists(game.data(".jnl")));
    EXPECT_FALSE(fs::exists(game.data(".kll")));
    game.Run();
    EXPECT_EQ(ReadBytes(game.log()), log);
}

} // namespace
} // namespace tabrinth
