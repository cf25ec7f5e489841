#include "core/skill_table.h"

namespace tabrinth {

void SkillTable::UpsertSkill(std::string_view name, std::int16_t value) {
    bool found = false;
    for (auto& row : rows_) {
        if (row.name == name) {
            row.value = value;
            found = true;
        }
    }
    if (!found)
        rows_.push_back({std::string(name), value});
}

} // namespace tabrinth
