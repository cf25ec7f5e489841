// One Generate run of character 48 Bench in a game folder, every option on,
// with Keep Log or Clear Log: what bench/instruction-ratio.sh counts the
// instructions of. It uses only what the run's interface has offered for a
// long time, so that it builds against older commits too.
//   tabrinth-run-once GAME_FOLDER keep|clear
#include "core/generate_run.h"
#include "text/error.h"

#include <cstdio>
#include <cstring>

namespace {

class FixedClock final : public tabrinth::Clock {
public:
    tabrinth::ClockTexts Now() const override { return {"02/04/24", "00:41:04"}; }
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[2], "keep") != 0 && std::strcmp(argv[2], "clear") != 0)) {
        std::fprintf(stderr, "usage: tabrinth-run-once GAME_FOLDER keep|clear\n");
        return 2;
    }
    const bool keep = std::strcmp(argv[2], "keep") == 0;
    tabrinth::RunInputs inputs;
    inputs.EqDirectory = argv[1];
    inputs.CharName = "Bench";
    inputs.ServerNumber = "48";
    inputs.ServerName = "Bench Server";
    inputs.Options = {.ClearLog = !keep, .Spoiler = true, .Fishes = true, .Kills = true, .Faction = true,
                      .Time = true, .KeepLog = keep};
    tabrinth::RunObserver observer;
    try {
        tabrinth::GenerateRun(inputs, observer, FixedClock());
    } catch (const tabrinth::Error& e) {
        std::fprintf(stderr, "tabrinth-run-once: %s\n", e.what());
        return 1;
    }
    return 0;
}
