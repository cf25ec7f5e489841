#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace tabrinth {

// The one error type of the core: which file, which line (0 when none applies)
// and a sentence a player understands. Thrown where an operation must be
// abandoned and caught once by the front end.
class Error : public std::runtime_error {
public:
    Error(std::filesystem::path file, long line, const std::string& message);
    explicit Error(const std::string& message);

    const std::filesystem::path& file() const noexcept { return file_; }
    long line() const noexcept { return line_; }
    const std::string& message() const noexcept { return message_; }

private:
    std::filesystem::path file_;
    long line_ = 0;
    std::string message_;
};

} // namespace tabrinth
