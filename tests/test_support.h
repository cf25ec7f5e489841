#pragma once

#include "core/clock.h"
#include "core/generate_run.h"
#include "text/path_text.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tabrinth::testing {

// A fresh folder under the system's temporary folder, removed afterwards.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const noexcept { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

void WriteBytes(const std::filesystem::path& path, std::string_view bytes);
// Appends to a file in place, as the game writes its log.
void AppendBytes(const std::filesystem::path& path, std::string_view bytes);
std::string ReadBytes(const std::filesystem::path& path);

// Joins lines, each followed by CR LF.
std::string CrLf(const std::vector<std::string>& lines);

// "[Wed Apr 24 20:00:00 2002] " + message, for a stamp "24 20:00:00".
std::string LogLine(std::string_view stamp, std::string_view message);

class FixedClock final : public Clock {
public:
    ClockTexts Now() const override { return {"02/04/24", "00:41:04"}; }
};

// Records what a run told its front end.
class RecordingObserver final : public RunObserver {
public:
    void RunStarted() override { ++started; }
    void Progress(double units, int percent) override {
        lastUnits = units;
        if (percent >= 0)
            percents.push_back(percent);
        ++progressCalls;
    }
    void RunFinished(const std::string& text) override { sheet = text; }

    int started = 0;
    int progressCalls = 0;
    double lastUnits = 0;
    std::vector<int> percents;
    std::string sheet;
};

// A game folder with a data folder, and a character in it.
struct GameFolder {
    TempDir dir;
    std::string server = "48";
    std::string name = "Thornwick";
    std::string folder; // the game folder's name in the scratch folder (UTF-8), if any

    std::filesystem::path eq() const { return folder.empty() ? dir.path() : dir.path() / TextPath(folder); }
    std::filesystem::path log() const { return eq() / TextPath("eqlog_" + server + "_" + name + ".txt"); }
    std::filesystem::path data(std::string_view extension) const {
        return eq() / "Tabrinth" / TextPath("Skills_" + server + "_" + name + std::string(extension));
    }
    RunInputs Inputs(RunOptions options = {}, std::string comment = {}) const;
    // Runs Generate with a fixed clock and returns the sheet it handed over.
    std::string Run(RunOptions options = {}, std::string comment = {}) const;
};

} // namespace tabrinth::testing
