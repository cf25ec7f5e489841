/*
 * Passes a ring of kPieces buffers between one reader thread and one handler: filled_ counts
 * pieces the reader finished, released_ those the handler gave back, and their difference, read
 * under mutex_, decides which piece each side may touch. The reader stops after an empty or failed
 * piece, and Next hands pieces out in file order.
 */
#include "text/read_ahead.h"

#include <algorithm>

namespace tabrinth {

ReadAhead::ReadAhead(platform::NativeFile& file, std::uint64_t from, std::uint64_t to) {
    // Allocated before the thread starts, so the reader never allocates while filling.
    for (Piece& piece : pieces_)
        piece.bytes.reset(new char[kPieceSize + kPadding]); // touched only as far as the file is read
    reader_ = std::thread([this, &file, from, to] { ReadPieces(file, from, to); });
}

ReadAhead::~ReadAhead() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so the reader's wait cannot miss it before join.
        stop_ = true;
    }
    changed_.notify_all();
    reader_.join();
}

void ReadAhead::ReadPieces(platform::NativeFile& file, std::uint64_t from, std::uint64_t to) {
    std::uint64_t offset = from;
    for (;;) {
        Piece* piece;
        {
            std::unique_lock lock(mutex_);
            // At most kPieces pieces are filled and unreleased, the held one included, so the
            // reader never overwrites what Next returned.
            changed_.wait(lock, [&] { return stop_ || filled_ - released_ < kPieces; });
            if (stop_)
                return;
            piece = &pieces_[filled_ % kPieces];
        }
        // The piece is the reader's alone until it is counted as filled.
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(kPieceSize, to - offset));
        piece->ec.clear();
        piece->size = want == 0 ? 0 : file.ReadAt(offset, piece->bytes.get(), want, piece->ec);
        // Zeroed padding lets a scan read kPadding bytes past size without meeting stale bytes.
        std::fill_n(piece->bytes.get() + piece->size, kPadding, '\0');
        const bool last = piece->size == 0 || piece->ec;
        offset += piece->size;
        {
            std::lock_guard lock(mutex_);
            ++filled_;
        }
        changed_.notify_all();
        if (last)
            return;
    }
}

std::string_view ReadAhead::Next(std::error_code& ec) {
    std::unique_lock lock(mutex_);
    if (holding_) {
        ++released_;
        holding_ = false;
        lock.unlock();
        changed_.notify_all();
        lock.lock();
    }
    changed_.wait(lock, [&] { return filled_ > released_; });
    holding_ = true;
    const Piece& piece = pieces_[released_ % kPieces];
    if (piece.ec) {
        ec = piece.ec;
        return {};
    }
    return {piece.bytes.get(), piece.size};
}

} // namespace tabrinth
