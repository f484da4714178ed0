#include "fileio/KeptFileParse.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

// A parse is the file's text as it was read.
std::unique_ptr<std::string> parseOf(const std::string& path)
{
    return std::make_unique<std::string>(TempDir::readFile(path));
}

} // namespace

// What a step keeps, the next step of the same file takes as it was
// parsed; a file written since, another file or a step that does not give
// it back makes the next step parse again.
TEST(KeptFileParseTest, TheNextStepTakesTheParseOfTheFileUnchanged)
{
    TempDir dir;
    const std::string first = (dir / "first.txt").string();
    const std::string second = (dir / "second.txt").string();
    TempDir::writeFile(first, "one");
    TempDir::writeFile(second, "two");
    enum class Between { kNothing, kWrittenAgain, kOtherFile, kNotKept, kReleased };
    struct Case {
        const char* name;
        Between between;
        int parses;
        const char* taken;
    };
    const Case cases[] = {
        {"kept", Between::kNothing, 1, "one"},
        {"written again", Between::kWrittenAgain, 2, "three"},
        {"another file taken between", Between::kOtherFile, 3, "one"},
        {"not given back", Between::kNotKept, 2, "one"},
        {"let go", Between::kReleased, 2, "one"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir::writeFile(first, "one");
        KeptFileParse<std::string> kept;
        std::unique_ptr<std::string> parsed = kept.take(first, [&] { return parseOf(first); });
        ASSERT_EQ("one", *parsed);
        if (c.between != Between::kNotKept)
            kept.keep(first, std::move(parsed));
        EXPECT_EQ(c.between != Between::kNotKept, kept.holds());
        if (c.between == Between::kWrittenAgain)
            TempDir::writeFile(first, "three");
        if (c.between == Between::kOtherFile) {
            kept.keep(second, kept.take(second, [&] { return parseOf(second); }));
            // The other file's parse took the place of the first's.
            EXPECT_TRUE(kept.holds());
        }
        if (c.between == Between::kReleased)
            kept.release();
        std::unique_ptr<std::string> taken = kept.take(first, [&] { return parseOf(first); });
        EXPECT_EQ(c.taken, *taken);
        EXPECT_EQ(c.parses, kept.getParses());
        // Taken, it is held no more until given back.
        EXPECT_FALSE(kept.holds());
    }
}

// A parse that is refused leaves nothing kept, and a file that cannot be
// stamped keeps nothing: the next step parses it again.
TEST(KeptFileParseTest, ARefusedOrUnstampedParseIsNotKept)
{
    TempDir dir;
    const std::string path = (dir / "take.txt").string();
    TempDir::writeFile(path, "one");
    KeptFileParse<std::string> kept;
    kept.keep(path, kept.take(path, [&] { return parseOf(path); }));
    ASSERT_TRUE(kept.holds());
    TempDir::writeFile(path, "refused");
    EXPECT_THROW(kept.take(path, []() -> std::unique_ptr<std::string> { throw std::runtime_error("refused"); }),
                 std::runtime_error);
    EXPECT_FALSE(kept.holds());

    const std::string missing = (dir / "missing.txt").string();
    kept.keep(missing, kept.take(missing, [] { return std::make_unique<std::string>("made"); }));
    EXPECT_FALSE(kept.holds());
    EXPECT_EQ(3, kept.getParses());
}
