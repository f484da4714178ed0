/*
 * Tests how the renderer turns a frame into a bitmap, in memory with grabFrame and on disk with
 * writeFrame. Each test starts from a scene with one magenta cube, captures it, reads the header
 * back and then scans the pixel rows, which hold blue, green and red bytes. A size of -1 stands
 * for the view's own size. The two calls part ways on other sizes: grabFrame cuts a large one to
 * the view where writeFrame draws it in full, and for no size one returns nothing and the other
 * throws. The tests also check that a capture gives back the window's layout and the lock.
 */
#include "render/tests/FrameTestSupport.h"

#include "render/materials/DIB.h"
#include "render/materials/DIBException.h"
#include "tests/support/Patience.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <memory>

namespace {

using rendertest::FrameTest;
using rendertest::kMagenta;

// Images returned by DIB::loadBMP go back through DIB::freeImage, so the smart pointer must not
// use a plain delete.
struct ImageDeleter {
    void operator()(std::uint8_t* image) const { DIB::freeImage(image); }
};
using Image = std::unique_ptr<std::uint8_t, ImageDeleter>;

class RendererCaptureTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        addCube(kMagenta, 0.3f);
    }

    // Pixels of the colour in 24-bit rows (blue, green, red, padded).
    static int countInRows(const std::uint8_t* rows, int width, int height, const QX::Color& colour)
    {
        const std::int64_t rowBytes = DIB::rowSize(DIB::kFrameBitCount, width);
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // Rows start rowBytes apart, not width * 3, because of the padding at their end.
                // The first and third byte change places on the way into Rgba.
                const std::uint8_t* p = rows + y * rowBytes + x * 3;
                platform::gl::Pixels::Rgba pixel{p[2], p[1], p[0], 255};
                n += near(pixel, colour);
            }
        return n;
    }

    // The lock can be taken by another thread (a hang shows as a failure).
    bool lockIsFree()
    {
        // The attempt runs on another thread because a lock left held by the test's own thread
        // need not stop that same thread from entering again.
        auto other = std::async(std::launch::async, [this] {
            CriticalSection::Scope scope(renderer->getCriticalSection());
            return true;
        });
        return other.wait_for(Patience::kLimit) == std::future_status::ready && other.get();
    }
};

TEST_F(RendererCaptureTest, TheBitmapHasItsHeaderAndTheRowsReadBack)
{
    const std::vector<std::uint8_t> block = renderer->grabFrame(-1, -1);
    // The block sets aside four bytes a pixel although the rows use three. At 64 x 48 that is
    // 12288 bytes, of which the rows fill 192 * 48 = 9216.
    ASSERT_EQ(DIB::kInfoHeaderSize + kFrameWidth * kFrameHeight * 4, block.size());
    const DIB::InfoHeader header = DIB::InfoHeader::read(block.data());
    EXPECT_EQ(DIB::kInfoHeaderSize, header.size);
    EXPECT_EQ(kFrameWidth, header.width);
    EXPECT_EQ(kFrameHeight, header.height);
    EXPECT_EQ(1, header.planes);
    EXPECT_EQ(DIB::kFrameBitCount, header.bitCount);
    // In an uncompressed bitmap the compression field is 0 and the image size may be left at 0 as
    // well.
    EXPECT_EQ(0u, header.compression);
    EXPECT_EQ(0u, header.imageSize);
    EXPECT_EQ(0, header.xPelsPerMeter);
    EXPECT_EQ(0u, header.colorsUsed);

    // The capture is followed by a normal frame of the same picture.
    const platform::gl::Pixels shown = readBack();
    const std::int64_t rowBytes = DIB::rowSize(DIB::kFrameBitCount, kFrameWidth);
    const std::uint8_t* rows = block.data() + DIB::kInfoHeaderSize;
    int differing = 0;
    // Both pictures number their rows from the same edge, so y serves for both without flipping.
    // The comparison is exact, with no tolerance for colour.
    for (int y = 0; y < kFrameHeight; ++y)
        for (int x = 0; x < kFrameWidth; ++x) {
            const std::uint8_t* p = rows + y * rowBytes + x * 3;
            const platform::gl::Pixels::Rgba pixel = shown.at(x, y);
            differing += p[0] != pixel.blue || p[1] != pixel.green || p[2] != pixel.red;
        }
    EXPECT_EQ(0, differing);
    // Guards the comparison above, which two equally empty pictures would also pass.
    EXPECT_GT(countInRows(rows, kFrameWidth, kFrameHeight, kMagenta), 10);
}

TEST_F(RendererCaptureTest, SizesLargerThanTheViewAreClampedToIt)
{
    struct Case {
        int width, height, expectedWidth, expectedHeight;
    };
    // Width and height are cut separately: 5000 x 20 becomes 64 x 20, and 41 x -1 becomes 41 x 48.
    const Case cases[] = {{5000, 20, kFrameWidth, 20}, {-1, 5000, kFrameWidth, kFrameHeight}, {41, -1, 41, kFrameHeight}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const std::vector<std::uint8_t> block = renderer->grabFrame(c.width, c.height);
        const DIB::InfoHeader header = DIB::InfoHeader::read(block.data());
        EXPECT_EQ(c.expectedWidth, header.width);
        EXPECT_EQ(c.expectedHeight, header.height);
        EXPECT_EQ(DIB::kInfoHeaderSize + static_cast<std::size_t>(c.expectedWidth) * c.expectedHeight * 4,
                  block.size());
    }
    EXPECT_EQ(kFrameWidth, renderer->getViewportManager().getWidth()) << "the window's layout is back";
    EXPECT_TRUE(renderer->grabFrame(0, 10).empty()) << "no picture of no size";
}

TEST_F(RendererCaptureTest, TheFourViewCaptureHoldsEveryViewportAndTheSeparators)
{
    {
        // The lock covers the layout change alone and is released at the end of this block, before
        // the capture starts.
        const RendererLock held(*renderer);
        renderer->setFourViewLayout(ViewportManager::kFourViews);
    }
    const std::vector<std::uint8_t> block = renderer->grabFrame(-1, -1);
    const std::uint8_t* rows = block.data() + DIB::kInfoHeaderSize;
    const ViewportManager& viewports = renderer->getViewportManager();
    for (int i = 0; i < ViewportManager::kViewportCount; ++i) {
        const ViewportRect& r = viewports.getViewport(i).getRect();
        int n = 0;
        const std::int64_t rowBytes = DIB::rowSize(DIB::kFrameBitCount, kFrameWidth);
        // The far edges x1 and y1 are exclusive, so neighbouring viewports do not share a pixel
        // here.
        for (int y = r.y0; y < r.y1; ++y)
            for (int x = r.x0; x < r.x1; ++x) {
                const std::uint8_t* p = rows + y * rowBytes + x * 3;
                n += near(platform::gl::Pixels::Rgba{p[2], p[1], p[0], 255}, kMagenta);
            }
        EXPECT_GT(n, 4) << "viewport " << i;
    }
    // The vertical separator lands in the column left of the split.
    const int x = viewports.getCentreX() - 2;
    // Row 5 lies near the bottom edge, away from the horizontal separator, so the colour found
    // there belongs to the vertical one.
    const std::uint8_t* p = rows + 5 * DIB::rowSize(DIB::kFrameBitCount, kFrameWidth) + x * 3;
    EXPECT_TRUE(near(platform::gl::Pixels::Rgba{p[2], p[1], p[0], 255}, viewports.getActiveFrameColour()));
}

TEST_F(RendererCaptureTest, AWrittenFramePadsItsRowsAndSaysSo)
{
    // Nothing in the test creates the folder named frames, so writing has to create it.
    const std::filesystem::path path = dir / "frames" / "frame.bmp";
    testing::internal::CaptureStdout();
    renderer->writeFrame(61, -1, path.string());
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ("DIB - " + path.string() + " - written...... \n", printed);

    // 61 pixels of 3 bytes make 183, padded to 184.
    const std::int64_t rowBytes = DIB::rowSize(DIB::kFrameBitCount, 61);
    EXPECT_EQ(184, rowBytes);
    // The file holds just the padded rows, 184 * 48 = 8832 bytes behind the headers, without the
    // spare room a grabbed block has.
    EXPECT_EQ(DIB::kPixelOffset + rowBytes * kFrameHeight, std::filesystem::file_size(path));

    const Image written(DIB::loadBMP(path.string(), true));
    // A loaded image begins with the info header, so its pixels follow at kInfoHeaderSize and not
    // at the file's kPixelOffset.
    const DIB::InfoHeader header = DIB::InfoHeader::read(written.get());
    EXPECT_EQ(61, header.width);
    EXPECT_EQ(kFrameHeight, header.height);
    // The same picture as grabbed at that size.
    const std::vector<std::uint8_t> block = renderer->grabFrame(61, -1);
    ASSERT_EQ(DIB::kInfoHeaderSize + 61 * kFrameHeight * 4, block.size());
    // Only the 8832 bytes of rows are compared, since the grabbed block is longer: 61 * 48 * 4 =
    // 11712 bytes of pixel space.
    EXPECT_EQ(0, std::memcmp(written.get() + DIB::kInfoHeaderSize, block.data() + DIB::kInfoHeaderSize,
                             rowBytes * kFrameHeight));
    EXPECT_GT(countInRows(written.get() + DIB::kInfoHeaderSize, 61, kFrameHeight, kMagenta), 10);
}

TEST_F(RendererCaptureTest, AFrameLargerThanTheViewIsDrawnAtItsOwnSize)
{
    const std::filesystem::path path = dir / "large.bmp";
    testing::internal::CaptureStdout();
    // Both sides exceed the 64 x 48 window, so the picture cannot come from the window's own size.
    renderer->writeFrame(100, 70, path.string());
    testing::internal::GetCapturedStdout();
    const Image written(DIB::loadBMP(path.string(), true));
    const DIB::InfoHeader header = DIB::InfoHeader::read(written.get());
    EXPECT_EQ(100, header.width);
    EXPECT_EQ(70, header.height);
    const std::uint8_t* rows = written.get() + DIB::kInfoHeaderSize;
    EXPECT_GT(countInRows(rows, 100, 70, kMagenta), 10);
    // The top right corner, beyond the window, is drawn background.
    const std::uint8_t* corner = rows + 69 * DIB::rowSize(DIB::kFrameBitCount, 100) + 99 * 3;
    // Rows run from the bottom up, which makes row 69 of 70 the top one and pixel 99 of 100 its
    // last.
    EXPECT_TRUE(near(platform::gl::Pixels::Rgba{corner[2], corner[1], corner[0], 255}, background()));

    EXPECT_EQ(kFrameWidth, renderer->getViewportManager().getWidth());
    const platform::gl::Pixels after = drawAndRead();
    EXPECT_EQ(kFrameWidth, after.width());
    EXPECT_GT(countNear(after, ViewportRect{0, 0, kFrameWidth, kFrameHeight}, kMagenta), 10);
}

TEST_F(RendererCaptureTest, AFailedWriteLeavesTheLockAndTheContextFree)
{
    // A plain file stands where the first case needs a folder, so that folder cannot be created.
    TempDir::writeFile(dir / "plain", "a file, not a folder");
    struct Case {
        const char* name;
        int width, height;
        std::filesystem::path path;
    };
    // The last row shows that -1 is a special value and not just one negative number among others:
    // -7 is refused.
    const Case cases[] = {
        {"a path under a file", -1, -1, dir / "plain" / "frame.bmp"},
        {"no size", 0, -1, dir / "empty.bmp"},
        {"a negative size", 10, -7, dir / "negative.bmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStdout();
        EXPECT_THROW(renderer->writeFrame(c.width, c.height, c.path.string()), DIBException);
        EXPECT_EQ("", testing::internal::GetCapturedStdout()) << "nothing reported as written";
        // A refused write must not leave an empty or partial file behind.
        EXPECT_FALSE(std::filesystem::exists(c.path));
        EXPECT_TRUE(lockIsFree());
        const int before = renderer->getFrameCounter();
        renderer->redraw(true);
        // A GL context is current in one thread at a time, so a failed write that kept it would
        // stop the next frame. The counter moving by exactly one shows that the request was
        // served.
        EXPECT_EQ(before + 1, renderer->getFrameCounter()) << "the renderer thread draws on";
        EXPECT_EQ(kFrameWidth, renderer->getViewportManager().getWidth());
    }
}

} // namespace
