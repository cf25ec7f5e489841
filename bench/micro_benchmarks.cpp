// Micro-benchmarks of the hot paths of a Generate run: the line reader, the
// per-line handler dispatch, the field reader and the sheet writer.
//
// The log comes from the log generator (16 MiB by default; set
// TABRINTH_BENCH_LOG_MIB for another size) and lives in a temporary folder
// that is removed at the end.

#include "bench/log_generator.h"
#include "core/character_class.h"
#include "core/line_handlers.h"
#include "core/progress_data.h"
#include "core/log_stream.h"
#include "core/run_state.h"
#include "report/sheet_report.h"
#include "text/records.h"
#include "text/report_line.h"
#include "text/stamps.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace tabrinth::bench {
namespace {
namespace fs = std::filesystem;

std::uint64_t LogBytes() {
    const char* mib = std::getenv("TABRINTH_BENCH_LOG_MIB");
    const long value = mib ? std::atol(mib) : 0;
    return static_cast<std::uint64_t>(value > 0 ? value : 16) << 20;
}

const std::string& LogText() {
    static const std::string text = GenerateLogText(kDefaultSeed, LogKind::Realistic, LogBytes());
    return text;
}

// The log's lines without their CR LF.
const std::vector<std::string_view>& LogLines() {
    static const std::vector<std::string_view> lines = [] {
        std::vector<std::string_view> result;
        std::string_view rest = LogText();
        for (std::size_t end; (end = rest.find("\r\n")) != std::string_view::npos; rest.remove_prefix(end + 2))
            result.push_back(rest.substr(0, end));
        return result;
    }();
    return lines;
}

// The same log with its lines ended by LF alone, as another tool leaves it.
std::string LfOnlyText() {
    std::string text;
    text.reserve(LogText().size());
    for (std::string_view line : LogLines()) {
        text += line;
        text += '\n';
    }
    return text;
}

// A folder for the log files and the backup, removed when the program ends.
class Scratch {
public:
    Scratch() {
        std::random_device random;
        path_ = fs::temp_directory_path() / ("tabrinth-bench-" + std::to_string(random()));
        fs::create_directories(path_);
        std::ofstream(log(), std::ios::binary).write(LogText().data(), static_cast<std::streamsize>(LogText().size()));
        const std::string lfOnly = LfOnlyText();
        std::ofstream(lfOnlyLog(), std::ios::binary).write(lfOnly.data(), static_cast<std::streamsize>(lfOnly.size()));
    }
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    fs::path log() const { return path_ / "eqlog_48_Bench.txt"; }
    fs::path lfOnlyLog() const { return path_ / "eqlog_48_BenchLf.txt"; }
    fs::path backup() const { return path_ / "eqlog_48_Bench.bak"; }

private:
    fs::path path_;
};

Scratch& TheScratch() {
    static Scratch scratch;
    return scratch;
}

class QuietObserver final : public RunObserver {
public:
    void Progress(double, int percent) override { benchmark::DoNotOptimize(percent); }
};

// The whole reading half of a run over a log file in the page cache, with
// Clear Log off (arg 0) or on (arg 1: every line also goes to the backup).
void StreamLogOf(benchmark::State& bench, const fs::path& log) {
    Scratch& scratch = TheScratch();
    const bool clearLog = bench.range(0) != 0;
    for (auto _ : bench) {
        RunState state;
        state.options.ClearLog = clearLog;
        state.LogSize = fs::file_size(log);
        QuietObserver observer;
        if (clearLog) {
            BackupWriter backup(scratch.backup(), "---------- header ----------\r\n");
            benchmark::DoNotOptimize(StreamLog(log, state, observer, &backup));
            backup.Close();
            bench.PauseTiming();
            fs::remove(scratch.backup());
            bench.ResumeTiming();
        } else {
            benchmark::DoNotOptimize(StreamLog(log, state, observer, nullptr));
        }
    }
    bench.SetBytesProcessed(static_cast<std::int64_t>(bench.iterations() * fs::file_size(log)));
}
// The game's log, lines ended by CR LF.
void BM_StreamLog(benchmark::State& bench) { StreamLogOf(bench, TheScratch().log()); }
BENCHMARK(BM_StreamLog)->ArgName("clear_log")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// The same lines ended by LF alone: each goes to the backup on its own.
void BM_StreamLogLfOnly(benchmark::State& bench) { StreamLogOf(bench, TheScratch().lfOnlyLog()); }
BENCHMARK(BM_StreamLogLfOnly)->ArgName("clear_log")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Every handler over every line, in memory: the per-line cost a run adds to
// reading the file.
void BM_HandleLine(benchmark::State& bench) {
    const auto& lines = LogLines();
    RunState state;
    state.options.ClearLog = true;
    for (auto _ : bench) {
        HandleLines(lines, state);
        benchmark::DoNotOptimize(state.FishCount);
    }
    bench.SetItemsProcessed(static_cast<std::int64_t>(bench.iterations() * lines.size()));
}
BENCHMARK(BM_HandleLine)->Unit(benchmark::kMillisecond);

// The cost of a line, piece by piece, over the realistic mix of the
// generator's log (combat and chat mostly): each case runs one step of what
// a counting run does with every line, so that the cases side by side show
// where a line's cost goes. Items are lines.
struct PerLineCase {
    const char* name;
    void (*run)(const std::vector<std::string_view>& lines, RunState& state);
};
const PerLineCase kPerLineCases[] = {
    {"stamp", [](const auto& lines, RunState& state) {
         for (std::string_view line : lines)
             if (const auto stamp = Stamp(line))
                 state.LastStamp.assign(*stamp);
     }},
    // Whether each line would go into a death's recap, as every line was
    // once tested; the run now tests only the few a death or the file needs.
    {"bears_on_death", [](const auto& lines, RunState& state) {
         for (std::string_view line : lines)
             state.FishCount += BearsOnDeath(line);
     }},
    {"recap_notice", [](const auto& lines, RunState& state) {
         for (std::string_view line : lines)
             if (Stamp(line))
                 state.Recaps.Notice(line);
         state.Recaps.Settle();
     }},
    {"experience", [](const auto& lines, RunState& state) {
         for (std::string_view line : lines)
             state.FishCount += ExperienceOf(line).has_value();
     }},
    {"class_tracker", [](const auto& lines, RunState&) {
         ClassTracker tracker("Bench");
         for (std::string_view line : lines)
             tracker.OnLine(line);
         benchmark::DoNotOptimize(tracker.current());
     }},
    {"every_handler_keep_log", [](const auto& lines, RunState& state) {
         state.options = {.KeepLog = true};
         ClassTracker tracker("Bench"); // as a run has
         state.classTracker = &tracker;
         HandleLines(lines, state);
         state.classTracker = nullptr;
     }},
    {"every_handler_clear_log", [](const auto& lines, RunState& state) {
         state.options = {.ClearLog = true};
         ClassTracker tracker("Bench"); // as a run has
         state.classTracker = &tracker;
         HandleLines(lines, state);
         state.classTracker = nullptr;
     }},
};

void PerLine(benchmark::State& bench, const PerLineCase& c) {
    const auto& lines = LogLines();
    for (auto _ : bench) {
        RunState state;
        c.run(lines, state);
        benchmark::DoNotOptimize(state.FishCount);
    }
    bench.SetItemsProcessed(static_cast<std::int64_t>(bench.iterations() * lines.size()));
}
[[maybe_unused]] const bool kPerLineRegistered = [] {
    for (const PerLineCase& c : kPerLineCases)
        benchmark::RegisterBenchmark((std::string("BM_PerLine/") + c.name).c_str(), PerLine, c)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

// The phrase test alone, every phrase on every line: what the dispatch would
// cost if each handler looked at each line.
void BM_MessageAtAllPhrases(benchmark::State& bench) {
    static constexpr std::string_view kPhrases[] = {
        "Welcome to EverQuest!",
        "You have slain ",
        "You have been slain by ",
        "You died.",
        "Your faction standing with ",
        "You have become better at ",
        "You have entered ",
        "You raise a level! Welcome to level ",
        "You have gained a level! Welcome to level ",
        "You LOST a level! You are now level ",
        "You caught a fish!",
    };
    const auto& lines = LogLines();
    for (auto _ : bench) {
        std::size_t found = 0;
        for (std::string_view line : lines)
            for (std::string_view phrase : kPhrases)
                found += MessageAt(line, phrase);
        benchmark::DoNotOptimize(found);
    }
    bench.SetItemsProcessed(static_cast<std::int64_t>(bench.iterations() * lines.size()));
}
BENCHMARK(BM_MessageAtAllPhrases)->Unit(benchmark::kMillisecond);

// A kill file of arg rows read back field by field, as the run loads it.
void BM_FieldReader(benchmark::State& bench) {
    RecordWriter records;
    for (std::int64_t i = 0; i < bench.range(0); ++i)
        records.Text("A Decaying Skeleton " + std::to_string(i))
            .Text(std::to_string(i % 997 + 1))
            .Text("12")
            .EndRecord();
    const std::string& bytes = records.bytes();
    for (auto _ : bench) {
        FieldReader reader(bytes, "Skills_48_Bench.kll");
        std::size_t total = 0;
        while (!reader.AtEnd()) {
            total += reader.Text().size();
            total += reader.Text().size();
            total += reader.Text().size();
        }
        benchmark::DoNotOptimize(total);
    }
    bench.SetBytesProcessed(static_cast<std::int64_t>(bench.iterations() * bytes.size()));
}
BENCHMARK(BM_FieldReader)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The top of the sheet for a character with 100 skills and trade-skill hints.
void BM_WriteSheetSkills(benchmark::State& bench) {
    static constexpr const char* kNames[] = {"1H Slashing", "Offense", "Defense", "Baking",     "Tailoring",
                                             "Fishing",     "Brewing", "Dodge",   "Bind Wound", "Alchemy"};
    RunState state;
    state.options.Spoiler = true;
    state.options.Fishes = true;
    state.FishCount = 1234;
    state.Level = 50;
    state.SheetZone = "Highpass Hold";
    for (int i = 0; i < 100; ++i) {
        std::string name = kNames[i % 10];
        if (i >= 10) {
            name += ' ';
            name += std::to_string(i);
        }
        state.LongestSkillName = std::max(state.LongestSkillName, name.size());
        state.skills.Append(std::move(name), static_cast<std::int16_t>(i % 10 == 9 ? 0 : 1 + (i * 37) % 300));
    }
    const SheetHeader header{"Thornwick", "Tarren Vale", "Main tank of the guild"};
    std::ostringstream text;
    for (auto _ : bench) {
        text.str({});
        ReportWriter out(text);
        WriteSheetSkills(out, header, state);
        benchmark::DoNotOptimize(text.tellp());
    }
}
BENCHMARK(BM_WriteSheetSkills)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace tabrinth::bench

BENCHMARK_MAIN();
