#pragma once

#include <memory>
#include <ostream>
#include <streambuf>

namespace tabrinth {

// While it lives, a stream that stands for a Windows console writes to it
// as characters (UTF-16, the console's own), whatever its code page: names
// beyond ASCII and the game's 8-bit letters show as they are. Output to a
// file or a pipe, and every stream on other systems, keeps its bytes.
class ConsoleOutput {
public:
    // standardHandle: 1 for standard output, 2 for standard error.
    ConsoleOutput(std::ostream& stream, int standardHandle);
    ~ConsoleOutput();
    ConsoleOutput(const ConsoleOutput&) = delete;
    ConsoleOutput& operator=(const ConsoleOutput&) = delete;

private:
    std::ostream& stream_;
    std::streambuf* previous_ = nullptr;
    std::unique_ptr<std::streambuf> console_;
};

} // namespace tabrinth
