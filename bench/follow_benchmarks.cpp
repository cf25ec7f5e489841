// What following costs: the disk writes and flushes of a Keep Log run that
// finds one new line, for a character with 300,000 counted lines and over an
// hour of steady play; the time the overview of 50 characters with a year of
// history each takes; the CPU an idle follow of 1 and 6 logs uses.
//
// Everything lives in a temporary folder removed at the end. Set
// TABRINTH_BENCH_COUNTED_LINES for another number of counted lines.

#include "bench/log_generator.h"
#include "core/generate_run.h"
#include "core/history.h"
#include "frontend/log_follower.h"
#include "frontend/overview.h"
#include "text/files.h"
#include "text/platform.h"
#include "text/stamps.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace tabrinth::bench {
namespace {
namespace fs = std::filesystem;

std::size_t CountedLines() {
    const char* lines = std::getenv("TABRINTH_BENCH_COUNTED_LINES");
    const long value = lines ? std::atol(lines) : 0;
    return value > 0 ? static_cast<std::size_t>(value) : 300000;
}

class Scratch {
public:
    Scratch() {
        std::random_device random;
        path_ = fs::temp_directory_path() / ("tabrinth-follow-bench-" + std::to_string(random()));
        fs::create_directories(path_);
    }
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

void Append(const fs::path& log, std::string_view bytes) {
    NativeFile file = OpenOrThrow(log, OpenMode::Append, "opened");
    WriteOrThrow(file, log, bytes, "benchmark");
}

RunInputs Character(const fs::path& game) {
    RunInputs inputs;
    inputs.EqDirectory = game;
    inputs.CharName = "Bench";
    inputs.ServerNumber = "48";
    inputs.ServerName = "Xegony";
    inputs.Options = {.Spoiler = true, .Fishes = true, .Kills = true, .Faction = true, .Time = true, .KeepLog = true};
    return inputs;
}

// A log cut into lines (CR LF kept): the counted ones, then at least an
// hour of play after them. The realistic log meets few creatures, groups and
// zones again and again; the stress log meets 50,000 creatures, 2,000 groups
// and 2,000 zones, so its tables are large.
struct PlayedLog {
    std::vector<std::string_view> lines;
    std::string text;
};

const PlayedLog& Played(LogKind kind) {
    static std::map<LogKind, PlayedLog> logs;
    PlayedLog& played = logs[kind];
    if (played.lines.empty()) {
        const std::size_t wanted = CountedLines();
        // About 75 bytes a line; an hour of play is a few thousand lines.
        played.text = GenerateLogText(kDefaultSeed, kind, (wanted + 40000) * 90);
        std::string_view rest = played.text;
        for (std::size_t end; (end = rest.find("\r\n")) != std::string_view::npos; rest.remove_prefix(end + 2))
            played.lines.push_back(rest.substr(0, end + 2));
    }
    return played;
}

// A character whose log has `counted` lines, all counted by one Keep Log run.
struct CountedCharacter {
    Scratch scratch;
    fs::path log;
    CountedCharacter(LogKind kind, std::size_t counted) {
        log = scratch.path() / "eqlog_48_Bench.txt";
        const PlayedLog& played = Played(kind);
        const std::size_t bytes = static_cast<std::size_t>(played.lines[counted - 1].data() +
                                                           played.lines[counted - 1].size() - played.text.data());
        Append(log, std::string_view(played.text).substr(0, bytes));
        RunObserver quiet;
        GenerateRun(Character(scratch.path()), quiet);
    }
};

LogKind KindOf(const benchmark::State& state) { return state.range(0) == 0 ? LogKind::Realistic : LogKind::Stress; }

// One new line a run, as a follow sees a player who does one thing at a
// time. The chat line changes only the open time intervals; the kill line
// a tally as well.
void KeepLogOneLineRun(benchmark::State& state, std::string_view message) {
    CountedCharacter character(KindOf(state), CountedLines());
    const RunInputs inputs = Character(character.scratch.path());
    RunObserver quiet;
    const platform::WriteCounts before = platform::WritesSoFar();
    long long second = 0;
    for (auto _ : state) {
        // A stamp a second later each time, on a day after the counted log.
        const long long s = second++;
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "[Mon Dec 30 %02lld:%02lld:%02lld 2030] ", s / 3600 % 24, s / 60 % 60,
                      s % 60);
        Append(character.log, std::string(stamp) + std::string(message) + "\r\n");
        GenerateRun(inputs, quiet);
    }
    const platform::WriteCounts after = platform::WritesSoFar();
    const auto runs = static_cast<double>(state.iterations());
    state.counters["bytes_written_per_run"] = static_cast<double>(after.bytes - before.bytes) / runs;
    state.counters["flushes_per_run"] = static_cast<double>(after.flushes - before.flushes) / runs;
}

void BM_KeepLogOneChatLine(benchmark::State& state) { KeepLogOneLineRun(state, "Bench says, 'hail'"); }
void BM_KeepLogOneKill(benchmark::State& state) { KeepLogOneLineRun(state, "You have slain a large rat!"); }
// Argument 0: the realistic log; 1: the stress log.
BENCHMARK(BM_KeepLogOneChatLine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_KeepLogOneKill)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(50);

// An hour of the generator's play after the counted lines, followed: a run
// whenever 3 seconds of game time have passed since the last one (the
// longest a follow waits while the game writes steadily), with the lines
// written in between.
void BM_FollowOneHourOfPlay(benchmark::State& state) {
    const PlayedLog& played = Played(KindOf(state));
    const std::size_t counted = CountedLines();
    for (auto _ : state) {
        state.PauseTiming();
        CountedCharacter character(KindOf(state), counted);
        const RunInputs inputs = Character(character.scratch.path());
        state.ResumeTiming();
        RunObserver quiet;
        const platform::WriteCounts before = platform::WritesSoFar();
        const std::string start(Stamp(played.lines[counted]).value_or(""));
        std::string runStart = start;
        std::string pending;
        long long runs = 0;
        for (std::size_t i = counted; i < played.lines.size(); ++i) {
            const std::string_view line = played.lines[i];
            const std::optional<std::string_view> stamp = Stamp(line);
            if (stamp && SecondsBetween(start, *stamp) >= 3600)
                break;
            if (stamp && !pending.empty() && SecondsBetween(runStart, *stamp) >= 3) {
                Append(character.log, pending);
                pending.clear();
                GenerateRun(inputs, quiet);
                ++runs;
                runStart = std::string(*stamp);
            }
            pending += line;
        }
        Append(character.log, pending);
        GenerateRun(inputs, quiet);
        ++runs;
        const platform::WriteCounts after = platform::WritesSoFar();
        state.counters["runs_per_hour"] = static_cast<double>(runs);
        state.counters["bytes_written_per_hour"] = static_cast<double>(after.bytes - before.bytes);
        state.counters["flushes_per_hour"] = static_cast<double>(after.flushes - before.flushes);
    }
}
BENCHMARK(BM_FollowOneHourOfPlay)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// 50 characters, each with a year of history (a moment every few minutes of
// two hours' play a day), a sheet, tallies and time tables.
void BM_Overview50Characters(benchmark::State& state) {
    Scratch scratch;
    const fs::path data = scratch.path() / "Tabrinth";
    fs::create_directories(data);
    CharacterCatalogue catalogue;
    const QDateTime now = QDateTime::currentDateTime();
    std::mt19937 random(7);
    for (int c = 0; c < 50; ++c) {
        const std::string name =
            "Bench" + std::string(1, static_cast<char>('a' + c / 26)) + std::string(1, static_cast<char>('a' + c % 26));
        const fs::path log = scratch.path() / ("eqlog_48_" + name + ".txt");
        Append(log, "");
        catalogue.Append({name, "48", "Xegony", log});
        auto file = [&](const char* extension, std::string_view bytes) {
            Append(data / ("Skills_48_" + name + extension), bytes);
        };
        std::string sheet = "50,\"Highpass Hold\"\r\n\"\",12\r\n";
        for (int s = 0; s < 60; ++s)
            sheet += "\"Skill " + std::to_string(s) + "\"," + std::to_string(s * 3) + "\r\n";
        file(".dat", sheet);
        std::string kills, levels;
        for (int k = 0; k < 2000; ++k)
            kills += "\"Creature " + std::to_string(k) + "\",\"" + std::to_string(k % 40 + 1) + "\",\"12\"\r\n";
        for (int l = 1; l <= 50; ++l)
            levels += "\"" + std::to_string(l) + "\",\"" + std::to_string(3600 * l) + "\"\r\n";
        file(".kll", kills);
        file(".dth", "\"General Death\",\"40\",\"3\"\r\n");
        file(".lvl", levels);
        file(".cfg", "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n1\r\n");
        HistoryRecords history;
        for (int day = 365; day >= 0; --day)
            for (int minute = 0; minute < 120; minute += 1 + static_cast<int>(random() % 6))
                history.push_back({HistoryRecord::Kind::SkillUp,
                                   now.addDays(-day)
                                       .addSecs(minute * 60 - 3 * 3600)
                                       .toString("ddd MMM dd HH:mm:ss yyyy")
                                       .toStdString(),
                                   "Skill " + std::to_string(random() % 60), 1});
        file(".hst", HistoryFileBytes(history));
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildOverview(catalogue, scratch.path(), now));
}
BENCHMARK(BM_Overview50Characters)->Unit(benchmark::kMillisecond);

// One character whose week alone fills a history of 4 or 16 MiB (a moment
// every few seconds): the overview reads all of it, and the time must grow
// with the size, not with its square.
void BM_OverviewBusyWeek(benchmark::State& state) {
    Scratch scratch;
    const fs::path data = scratch.path() / "Tabrinth";
    fs::create_directories(data);
    const fs::path log = scratch.path() / "eqlog_48_Bench.txt";
    Append(log, "");
    CharacterCatalogue catalogue;
    catalogue.Append({"Bench", "48", "Xegony", log});
    const QDateTime now = QDateTime::currentDateTime();
    const std::size_t wanted = static_cast<std::size_t>(state.range(0)) << 20;
    HistoryRecords history;
    std::size_t size = 0;
    for (long long second = 6LL * 24 * 3600; size < wanted; second -= 2) {
        history.push_back({HistoryRecord::Kind::SkillUp,
                           now.addSecs(-second).toString("ddd MMM dd HH:mm:ss yyyy").toStdString(),
                           "Skill " + std::to_string(second % 60), 1});
        size += 60;
    }
    Append(data / "Skills_48_Bench.hst", HistoryFileBytes(history));
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildOverview(catalogue, scratch.path(), now));
    state.counters["history_MiB"] = static_cast<double>(fs::file_size(data / "Skills_48_Bench.hst")) / (1 << 20);
}
BENCHMARK(BM_OverviewBusyWeek)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1);

// CPU seconds a minute while 1 or 6 followed logs stay idle, measured over a
// few seconds of the event loop and scaled to a minute.
void BM_IdleFollowCpuPerMinute(benchmark::State& state) {
    Scratch scratch;
    const int logs = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<LogFollower>> followers;
    for (int i = 0; i < logs; ++i) {
        const fs::path log = scratch.path() / ("eqlog_48_Idle" + std::to_string(i) + ".txt");
        Append(log, "");
        followers.push_back(std::make_unique<LogFollower>());
        followers.back()->Follow(log);
    }
    constexpr int kSampleMilliseconds = 5000;
    for (auto _ : state) {
        QEventLoop loop;
        const std::clock_t cpuBefore = std::clock();
        QTimer::singleShot(kSampleMilliseconds, &loop, &QEventLoop::quit);
        loop.exec();
        const double cpu = static_cast<double>(std::clock() - cpuBefore) / CLOCKS_PER_SEC;
        state.counters["cpu_seconds_per_idle_minute"] = cpu * 60000.0 / kSampleMilliseconds;
    }
}
BENCHMARK(BM_IdleFollowCpuPerMinute)->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond)->Iterations(1);

// How long a followed character's new line takes to be told while another
// followed character's log takes a burst of about 30 MB, against the same
// without the burst: `tabrinth-cli follow --json` over two logs (the program
// beside this one, or TABRINTH_CLI), timed from the line's writing to its
// event on standard output.
void BM_FollowOtherLogDuringABurst(benchmark::State& state) {
    const bool burst = state.range(0) != 0;
    const char* given = std::getenv("TABRINTH_CLI");
    const QString cli =
        given ? QString::fromLocal8Bit(given) : QCoreApplication::applicationDirPath() + "/../cli/tabrinth-cli";
    const std::string burstText =
        burst ? GenerateLogText(kDefaultSeed, LogKind::Realistic, std::uint64_t{30} << 20) : std::string();
    for (auto _ : state) {
        state.PauseTiming();
        Scratch scratch;
        const fs::path busy = scratch.path() / "eqlog_48_Busy.txt";
        const fs::path quiet = scratch.path() / "eqlog_48_Quiet.txt";
        Append(busy, "");
        Append(quiet, "");
        fs::create_directories(scratch.path() / "program");
        QProcess follow;
        follow.start(cli, {"follow", "--name", "Busy", "--name", "Quiet", "--json", "--eq-dir",
                           QString::fromStdString(scratch.path().string()), "--program-dir",
                           QString::fromStdString((scratch.path() / "program").string())});
        if (!follow.waitForStarted()) {
            state.SkipWithError("tabrinth-cli does not start; set TABRINTH_CLI");
            return;
        }
        // Both first runs (of the empty logs) are over before the timing.
        QThread::msleep(1500);
        if (burst) {
            Append(busy, burstText);
            QThread::msleep(700); // past the quiet wait: the busy log's run is under way
        }
        QElapsedTimer clock;
        clock.start();
        Append(quiet, "[Sat May 04 10:00:00 2002] You have become better at Baking! (5)\r\n");
        std::string seen;
        // Each character's first line (caught up) came before the timing, and
        // the busy log's events are no answer: the quiet one's skill-up is.
        const std::string told = R"({"character":"Quiet","server":"48","time":"2002-05-04T10:00:00","kind":"skill")";
        while (seen.find(told) == std::string::npos && clock.elapsed() < 60000) {
            follow.waitForReadyRead(50);
            seen += follow.readAllStandardOutput().toStdString();
        }
        state.counters["seconds_until_told"] = static_cast<double>(clock.elapsed()) / 1000.0;
        follow.terminate();
        follow.waitForFinished(120000);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FollowOtherLogDuringABurst)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace tabrinth::bench

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
