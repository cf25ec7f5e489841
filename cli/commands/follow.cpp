#include "cli/arguments.h"
#include "cli/character_lookup.h"
#include "cli/commands/commands.h"
#include "cli/follow_runs.h"
#include "cli/run_inputs.h"
#include "cli/terminal_text.h"
#include "core/character_class.h"
#include "core/character_data.h"
#include "core/character_lock.h"
#include "core/sheet_data.h"
#include "frontend/log_follower.h"
#include "settings/catalogue.h"
#include "settings/rulesets.h"
#include "text/error.h"
#include "text/path_text.h"

#include <QEventLoop>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>

namespace tabrinth {
namespace {

// Set by Ctrl+C or SIGTERM: a follow ends between runs, never inside one.
std::atomic<bool> stopFollowing{false};
extern "C" void AskToStopFollowing(int) { stopFollowing = true; }

// What tells the feed a skill-up reached its cap; nothing when the class or
// the caps are unknown, which is no reason not to follow.
CapNotes FollowCapNotes(const Character& character, std::ostream& err) {
    try {
        const std::optional<CharacterClass> cls = KnownClass(character.files, character.name, std::nullopt);
        if (!cls)
            return {};
        const CharacterData data = LoadSheetData(character.files);
        return CapNotes(LoadSkillCaps(RulesetOfServer(character.programDir, character.server)), cls->className,
                        CapLevel(data.Level, cls));
    } catch (const Error& e) {
        err << "tabrinth-cli: note: skill caps left out of the feed: " << ForTerminal(e.what()) << '\n';
        return {};
    }
}

// A character whose log was written in the last ten minutes is playing.
constexpr std::chrono::minutes kPlayingWithin{10};

std::vector<Character> PlayingCharacters(const QCommandLineParser& parser) {
    const std::filesystem::path programDir = ProgramFolderOf(parser);
    const std::filesystem::path eqDirectory = GameFolder(parser, programDir);
    std::vector<Character> playing;
    const CharacterCatalogue catalogue = ListCharacters(eqDirectory, programDir);
    for (const CatalogueRow& row : catalogue.rows()) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(row.LogPath, ec) &&
            platform::SinceLastWrite(row.LogPath) <= kPlayingWithin)
            playing.push_back(CharacterOfRow(row, programDir, eqDirectory));
    }
    if (playing.empty())
        throw Error("no character's log was written in the last 10 minutes (game folder: " + PathText(eqDirectory) + ")");
    return playing;
}

// One followed character: its log, its runs, and what the follow told of it.
struct Followed {
    Character character;
    std::unique_ptr<FollowRuns> runs;
    std::unique_ptr<LogFollower> follower;
    QTimer retry;
    bool running = false; // a run is under way on a worker thread
    bool again = false;   // the log changed while it ran
    bool busyTold = false;
    bool goneTold = false;
};

int Follow(const QCommandLineParser& parser, std::ostream& out, std::ostream& err) {
    const bool allPlaying = parser.isSet("all-playing");
    if (allPlaying && parser.isSet("name"))
        throw UsageError{"--all-playing and --name exclude each other"};
    if (parser.isSet("options"))
        ParseOptionList(parser.value("options"));
    const std::vector<Character> characters = allPlaying ? PlayingCharacters(parser) : FindCharacters(parser);
    const bool several = characters.size() > 1;
    const FollowRuns::Style style{parser.isSet("json"), several, parser.isSet("replay")};
    std::mutex printing;
    std::vector<std::unique_ptr<Followed>> followed;
    for (const Character& character : characters) {
        RunInputs inputs = InputsOf(parser, character);
        // Following counts without emptying the log the game writes.
        if (inputs.Options.ClearLog && followed.empty())
            err << "tabrinth-cli: note: following counts with keep-log, never clear-log\n";
        inputs.Options.ClearLog = false;
        inputs.Options.KeepLog = true;
        auto one = std::make_unique<Followed>();
        one->character = character;
        one->runs =
            std::make_unique<FollowRuns>(std::move(inputs), FollowCapNotes(character, err), out, err, printing, style);
        followed.push_back(std::move(one));
    }
    if (parser.isSet("once")) {
        for (const auto& one : followed)
            one->runs->Run(true);
        return 0;
    }
    // Standard output carries the events alone, for a pipe or a file.
    std::vector<std::string> names;
    for (const auto& one : followed)
        names.push_back(ForTerminal(one->character.name) + " (server " + ForTerminal(one->character.server) + ")");
    err << "Following " << Joined(names) << "; Ctrl+C stops\n" << std::flush;
    stopFollowing = false;
    std::signal(SIGINT, AskToStopFollowing);
    std::signal(SIGTERM, AskToStopFollowing);
    QEventLoop loop;
    std::optional<Error> failure;
    // Each character's runs go to a worker of their own, so that a long run
    // of one never holds up the others; one character never has two runs.
    QThreadPool workers;
    workers.setMaxThreadCount(static_cast<int>(followed.size()));

    // The game archives a log by moving it away and starting a new one
    // later: in between there is no log, which is no reason to stop. (Only
    // nothing at all is waited for: a folder in its place fails the run.)
    auto logIsGone = [&](Followed& one) {
        std::error_code ec;
        const bool gone = !std::filesystem::exists(one.character.files.log, ec) && !ec;
        if (gone && !one.goneTold)
            one.runs->Note("the log is gone; waiting for the game to write it again");
        one.goneTold = gone;
        return gone;
    };
    std::function<void(Followed&)> runOnce = [&](Followed& one) {
        if (one.running) {
            one.again = true;
            return;
        }
        if (failure || logIsGone(one))
            return;
        one.running = true;
        workers.start([&, target = &one] {
            enum class Outcome { Done, Busy, Failed } outcome = Outcome::Done;
            std::optional<Error> error;
            try {
                target->runs->Run();
            } catch (const CharacterBusy& e) {
                outcome = Outcome::Busy;
                if (!target->busyTold)
                    target->runs->Note(e.message() + "; trying again when it has ended");
            } catch (const Error& e) {
                outcome = Outcome::Failed;
                error = e;
            } catch (const std::exception& e) {
                outcome = Outcome::Failed;
                error = Error(e.what());
            }
            QMetaObject::invokeMethod(
                &loop,
                [&, target, outcome, error] {
                    Followed& one = *target;
                    one.running = false;
                    one.busyTold = outcome == Outcome::Busy;
                    if (outcome == Outcome::Busy) {
                        one.retry.start();
                    } else if (outcome == Outcome::Failed) {
                        // Moved away while the run began: the same wait.
                        if (!logIsGone(one)) {
                            failure = error;
                            loop.quit();
                            return;
                        }
                    }
                    if (one.again) {
                        one.again = false;
                        runOnce(one);
                    }
                },
                Qt::QueuedConnection);
        });
    };
    for (const auto& one : followed) {
        one->follower = std::make_unique<LogFollower>();
        // Another run on the character (the window, a generate) ends soon:
        // following tries again after it, and says so once.
        one->retry.setSingleShot(true);
        one->retry.setInterval(1000);
        Followed* target = one.get();
        QObject::connect(one->follower.get(), &LogFollower::changed, &loop, [&, target] { runOnce(*target); });
        QObject::connect(&one->retry, &QTimer::timeout, &loop, [&, target] { runOnce(*target); });
    }
    QTimer stopper;
    QObject::connect(&stopper, &QTimer::timeout, &loop, [&] {
        if (stopFollowing)
            loop.quit();
    });
    stopper.start(100);
    for (const auto& one : followed)
        one->follower->Follow(one->character.files.log);
    loop.exec();
    for (const auto& one : followed)
        one->follower->Stop();
    // A follow ends between runs, never inside one.
    workers.waitForDone();
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    if (failure)
        throw *failure;
    for (const auto& one : followed)
        one->runs->Finish();
    return 0;
}

class FollowCommand final : public Command {
public:
    FollowCommand()
        : Command("follow",
                  "[--server SS] (--name NAME [--name NAME ...] | --all-playing) [--json]\n"
                  "[--replay] [--options LIST] [--once] [--eq-dir DIR] [--program-dir DIR]",
                  "Count what the game writes as it writes it (with keep-log), printing one\n"
                  "event per line, until Ctrl+C. What the log held when following started\n"
                  "is counted and summed up in one line (with --json, one caught-up line),\n"
                  "not replayed; --replay prints its events instead. --once counts what is\n"
                  "new and ends.\n"
                  "Several --name (one --server for all) or --all-playing (every character\n"
                  "whose log was written in the last 10 minutes) follow several at once.") {}

    int Execute(const CommandContext& context) const override {
        return Follow(context.parser, context.out, context.err);
    }
};

} // namespace

std::unique_ptr<Command> MakeFollowCommand() { return std::make_unique<FollowCommand>(); }

} // namespace tabrinth
