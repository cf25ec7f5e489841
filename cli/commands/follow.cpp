/*
 * Implements follow: it picks the characters to watch, either the named ones or every one whose
 * log changed in the last ten minutes. It builds one CharacterFollow per distinct set of run
 * inputs through a FollowSet and connects each follow's signals to its own FollowPrinter inside a
 * single QEventLoop. With --once the follows run one after the other and the command ends.
 * Otherwise all start together and the loop runs until Ctrl+C or SIGTERM sets a flag that a timer
 * polls, or until a follow fails. The first failure is kept and rethrown after the follows have
 * stopped.
 */
#include "cli/arguments.h"
#include "cli/character_lookup.h"
#include "cli/commands/commands.h"
#include "cli/follow_runs.h"
#include "cli/run_inputs.h"
#include "cli/terminal_text.h"
#include "core/character_class.h"
#include "core/character_data.h"
#include "core/sheet_data.h"
#include "settings/catalogue.h"
#include "settings/rulesets.h"
#include "text/error.h"
#include "text/path_text.h"

#include <QCoreApplication>
#include <QEventLoop>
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
// The signal handler only stores to the atomic flag; the event loop's timer does all the stopping
// work.
extern "C" void AskToStopFollowing(int) { stopFollowing = true; }

// A character whose log was written in the last ten minutes is playing.
constexpr std::chrono::minutes kPlayingWithin{10};

// Keeps catalogue rows whose log is a regular file last written no more than kPlayingWithin ago.
// Because is_regular_file uses the error_code form, a missing or unreadable log is skipped instead
// of throwing.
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

int Follow(const QCommandLineParser& parser, std::ostream& out, std::ostream& err) {
    const bool allPlaying = parser.isSet("all-playing");
    // The two ways of choosing characters contradict each other and are rejected before any
    // lookup.
    if (allPlaying && parser.isSet("name"))
        throw UsageError{"--all-playing and --name exclude each other"};
    // The list is parsed here and the result discarded, so a bad --options fails before anything
    // is followed.
    if (parser.isSet("options"))
        ParseOptionList(parser.value("options"));
    const std::vector<Character> characters = allPlaying ? PlayingCharacters(parser) : FindCharacters(parser);
    const bool once = parser.isSet("once");
    // The second style field is true only when more than one character is followed.
    const FollowPrinter::Style style{parser.isSet("json"), characters.size() > 1, parser.isSet("replay")};
    QEventLoop loop;
    std::exception_ptr failure;
    // One follow a character, however often it was named.
    FollowSet follows;
    std::vector<std::pair<CharacterFollow*, std::unique_ptr<FollowPrinter>>> followed;
    std::vector<std::string> names;
    for (const Character& character : characters) {
        RunInputs inputs = InputsOf(parser, character);
        // Following counts without emptying the log the game writes.
        if (inputs.Options.ClearLog && followed.empty())
            err << "tabrinth-cli: note: following counts with keep-log, never clear-log\n";
        inputs.Options.ClearLog = false;
        inputs.Options.KeepLog = true;
        bool made = false;
        // Get hands back an existing follow with made false when the same inputs were already
        // seen; such a duplicate gets no second printer or connections.
        CharacterFollow* follow = follows.Get(std::move(inputs), character.programDir, &made);
        if (!made)
            continue;
        // Whether the log's existing content is replayed as events or summed into one line is set
        // before the follow first runs.
        follow->firstPass = style.replay ? FirstPassTold::Replayed : FirstPassTold::Summed;
        auto printer = std::make_unique<FollowPrinter>(character.name, character.server, out, err, style);
        FollowPrinter* print = printer.get();
        QObject::connect(follow, &CharacterFollow::reported, &loop,
                         [print, once](const FollowRunReport& report) { print->Print(report, once); });
        QObject::connect(follow, &CharacterFollow::minuteClosed, &loop,
                         [print](const std::string& time, const std::string& text) { print->PrintMinute(time, text); });
        // LogGone and Busy notes go through the printer; any other note means skill caps were left
        // out and goes straight to standard error.
        QObject::connect(follow, &CharacterFollow::noted, &loop, [print, &err](FollowNote note, const QString& detail) {
            const std::string text = detail.toStdString();
            if (note == FollowNote::LogGone)
                print->Note("the log is gone; waiting for the game to write it again");
            else if (note == FollowNote::Busy)
                // Another run on the character (the window, a generate) ends
                // soon: following tries again after it, and says so once.
                print->Note(text + "; trying again when it has ended");
            else
                err << "tabrinth-cli: note: skill caps left out of the feed: " << ForTerminal(text) << '\n';
        });
        QObject::connect(follow, &CharacterFollow::failed, &loop,
                         [print, &failure, &loop](const QString&, std::exception_ptr error, const QStringList& notices) {
                             std::vector<std::string> texts;
                             for (const QString& notice : notices)
                                 texts.push_back(notice.toStdString());
                             print->Notices(texts);
                             // Only the first error is kept. Every failure quits the loop, ending
                             // the wait in either mode.
                             if (!failure)
                                 failure = error;
                             loop.quit();
                         });
        names.push_back(ForTerminal(character.name) + " (server " + ForTerminal(character.server) + ")");
        followed.emplace_back(follow, std::move(printer));
    }
    if (once) {
        // One run each, one after the other, so that their lines never mix.
        for (const auto& [follow, printer] : followed) {
            // A temporary runEnded connection lets the loop return when this follow's run ends; it
            // is disconnected before the next follow starts.
            const QMetaObject::Connection ended =
                QObject::connect(follow, &CharacterFollow::runEnded, &loop, [&loop] { loop.quit(); });
            follow->RunOnce();
            // The loop is entered only while the run is still going, so a run that already ended
            // cannot leave it waiting.
            if (follow->IsRunning())
                loop.exec();
            QObject::disconnect(ended);
            if (failure)
                std::rethrow_exception(failure);
            follow->TellHeldCamp();
        }
        return 0;
    }
    // Standard output carries the events alone, for a pipe or a file.
    err << "Following " << Joined(names) << "; Ctrl+C stops\n" << std::flush;
    // The flag is reset before the handlers are installed, so a stop requested in an earlier call
    // does not end this one at once.
    stopFollowing = false;
    std::signal(SIGINT, AskToStopFollowing);
    std::signal(SIGTERM, AskToStopFollowing);
    QTimer stopper;
    QObject::connect(&stopper, &QTimer::timeout, &loop, [&] {
        if (stopFollowing)
            loop.quit();
    });
    // The handlers may only set the flag, so this 100 ms timer polls it and quits the loop from
    // within Qt.
    stopper.start(100);
    for (const auto& [follow, printer] : followed)
        follow->Start();
    loop.exec();
    // A follow ends between runs, never inside one: a run going finishes and
    // tells what it counted.
    for (const auto& [follow, printer] : followed)
        follow->Stop();
    // Events keep being processed until every follow's current run has finished, so their reports
    // and failures are still delivered.
    for (const auto& [follow, printer] : followed)
        while (follow->IsRunning())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Default handling is restored, so a later Ctrl+C ends the program as usual.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    if (failure)
        std::rethrow_exception(failure);
    for (const auto& [follow, printer] : followed) {
        // Each printer finishes with the follow's open minute before the follow tells its held
        // camp.
        printer->Finish(follow->OpenMinute());
        follow->TellHeldCamp();
    }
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
