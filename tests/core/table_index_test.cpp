#include "core/run_state.h"
#include "core/table_index.h"

#include <gtest/gtest.h>

namespace tabrinth {
namespace {

// What a scan from the top finds: the index must always agree with it.
const TallyRow* Scan(const TallyRows& rows, std::string_view name) {
    for (const auto& row : rows)
        if (row.name == name)
            return &row;
    return nullptr;
}

TEST(FirstRowIndex, FindsTheFirstRowOfANameAsTheTableChanges) {
    TallyRows rows = {{"Rat", "3", "1"}, {"Orc Pawn", "1", "2"}, {"Rat", "9", "4"}, {"rat", "1", "1"}};
    TallyIndex index;
    EXPECT_EQ(index.Find(rows, "Rat"), &rows[0]); // a doubled name: its first row
    EXPECT_EQ(index.Find(rows, "rat"), &rows[3]); // names compare exactly
    EXPECT_EQ(index.Find(rows, "Bat"), nullptr);

    // Rows appended after a lookup, enough to move the table in memory and
    // to make the index grow several times.
    for (int i = 0; i < 5000; ++i)
        rows.push_back({"Creature " + std::to_string(i), "1", "1"});
    rows.push_back({"Rat", "1", "1"});
    for (const std::string name : {"Rat", "Orc Pawn", "Creature 0", "Creature 4999", "Creature 5000", "Bat"})
        EXPECT_EQ(index.Find(rows, name), Scan(rows, name)) << name;

    // Emptied and loaded again, as the next run does with its own table.
    rows = {{"Bat", "1", "1"}, {"Creature 7", "2", "1"}};
    for (const std::string name : {"Rat", "Bat", "Creature 7", "Creature 8"})
        EXPECT_EQ(index.Find(rows, name), Scan(rows, name)) << name;
    rows.clear();
    EXPECT_EQ(index.Find(rows, "Bat"), nullptr);
}

} // namespace
} // namespace tabrinth
