/*
 * Saves a small picture as PNG and checks the header bytes, then checks that a missing folder
 * raises ImageError.
 */
#include "platform/ui/PngFile.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::ui;

std::uint32_t BigEndian(const std::string& bytes, std::size_t at)
{
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
        v = (v << 8) | static_cast<std::uint8_t>(bytes.at(at + i));
    return v;
}

TEST(PngFileTest, WritesAPngOfThePictureSize)
{
    TempDir dir;
    Image picture(37, 21);
    picture.fill(Color{9, 8, 7});
    savePngFile(picture, dir / "shot.png");
    const std::string bytes = TempDir::readFile(dir / "shot.png");
    ASSERT_GT(bytes.size(), 24u);
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // The signature takes 8 bytes and the chunk length 4, so the type starts at 12, the width at
    // 16 and the height at 20.
    EXPECT_EQ(bytes.substr(12, 4), "IHDR");
    EXPECT_EQ(BigEndian(bytes, 16), 37u);
    EXPECT_EQ(BigEndian(bytes, 20), 21u);

    EXPECT_THROW(savePngFile(picture, dir / "missing-folder" / "shot.png"), ImageError);
}

} // namespace
