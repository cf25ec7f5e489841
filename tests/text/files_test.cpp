#include "test_support.h"
#include "text/error.h"
#include "text/files.h"

#include <gtest/gtest.h>

namespace tabrinth {
namespace {
namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// A link where the program writes one of its own files, pointing at a file
// of the player's. Skips where this user may not make links (Windows).
struct PlantedLink {
    TempDir dir;
    fs::path target = dir / "player.txt";
    fs::path link = dir / "Skills_48_Thornwick.kll.tmp";
    bool made = false;
    PlantedLink() {
        WriteBytes(target, "keep me\r\n");
        std::error_code ec;
        fs::create_symlink(target, link, ec);
        made = !ec;
    }
};

TEST(NativeFile, WritingNeverGoesThroughALink) {
    struct Case {
        OpenMode mode;
        Links links;
    };
    for (const Case& c : {Case{OpenMode::Create, Links::Follow}, Case{OpenMode::Append, Links::Follow},
                          Case{OpenMode::ReadWrite, Links::Refuse}, Case{OpenMode::Read, Links::Refuse}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        PlantedLink planted;
        if (!planted.made)
            GTEST_SKIP() << "this user cannot make links";
        std::error_code ec;
        const NativeFile file = NativeFile::Open(planted.link, c.mode, ec, c.links);
        EXPECT_FALSE(file);
        EXPECT_EQ(ec, std::errc::too_many_symbolic_link_levels);
        EXPECT_EQ(ReadBytes(planted.target), "keep me\r\n");
        EXPECT_THROW(OpenOrThrow(planted.link, c.mode, "opened", c.links), Error);
    }
}

// The game's log may be a link the player made.
TEST(NativeFile, ALogMayBeALink) {
    PlantedLink planted;
    if (!planted.made)
        GTEST_SKIP() << "this user cannot make links";
    std::error_code ec;
    NativeFile file = NativeFile::Open(planted.link, OpenMode::ReadWrite, ec);
    ASSERT_TRUE(file) << ec.message();
    EXPECT_EQ(file.Size(ec), 9u);
    EXPECT_NO_THROW(RequireRegularOrMissing(planted.link, Links::Follow));
    EXPECT_THROW(RequireRegularOrMissing(planted.link), Error);
}

// A temporary file an earlier run left as a link is removed, not written
// through, and the replacement goes where the link stood.
TEST(ReplaceFile, AStaleTemporaryLinkIsRemovedNotFollowed) {
    PlantedLink planted;
    if (!planted.made)
        GTEST_SKIP() << "this user cannot make links";
    const fs::path target = planted.dir / "Skills_48_Thornwick.kll";
    ASSERT_EQ(TemporaryFor(target), planted.link);
    ReplaceFile(target, "new\r\n");
    EXPECT_EQ(ReadBytes(target), "new\r\n");
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_FALSE(fs::exists(fs::symlink_status(planted.link)));
    EXPECT_EQ(ReadBytes(planted.target), "keep me\r\n");
}

} // namespace
} // namespace tabrinth
