/*
 * Implements generate: it builds run inputs for one character and runs GenerateRun with an
 * observer. The observer forwards progress to a terminal bar, prints notices to standard error and
 * captures the finished sheet. The sheet is printed afterwards unless --quiet is set. The bar is
 * cleared before each notice, at the end of the run and on any exception, so it never stays on the
 * line.
 */
#include "cli/commands/commands.h"
#include "cli/run_inputs.h"
#include "cli/terminal_text.h"
#include "core/generate_run.h"

#include <algorithm>
#include <string>

namespace tabrinth {
namespace {

// Draws a bar on the terminal only when the percent shown changes.
class TerminalProgress final : public RunObserver {
public:
    TerminalProgress(std::ostream& err, bool enabled) : err_(err), enabled_(enabled) {}
    // Negative and unchanged percents are ignored. Each '#' stands for 4 percent in a 25-wide bar:
    // 50 percent gives 12 '#' and 13 spaces. Above 100 the padding clamps at zero.
    void Progress(double, int percent) override {
        if (!enabled_ || percent < 0 || percent == shown_)
            return;
        shown_ = percent;
        const int filled = percent / 4;
        err_ << '\r' << ProgressCaption(percent) << " [" << std::string(static_cast<std::size_t>(filled), '#')
             << std::string(static_cast<std::size_t>(25 - std::min(filled, 25)), ' ') << ']' << std::flush;
    }
    void RunFinished(const std::string&) override { Clear(); }
    void Clear() {
        // The line is blanked with 60 spaces only if a bar was drawn; resetting shown_ makes the
        // next Progress draw again.
        if (enabled_ && shown_ >= 0)
            err_ << '\r' << std::string(60, ' ') << '\r' << std::flush;
        shown_ = -1;
    }

private:
    std::ostream& err_;
    bool enabled_;
    int shown_ = -1;
};

class GenerateCommand final : public Command {
public:
    GenerateCommand()
        : Command("generate",
                  "[--server SS] --name NAME [--eq-dir DIR] [--program-dir DIR]\n"
                  "[--options LIST] [--comment TEXT] [--server-name TEXT] [--quiet]",
                  "Bring a character's files up to date from its log and print its sheet.") {}

    int Execute(const CommandContext& context) const override {
        std::ostream& err = context.err;
        Character character;
        const RunInputs inputs = InputsFor(context.parser, character);
        TerminalProgress progress(err, context.progressToTerminal);
        std::string sheet;
        struct Observer final : RunObserver {
            TerminalProgress& progress;
            std::string& sheet;
            std::ostream& err;
            Observer(TerminalProgress& p, std::string& s, std::ostream& e) : progress(p), sheet(s), err(e) {}
            void Progress(double units, int percent) override { progress.Progress(units, percent); }
            void Notice(const std::string& text) override {
                progress.Clear();
                err << "tabrinth-cli: note: " << ForTerminal(text) << '\n';
            }
            void RunFinished(const std::string& text) override {
                progress.Clear();
                sheet = text;
            }
        } observer(progress, sheet, err);
        try {
            GenerateRun(inputs, observer);
        } catch (...) {
            progress.Clear();
            throw;
        }
        if (!context.parser.isSet("quiet"))
            context.out << ForTerminal(sheet) << std::flush;
        return 0;
    }
};

} // namespace

std::unique_ptr<Command> MakeGenerateCommand() { return std::make_unique<GenerateCommand>(); }

} // namespace tabrinth
