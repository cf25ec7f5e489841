#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tabrinth {

// A row whose value is 0 is a heading the player added to group skills: it
// keeps its place and prints without a value.
struct SkillRow {
    std::string name;
    std::int16_t value = 0;
};

// Rows in file order, then skills first met in the log in the order met.
// Nothing sorts or removes rows; names compare exactly.
class SkillTable {
public:
    void Empty() { rows_.clear(); }
    // Sets every row of that name; adds the skill at the end when none has it.
    // Returns the value the first row of that name held, 0 when none did.
    std::int16_t UpsertSkill(std::string_view name, std::int16_t value);
    void Append(std::string name, std::int16_t value) { rows_.push_back({std::move(name), value}); }

    const std::vector<SkillRow>& rows() const noexcept { return rows_; }
    std::size_t SkillCount() const noexcept { return rows_.size(); }

private:
    std::vector<SkillRow> rows_;
};

} // namespace tabrinth
