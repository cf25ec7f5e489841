/*
 * A single linear scan over every row updates each exact name match, so duplicate rows keep the
 * same value after an upsert.
 */
#include "core/skill_table.h"

namespace tabrinth {

std::int16_t SkillTable::UpsertSkill(std::string_view name, std::int16_t value) {
    bool found = false;
    std::int16_t before = 0;
    for (auto& row : rows_) {
        if (row.name == name) {
            if (!found)
                before = row.value;
            row.value = value;
            found = true;
        }
    }
    if (!found)
        rows_.push_back({std::string(name), value});
    return before;
}

} // namespace tabrinth
