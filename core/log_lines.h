#pragma once

#include "text/byte_scan.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace tabrinth {

// How a log is cut into lines, for every reader of a log (the run, and the
// search for the place a Keep Log run stopped at): a line ends at each LF.
// CR and NUL bytes are dropped wherever they stand, so a CR LF ends a line as
// an LF alone does, a CR followed by anything else (another CR too) is taken
// out and the next byte read as usual, and the NULs a program leaves when it
// writes at an old offset count as never written. A CR that is the last byte
// read therefore decides nothing: what follows it, in a later piece or a
// later run, does.
//
// The log is given piece after piece (chunks as they are read); a line may
// run over any number of pieces.
class LogLineCutter {
public:
    // How a complete line stands in the piece that completes it.
    enum class Stands {
        AsCrLf,   // its bytes end right before end as the line, CR, LF (the game's lines)
        Other,    // put together (LF alone, a CR or NUL dropped, or begun in an earlier piece)
        Spilled,  // longer than kept: only its first bytes are given, the rest went to Spill
    };

    // keep: how many bytes of a line memory holds at most; what lies beyond
    // goes to the sink's Spill as it comes (see Cut).
    explicit LogLineCutter(std::size_t keep = std::string::npos) : keep_(keep) {}

    // Cuts the next piece [begin, end) of the log. For each line completed in
    // it the sink's Line(std::string_view line, const char* after, Stands how)
    // is called: after points just past the line's LF in the piece. A line
    // that outgrows keep bytes gives all its bytes (CRs and NULs taken out)
    // to Spill(std::string_view bytes), in order, as they come; its Line then
    // carries the first keep bytes only.
    template <class Sink>
    void Cut(const char* begin, const char* end, Sink& sink);

    // Whether bytes of an unfinished line are held (or were spilled).
    bool InLine() const { return inLine_; }
    bool Spilled() const { return spilled_; }
    // The unfinished line held so far (at most keep bytes).
    std::string_view Unfinished() const { return carried_; }
    // Forgets an unfinished line.
    void Reset() {
        carried_.clear();
        inLine_ = spilled_ = false;
    }

private:
    template <class Sink>
    void Carry(const char* from, const char* to, Sink& sink);

    std::size_t keep_;
    std::string carried_; // the line so far, without its CRs and NULs
    bool inLine_ = false;
    bool spilled_ = false;
};

// Every complete line of bytes (a whole piece, read from its start), as the
// run cuts them: onLine(std::string_view line, std::size_t end), end being
// the offset just after the line's LF. An unfinished last line is left out.
template <class OnLine>
void CutLogLines(std::string_view bytes, OnLine&& onLine);

template <class Sink>
void LogLineCutter::Carry(const char* from, const char* to, Sink& sink) {
    if (from == to)
        return;
    if (spilled_) {
        sink.Spill({from, static_cast<std::size_t>(to - from)});
        return;
    }
    carried_.append(from, to);
    if (carried_.size() > keep_) {
        sink.Spill(carried_);
        carried_.resize(keep_);
        spilled_ = true;
    }
}

template <class Sink>
void LogLineCutter::Cut(const char* begin, const char* end, Sink& sink) {
    LineEndOrNulScan scan(begin, end);
    const char* p = begin;
    while (p < end) {
        if (!inLine_) {
            // Most lines stand whole in the piece, ended by CR LF or an LF,
            // and are handed on where they stand.
            const char* found = scan.NextFrom(p);
            if (found + 1 < end && found[0] == '\r' && found[1] == '\n') {
                sink.Line({p, static_cast<std::size_t>(found - p)}, found + 2, Stands::AsCrLf);
                p = found + 2;
                continue;
            }
            if (found < end && *found == '\n') {
                sink.Line({p, static_cast<std::size_t>(found - p)}, found + 1, Stands::Other);
                p = found + 1;
                continue;
            }
            inLine_ = true;
        }
        const char* found = scan.NextFrom(p);
        Carry(p, found, sink);
        if (found == end)
            return;
        p = found + 1;
        if (*found == '\n') {
            sink.Line(carried_, p, spilled_ ? Stands::Spilled : Stands::Other);
            Reset();
        }
    }
}

template <class OnLine>
void CutLogLines(std::string_view bytes, OnLine&& onLine) {
    struct Sink {
        const char* begin;
        OnLine& onLine;
        void Line(std::string_view line, const char* after, LogLineCutter::Stands) {
            onLine(line, static_cast<std::size_t>(after - begin));
        }
        void Spill(std::string_view) {}
    } sink{bytes.data(), onLine};
    LogLineCutter cutter;
    cutter.Cut(bytes.data(), bytes.data() + bytes.size(), sink);
}

} // namespace tabrinth
