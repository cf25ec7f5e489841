// A whole Generate run with every option on, over an arbitrary log, sheet data
// file, kill file, zone time file and journal: no crash, no hang, and a run
// that fails leaves the log as it was.
#include "core/generate_run.h"
#include "text/error.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

using namespace tabrinth;
namespace fs = std::filesystem;

namespace {

class FixedClock final : public Clock {
public:
    ClockTexts Now() const override { return {"02/04/24", "00:41:04"}; }
};

void Write(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The input is split into parts at each "\0\0".
std::string_view NextPart(std::string_view& rest) {
    std::size_t cut = rest.find(std::string_view("\0\0", 2));
    std::string_view part = rest.substr(0, cut);
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 2);
    return part;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fs::path game = fs::temp_directory_path() / ("tabrinth-fuzz-" + std::to_string(getpid()));
    std::error_code ignored;
    fs::remove_all(game, ignored);
    fs::create_directories(game / "Tabrinth");

    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::string_view log = NextPart(rest);
    Write(game / "eqlog_48_Fuzz.txt", log);
    const char* extensions[] = {".dat", ".kll", ".zon", ".lvl", ".jnl"};
    bool journalGiven = false;
    for (const char* extension : extensions) {
        if (rest.empty())
            break;
        Write(game / "Tabrinth" / (std::string("Skills_48_Fuzz") + extension), NextPart(rest));
        journalGiven = std::string_view(extension) == ".jnl";
    }

    RunInputs inputs;
    inputs.EqDirectory = game;
    inputs.CharName = "Fuzz";
    inputs.ServerNumber = "48";
    inputs.ServerName = "Fuzz Server";
    inputs.Options = {true, true, true, true, true, true};
    RunObserver observer;
    try {
        GenerateRun(inputs, observer, FixedClock());
    } catch (const Error&) {
        // A refused run leaves the log for the next one (a pending journal
        // may have emptied part of it first, as it should).
        if (!journalGiven && Read(game / "eqlog_48_Fuzz.txt") != log)
            std::abort();
    }
    return 0;
}
