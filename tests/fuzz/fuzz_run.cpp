// Whole Generate runs with every option on, over an arbitrary log, sheet data
// file, kill, zone and level time files, journal, place, experience and recap
// files, in Clear Log or Keep Log, the log fed in pieces with a run after each:
// no crash, no hang, a run that fails leaves the log as it was, with Clear Log
// the log backup holds the lines a byte-by-byte cutter finds (an LF ends a
// line, CRs and NULs are dropped), and with Keep Log the pieces leave the same
// tallies and times as one run over the whole.
#include "core/generate_run.h"
#include "core/run_commit.h"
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

// The lines of a log as the run must cut them, each followed by CR LF, the
// backup's header lines left out.
std::string ReferenceBackup(std::string_view log, std::string_view header) {
    std::string lines;
    std::string line;
    for (char c : log) {
        if (c == '\0' || c == '\r')
            continue;
        if (c != '\n') {
            line += c;
            continue;
        }
        if (line != header)
            lines += line + "\r\n";
        line.clear();
    }
    return lines;
}

std::string WithoutHeaders(std::string_view backup, std::string_view header) {
    std::string lines;
    for (std::size_t from = 0, end; (end = backup.find("\r\n", from)) != std::string_view::npos; from = end + 2)
        if (backup.substr(from, end - from) != header)
            lines += std::string(backup.substr(from, end + 2 - from));
    return lines;
}

} // namespace

namespace {

const char* const kExtensions[] = {".dat", ".kll", ".zon", ".lvl", ".jnl", ".plc", ".exp", ".rcp"};

// Lays out the game folder: the character's files from the input, an empty log.
void Lay(const fs::path& game, const std::string_view parts[], std::size_t count) {
    std::error_code ignored;
    fs::remove_all(game, ignored);
    fs::create_directories(game / "Tabrinth");
    for (std::size_t i = 0; i < count; ++i)
        Write(game / "Tabrinth" / (std::string("Skills_48_Fuzz") + kExtensions[i]), parts[i]);
}

// Appends to the log in place, as the game writes.
void Append(const fs::path& log, std::string_view bytes) {
    std::ofstream out(log, std::ios::binary | std::ios::app);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool Run(const fs::path& game, bool keep) {
    RunInputs inputs;
    inputs.EqDirectory = game;
    inputs.CharName = "Fuzz";
    inputs.ServerNumber = "48";
    inputs.ServerName = "Fuzz Server";
    inputs.Options = {!keep, true, true, true, true, true, keep};
    RunObserver observer;
    try {
        GenerateRun(inputs, observer, FixedClock());
        return true;
    } catch (const Error&) {
        return false;
    }
}

std::string Counted(const fs::path& game) {
    std::string all;
    for (const char* extension : {".kll", ".dth", ".fct", ".zon", ".lvl", ".hst", ".exp", ".rcp"})
        all += Read(game / "Tabrinth" / (std::string("Skills_48_Fuzz") + extension)) + "|";
    return all;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The log was written just now by this very target, not by a game that
    // may write again: no waiting for a quiet moment.
    SetQuietWait({std::chrono::milliseconds(0), std::chrono::milliseconds(0)});
    static const fs::path game = fs::temp_directory_path() / ("tabrinth-fuzz-" + std::to_string(getpid()));
    static const fs::path whole = fs::temp_directory_path() / ("tabrinth-fuzz-whole-" + std::to_string(getpid()));
    if (size == 0)
        return 0;
    // The first byte: Keep Log or Clear Log, and how many pieces.
    const bool keep = data[0] & 1;
    const std::size_t pieces = 1 + (data[0] >> 1) % 6;
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string_view log = NextPart(rest);
    std::string_view parts[std::size(kExtensions)];
    std::size_t given = 0;
    while (given < std::size(kExtensions) && !rest.empty())
        parts[given++] = NextPart(rest);
    const bool journalGiven = given > 4;

    Lay(game, parts, given);
    const fs::path logPath = game / "eqlog_48_Fuzz.txt";
    Write(logPath, "");
    bool allRan = true;
    std::string fed;
    for (std::size_t piece = 0; piece < pieces; ++piece) {
        const std::size_t end = piece + 1 == pieces ? log.size() : log.size() * (piece + 1) / pieces;
        const std::string_view bytes = log.substr(fed.size(), end - fed.size());
        Append(logPath, bytes);
        fed += bytes;
        const std::string before = Read(logPath);
        if (!Run(game, keep)) {
            allRan = false;
            // A refused run leaves the log for the next one (a pending journal
            // may have emptied part of it first, as it should).
            if (!journalGiven && Read(logPath) != before)
                std::abort();
        }
    }
    // With Clear Log, each line once in the backup, cut as the reader must.
    const std::string header = "---------- 02/04/24 00:41:04 ----------";
    if (!keep && allRan && !journalGiven &&
        WithoutHeaders(Read(game / "eqlog_48_Fuzz.bak"), header) != ReferenceBackup(log, header))
        std::abort();
    // With Keep Log, the pieces count what one run over the whole counts.
    if (keep && allRan && given <= 4 && pieces > 1) {
        Lay(whole, parts, given);
        Write(whole / "eqlog_48_Fuzz.txt", log);
        if (Run(whole, true) && Counted(whole) != Counted(game))
            std::abort();
    }
    return 0;
}
