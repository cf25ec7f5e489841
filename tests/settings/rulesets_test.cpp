#include "settings/rulesets.h"
#include "test_support.h"
#include "text/error.h"

#include <gtest/gtest.h>

namespace tabrinth {
namespace {

TEST(Rulesets, ClassicUnlessTheServerWasGivenAnother) {
    testing::TempDir dir;
    EXPECT_EQ(RulesetOfServer(dir.path(), "48"), "classic");
    // Today's game names its servers (eqlog_Rumstil_xegony.txt): no
    // classic caps for those.
    EXPECT_EQ(RulesetOfServer(dir.path(), "xegony"), "today");
    SetRulesetOfServer(dir.path(), "48", "live");
    SetRulesetOfServer(dir.path(), "teek", "classic");
    SetRulesetOfServer(dir.path(), "48", "progression-2");
    // The latest record for a server wins; other servers keep theirs.
    EXPECT_EQ(RulesetOfServer(dir.path(), "48"), "progression-2");
    EXPECT_EQ(RulesetOfServer(dir.path(), "teek"), "classic");
    EXPECT_EQ(RulesetOfServer(dir.path(), "4"), "classic");
    EXPECT_EQ(RulesetOfServer(dir.path(), "xegony"), "today");
    // A word that could lead to another file is refused.
    for (const char* bad : {"", "../caps", "Live", "a b"})
        EXPECT_THROW(SetRulesetOfServer(dir.path(), "48", bad), Error) << bad;
}

} // namespace
} // namespace tabrinth
