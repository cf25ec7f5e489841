#pragma once

#include "text/platform.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>

namespace tabrinth {

// Reads a stretch of a file on a thread of its own, a few pieces ahead of
// the one who handles them, so that copying the bytes out of the system's
// file cache overlaps with handling them. Nothing else in a run is shared
// between threads: the file is read by this thread only until it is
// destroyed.
class ReadAhead {
public:
    // Every piece is followed by this many bytes that may be read, so that
    // a scan may read whole blocks past the piece's end.
    static constexpr std::size_t kPadding = 64;

    // Reads [from, to) of file; stops early when the file ends before.
    ReadAhead(platform::NativeFile& file, std::uint64_t from, std::uint64_t to);
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;
    ~ReadAhead();

    // The next piece, valid until the next call; empty at the end. A failed
    // read sets ec and ends the pieces.
    std::string_view Next(std::error_code& ec);

private:
    static constexpr std::size_t kPieces = 4;
    static constexpr std::size_t kPieceSize = 512 * 1024;
    struct Piece {
        std::unique_ptr<char[]> bytes;
        std::size_t size = 0;
        std::error_code ec;
    };

    void ReadPieces(platform::NativeFile& file, std::uint64_t from, std::uint64_t to);

    Piece pieces_[kPieces];
    std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t filled_ = 0;   // pieces the reader filled, counted from the start
    std::uint64_t released_ = 0; // pieces handed back
    bool holding_ = false;       // the handler holds piece released_
    bool stop_ = false;
    std::thread reader_;
};

} // namespace tabrinth
