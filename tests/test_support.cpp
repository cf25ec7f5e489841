/*
 * Gives the tests their scratch folders, byte-exact file access, text builders and a way to run
 * the generator. TempDir makes a randomly named folder under the system temporary folder and
 * removes it when destroyed. GameFolder::Run feeds GenerateRun its Inputs, a FixedClock and a
 * RecordingObserver, and returns the sheet the observer caught.
 */
#include "test_support.h"

#include <fstream>
#include <random>
#include <stdexcept>

namespace tabrinth::testing {
namespace fs = std::filesystem;

TempDir::TempDir() {
    std::random_device random;
    // Up to 100 random names are tried; create_directory returns false for a name already taken,
    // so a clash only moves on to the next try.
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = fs::temp_directory_path() / ("tabrinth-test-" + std::to_string(random()));
        if (fs::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

void WriteBytes(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    // Binary mode keeps CR LF exactly as given, and trunc replaces any earlier contents.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

// Unlike WriteBytes, no parent folders are made here.
void AppendBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot append to " + path.string());
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string CrLf(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const auto& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

std::string LogLine(std::string_view stamp, std::string_view message) {
    // For the stamp "24 20:00:00", substr(0, 2) gives "24" and substr(3) gives "20:00:00", so the
    // stamp needs a two-digit day.
    return "[Wed Apr " + std::string(stamp.substr(0, 2)) + " " + std::string(stamp.substr(3)) + " 2002] " +
           std::string(message);
}

RunInputs GameFolder::Inputs(RunOptions options, std::string comment) const {
    RunInputs inputs;
    inputs.EqDirectory = eq();
    inputs.CharName = name;
    inputs.ServerNumber = server;
    inputs.ServerName = "Tarren Vale";
    inputs.CommentText = std::move(comment);
    inputs.Options = options;
    return inputs;
}

std::string GameFolder::Run(RunOptions options, std::string comment) const {
    RecordingObserver observer;
    GenerateRun(Inputs(options, std::move(comment)), observer, FixedClock());
    return observer.sheet;
}

} // namespace tabrinth::testing
