/*
 * On Windows, swaps the buffer of a stream bound to a real console for a ConsoleBuffer while a
 * ConsoleOutput lives, and puts the old buffer back when it ends. The ConsoleBuffer gathers bytes
 * and turns each batch into UTF-16 through MixedText before WriteConsoleW. A batch goes out at
 * each newline, once 4096 bytes are waiting, or on sync. A trailing UTF-8 sequence still lacking
 * bytes is held back. A handle that is no console, and any stream on other systems, keeps its
 * buffer.
 */
#include "cli/console_output.h"

#include "frontend/user_text.h"

#include <string>
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace tabrinth {

#ifdef _WIN32
namespace {

class ConsoleBuffer final : public std::streambuf {
public:
    explicit ConsoleBuffer(HANDLE console) : console_(console) {}
    // Flushes with all set, so even a held partial sequence is written before the buffer goes.
    ~ConsoleBuffer() override { Flush(true); }

protected:
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            pending_ += traits_type::to_char_type(c);
            // Flushing at each newline makes a finished line show at once; the 4096-byte limit
            // keeps a line without an end from growing without bound.
            if (c == '\n' || pending_.size() >= 4096)
                Flush(false);
        }
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        pending_.append(s, static_cast<std::size_t>(n));
        // Any newline in the batch, not just a final one, sends the batch, its partial tail
        // excepted.
        if (pending_.find('\n') != std::string::npos || pending_.size() >= 4096)
            Flush(false);
        return n;
    }
    // Reached by flush and std::endl: everything goes, a cut sequence too, and is converted as it
    // stands.
    int sync() override {
        Flush(true);
        return 0;
    }

private:
    // A letter of a name cut between two writes waits for its end, unless
    // everything is to go.
    void Flush(bool all) {
        std::size_t keep = 0;
        if (!all) {
            // At most three bytes are looked at, as a held sequence of up to four bytes has at
            // most three present. Example: a tail of E2 82 gives continuation 82 at back 1, then
            // lead E2 at back 2, which needs 3, so keep is 2. A whole sequence gives keep 0.
            for (std::size_t back = 1; back <= 3 && back <= pending_.size(); ++back) {
                const auto byte = static_cast<unsigned char>(pending_[pending_.size() - back]);
                if (byte >= 0xC2 && byte <= 0xF4) {
                    const std::size_t needs = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
                    keep = needs > back ? back : 0;
                    break;
                }
                // A byte that is neither a lead nor a continuation, ASCII say, ends the search
                // with nothing kept.
                if ((byte & 0xC0) != 0x80)
                    break;
            }
        }
        const std::string_view out(pending_.data(), pending_.size() - keep);
        if (!out.empty()) {
            const std::wstring wide = MixedText(out).toStdWString();
            DWORD written = 0;
            WriteConsoleW(console_, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        }
        // Only the written part goes; the kept tail waits for the next write to complete it.
        pending_.erase(0, pending_.size() - keep);
    }

    HANDLE console_;
    std::string pending_;
};

} // namespace
#endif

ConsoleOutput::ConsoleOutput(std::ostream& stream, int standardHandle) : stream_(stream) {
#ifdef _WIN32
    HANDLE handle = GetStdHandle(standardHandle == 2 ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    // Only a console answers GetConsoleMode: a file or a pipe gets the bytes.
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr || !GetConsoleMode(handle, &mode))
        return;
    // Flushed before the swap, so bytes already in the old buffer come out ahead of the console's.
    stream.flush();
    console_ = std::make_unique<ConsoleBuffer>(handle);
    // previous_ is set only here, so the destructor restores only a stream it changed.
    previous_ = stream.rdbuf(console_.get());
#else
    (void)standardHandle;
#endif
}

ConsoleOutput::~ConsoleOutput() {
    if (previous_) {
        // The flush sends ConsoleBuffer's last bytes. The old buffer is back before the console_
        // member is destroyed after this body, so the stream never points at a freed buffer.
        stream_.flush();
        stream_.rdbuf(previous_);
    }
}

} // namespace tabrinth
