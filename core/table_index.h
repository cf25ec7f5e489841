#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tabrinth {

// Finds the first row of a statistics table whose name cell equals a name,
// without reading the whole table each time: a run may meet tens of
// thousands of creatures, each killed many times.
//
// The index follows the table by itself, relying on how a run changes its
// tables: rows are only appended (loading, or a handler adding a name) and a
// row's name never changes. New rows are indexed at the next lookup, and only
// the first row of a name is kept, so a doubled name in a file is found at
// its first row as a scan from the top would find it. A table that shrank is
// indexed afresh; one emptied and filled past its old length between two
// lookups needs a new index, as each run has.
//
// An open-addressing table of row numbers and hashes; names are compared in
// the rows themselves, so nothing is copied.
template <typename Row, std::string Row::*Name> class FirstRowIndex {
public:
    // The first row named name, or nullptr.
    Row* Find(std::vector<Row>& rows, std::string_view name) {
        Follow(rows);
        if (slots_.empty())
            return nullptr;
        const std::uint32_t hash = HashOf(name);
        for (std::size_t i = hash & Mask();; i = (i + 1) & Mask()) {
            const Slot& slot = slots_[i];
            if (slot.row == kNoRow)
                return nullptr;
            if (slot.hash == hash && rows[slot.row].*Name == name)
                return &rows[slot.row];
        }
    }

private:
    static constexpr std::uint32_t kNoRow = UINT32_MAX;
    struct Slot {
        std::uint32_t row = kNoRow;
        std::uint32_t hash = 0;
    };

    static std::uint32_t HashOf(std::string_view name) {
        return static_cast<std::uint32_t>(std::hash<std::string_view>{}(name));
    }
    std::size_t Mask() const { return slots_.size() - 1; }

    void Follow(const std::vector<Row>& rows) {
        if (rows.size() < indexed_) {
            slots_.clear();
            used_ = 0;
            indexed_ = 0;
        }
        for (; indexed_ < rows.size(); ++indexed_)
            Add(rows, static_cast<std::uint32_t>(indexed_));
    }

    // Adds a row unless an earlier row has its name.
    void Add(const std::vector<Row>& rows, std::uint32_t row) {
        if (2 * (used_ + 1) > slots_.size())
            Grow();
        const std::string& name = rows[row].*Name;
        const std::uint32_t hash = HashOf(name);
        std::size_t i = hash & Mask();
        for (; slots_[i].row != kNoRow; i = (i + 1) & Mask())
            if (slots_[i].hash == hash && rows[slots_[i].row].*Name == name)
                return;
        slots_[i] = {row, hash};
        ++used_;
    }

    // Doubles the table, at most half full, placing the rows again.
    void Grow() {
        std::vector<Slot> old(std::max<std::size_t>(16, 2 * slots_.size()));
        old.swap(slots_);
        for (const Slot& slot : old) {
            if (slot.row == kNoRow)
                continue;
            std::size_t i = slot.hash & Mask();
            while (slots_[i].row != kNoRow)
                i = (i + 1) & Mask();
            slots_[i] = slot;
        }
    }

    std::vector<Slot> slots_;
    std::size_t used_ = 0;
    std::size_t indexed_ = 0;
};

} // namespace tabrinth
