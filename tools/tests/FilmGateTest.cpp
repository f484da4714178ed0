/*
 * Draws a camera's film gate and video plane into a small GL context and checks the pixels that
 * come back. Two movie formats made up here are registered with the class factory, which lets the
 * video plane open them by file name without a file. The fixture sets up a red viewport and a gate
 * of known size, each test changes the scene camera, and draw() renders the overlay and reads the
 * result. The viewed frame is state shared with the scene and picks the movie's picture. Drawing
 * does not clear, so a test that draws again over changed settings clears first.
 */
#include "base/core/containers/ClassFactory.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "platform/gl/tests/GLContextTest.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "tests/support/FileIOWithoutSettings.h"
#include "tools/cameras/CameraData.h"
#include "tools/cameras/CentralProjection.h"
#include "tools/cameras/VideoPicture.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

struct GateFlags {
    bool yUp = true;
    bool orthoLock = false;
};

// The picture in memory that ends where a page nobody may read begins, so
// an upload reading one byte too many faults.
class GuardedPicture {
public:
    GuardedPicture()
    {
        const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        // Rounded up to whole pages because protection works by the page: with pages of 4096
        // bytes, a picture of 10000 bytes takes 12288.
        m_dataPages = (VideoPicture::kBytes + page - 1) / page * page;
        m_size = m_dataPages + page;
        void* block = mmap(nullptr, m_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED)
            std::abort();
        m_block = static_cast<std::uint8_t*>(block);
        // Only the last page is closed. It starts exactly at m_dataPages, where the picture ends.
        mprotect(m_block + m_dataPages, page, PROT_NONE);
    }
    ~GuardedPicture() { munmap(m_block, m_size); }
    // A copy would unmap the same block a second time.
    GuardedPicture(const GuardedPicture&) = delete;
    GuardedPicture& operator=(const GuardedPicture&) = delete;

    // The picture is pushed to the end of the readable pages, so the slack lies in front of it.
    // With 10000 bytes in 12288 the picture starts at 2288, and its last byte touches the guard
    // page.
    std::uint8_t* data() { return m_block + m_dataPages - VideoPicture::kBytes; }

private:
    std::uint8_t* m_block = nullptr;
    std::size_t m_dataPages = 0;
    std::size_t m_size = 0;
};

struct Colour {
    std::uint8_t red, green, blue;
};

// A movie format of two pictures: four quadrants of their own colour on
// even frames, the same quadrants in reverse order on odd ones. Opening
// reads no file.
class QuadrantMovie : public testsupport::FileIOWithoutSettings {
public:
    // Indexed by half of the picture: add 2 for the later rows and 1 for the right columns. Index
    // 1 is therefore the right half of the first rows.
    static constexpr Colour kQuadrants[4] = {{200, 0, 0}, {0, 200, 0}, {0, 0, 200}, {200, 200, 0}};
    static constexpr const char* kFileName = "quadrants.quadrants";
    static constexpr int kTimeMs = 1234;

    QuadrantMovie()
    {
        for (int row = 0; row < VideoPicture::kHeight; ++row) {
            for (int column = 0; column < VideoPicture::kWidth; ++column) {
                // In the last row and first column this gives 2 + 0, so the even picture gets
                // colour 2 there and the odd one colour 3 - 2 = 1.
                const int quadrant = (row >= VideoPicture::kHeight / 2 ? 2 : 0) + (column >= VideoPicture::kWidth / 2);
                paint(m_even.data(), row, column, kQuadrants[quadrant]);
                paint(m_odd.data(), row, column, kQuadrants[3 - quadrant]);
            }
        }
    }
    // Once per process, under the file name's extension.
    static void registerFormat()
    {
        // The static's initialiser runs on the first call only, so several tests may call this
        // without registering the format twice.
        static const bool registered = ClassFactory<FileIOInterface>::getInstance().registerCreator(
            "QUADRANTS", [](const FileIOInterface*) -> std::unique_ptr<FileIOInterface> {
                // Each reader owns its two pictures, and pointers from getVideoFrame() are good
                // only while that reader lives.
                return std::make_unique<QuadrantMovie>();
            },
            true);
        (void)registered;
    }

    void loadMotionFile(const std::string&) override {}
    // Any frame number has a picture, since only its parity counts; the movie has no end to run
    // past.
    const std::uint8_t* getVideoFrame(int frame) override { return frame % 2 ? m_odd.data() : m_even.data(); }
    int getVideoFrameTime() const override { return kTimeMs; }

private:
    static void paint(std::uint8_t* picture, int row, int column, const Colour& c)
    {
        std::uint8_t* pixel = picture + row * VideoPicture::kRowBytes + column * VideoPicture::kBytesPerPixel;
        // Bytes are stored blue first, the reverse of the order in Colour. An upload that mixed up
        // the channels would show quadrant 0 as blue instead of red.
        pixel[0] = c.blue;
        pixel[1] = c.green;
        pixel[2] = c.red;
    }

    GuardedPicture m_even;
    GuardedPicture m_odd;
};

// A movie format whose reader opens but has no picture to give.
class PicturelessMovie : public testsupport::FileIOWithoutSettings {
public:
    static constexpr const char* kFileName = "nothing.pictureless";

    static void registerFormat()
    {
        static const bool registered = ClassFactory<FileIOInterface>::getInstance().registerCreator(
            "PICTURELESS", [](const FileIOInterface*) -> std::unique_ptr<FileIOInterface> {
                return std::make_unique<PicturelessMovie>();
            },
            true);
        (void)registered;
    }

    // getVideoFrame() is left to the base class, which is what makes this reader one without
    // pictures.
    void loadMotionFile(const std::string&) override {}
};

// The scene's viewed frame for one test.
class ViewedFrameScope {
public:
    ViewedFrameScope() { FrameBufferPositions::setViewed(&position); }
    // The pointer is withdrawn before the members are destroyed, so the scene is not left with a
    // dangling frame position for the next test.
    ~ViewedFrameScope() { FrameBufferPositions::setViewed(nullptr); }
    ViewedFrameScope(const ViewedFrameScope&) = delete;
    ViewedFrameScope& operator=(const ViewedFrameScope&) = delete;

    // Declared before position, which is built with its address and must be destroyed first.
    FrameBuffer buffer;
    FrameBufferIterator position{&buffer};
};

// The overlay pass as the renderer sets it up, over a red viewport.
class FilmGateTest : public GLContextTest {
protected:
    // The camera is handed the addresses of the flags, so m_flags has to be declared before
    // m_camera and outlive it.
    FilmGateTest() : m_camera(&m_flags.yUp, &m_flags.orthoLock)
    {
        m_camera.setViewportSize(kWidth, kHeight);
        // Picture ratio 2 in a square viewport: the gate is the middle half
        // of the height, the full width.
        m_scene.setApertureX(2.0f * QXData::CameraData::kDefaultApertureY);
        glMatrixMode(GL_PROJECTION);
        // glOrtho multiplies onto the current matrix, so the projection is expected to be the
        // identity here. The visible area is one unit high and as wide as the aspect ratio, which
        // is 1 for the square viewport.
        glOrtho(0.0, m_camera.getAspectRatio(), 0.0, 1.0, -2.0, 2.0);
        glMatrixMode(GL_MODELVIEW);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    platform::gl::Pixels draw()
    {
        m_camera.drawOverlay();
        // The error is checked before the pixels are read, so a failure here belongs to the
        // overlay and not to the reading.
        EXPECT_EQ(GL_NO_ERROR, glGetError());
        return context().readPixels();
    }

    GateFlags m_flags;
    QXData::CameraData m_scene;
    QXCamera::CentralProjection m_camera;
};

constexpr platform::gl::Pixels::Rgba kRed{255, 0, 0, 255};

// Two steps of tolerance per channel absorb the rounding of blending and of the colour buffer.
// Alpha is not compared.
void expectColour(const platform::gl::Pixels& pixels, int x, int y, int red, int green, int blue)
{
    const platform::gl::Pixels::Rgba p = pixels.at(x, y);
    EXPECT_NEAR(red, p.red, 2) << "(" << x << ", " << y << ")";
    EXPECT_NEAR(green, p.green, 2) << "(" << x << ", " << y << ")";
    EXPECT_NEAR(blue, p.blue, 2) << "(" << x << ", " << y << ")";
}

TEST_F(FilmGateTest, BuiltInViewsAndGatesSetToNoneDrawNothing)
{
    // No scene camera is set yet, so this is the built-in view. Its pixels also serve as the
    // reference for the second half.
    const platform::gl::Pixels plain = draw();
    for (int y = 0; y < kHeight; y += 7)
        for (int x = 0; x < kWidth; x += 7)
            ASSERT_EQ(kRed, plain.at(x, y)) << x << ", " << y;
    EXPECT_FALSE(m_camera.hasFilmGate());

    m_camera.setSceneCamera(&m_scene);
    m_scene.setFilmGateDrawMode(QXData::CameraData::NONE);
    // Drawn over the first result without clearing: if the gate set to NONE touched a single
    // pixel, the bytes would differ.
    const platform::gl::Pixels none = draw();
    EXPECT_EQ(plain.bytes(), none.bytes());
}

TEST_F(FilmGateTest, MaskBlendsAndLetterboxCoversTheBandAroundTheGate)
{
    m_camera.setSceneCamera(&m_scene);
    struct Case {
        int mode;
        int red, green, blue;
    };
    // Half grey at half alpha over red; the letterbox's grey alone.
    for (const Case& c : {Case{QXData::CameraData::MASK, 191, 64, 64}, Case{QXData::CameraData::LETTERBOX, 128, 128, 128}}) {
        SCOPED_TRACE(c.mode);
        // Without this the second mode would be drawn over the band the first one left.
        glClear(GL_COLOR_BUFFER_BIT);
        m_scene.setFilmGateDrawMode(c.mode);
        const platform::gl::Pixels pixels = draw();
        // Rows 4 and 60 lie below and above the gate, which covers rows 16 to 47. The two points
        // after them lie inside it, one near the right edge, because the gate spans the full
        // width.
        expectColour(pixels, 32, 4, c.red, c.green, c.blue);
        expectColour(pixels, 5, 60, c.red, c.green, c.blue);
        expectColour(pixels, 32, 32, 255, 0, 0);
        expectColour(pixels, 60, 20, 255, 0, 0);
        EXPECT_FALSE(glIsEnabled(GL_BLEND)) << "the colour-buffer state is put back";
    }
}

TEST_F(FilmGateTest, LineGateIsAStippledWhiteOutline)
{
    m_camera.setSceneCamera(&m_scene);
    m_scene.setFilmGateDrawMode(QXData::CameraData::LINE);
    const platform::gl::Pixels pixels = draw();
    int white = 0;
    // Two columns are left out at either end so that the gate's upright sides do not count. The
    // four rows take in the edge at row 16 whichever side the line is rasterised on.
    for (int x = 2; x < kWidth - 2; ++x) {
        for (int y = 14; y <= 17; ++y)
            white += pixels.at(x, y) == platform::gl::Pixels::Rgba{255, 255, 255, 255};
    }
    // Dashes of two pixels on, two off along the gate's lower edge.
    EXPECT_GT(white, 10);
    EXPECT_LT(white, kWidth * 2);
    expectColour(pixels, 32, 32, 255, 0, 0);
    expectColour(pixels, 32, 5, 255, 0, 0);
}

TEST_F(FilmGateTest, VideoPictureIsUploadedFromThreeBytePixelsAndFillsTheGate)
{
    // The format has to be known to the factory before the video plane looks for a reader for the
    // file name.
    QuadrantMovie::registerFormat();
    ViewedFrameScope viewed;
    m_scene.setViewportCamera(&m_camera);
    m_camera.setSceneCamera(&m_scene);
    m_scene.getVideoPlane().setFileName(QuadrantMovie::kFileName);
    m_scene.getVideoPlane().setMustDrawTimeCode(true);
    m_scene.setIsVideoPlaneEnabled(true);
    ASSERT_EQ(&m_scene.getVideoPlane(), m_camera.getVideoPlane());
    ASSERT_TRUE(m_scene.getVideoPlane().hasMovie());
    EXPECT_TRUE(m_camera.showsTime());
    EXPECT_EQ(QuadrantMovie::kTimeMs, m_camera.getTimeMs());

    const platform::gl::Pixels pixels = draw();
    // The gate spans rows 16 to 47; the picture's first rows are its
    // bottom.
    for (const auto& [x, y, quadrant] : {std::tuple{16, 24, 0}, std::tuple{48, 24, 1}, std::tuple{16, 40, 2},
                                         std::tuple{48, 40, 3}}) {
        const Colour& c = QuadrantMovie::kQuadrants[quadrant];
        expectColour(pixels, x, y, c.red, c.green, c.blue);
    }
    expectColour(pixels, 32, 5, 255, 0, 0);
    expectColour(pixels, 32, 58, 255, 0, 0);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    // Four is GL's default. Rows of three-byte pixels can call for another value during the
    // upload, and leaving that behind would shift the rows of later uploads.
    EXPECT_EQ(4, alignment);

    // The next frame of the scene shows the movie's next picture.
    viewed.position.recordNextFrame();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const platform::gl::Pixels next = draw();
    // The odd picture holds colour 3 - q where the even one holds q, so the expected indices run
    // backwards.
    for (const auto& [x, y, quadrant] : {std::tuple{16, 24, 3}, std::tuple{48, 24, 2}, std::tuple{16, 40, 1},
                                         std::tuple{48, 40, 0}}) {
        const Colour& c = QuadrantMovie::kQuadrants[quadrant];
        expectColour(next, x, y, c.red, c.green, c.blue);
    }
    // Back on an even frame, so the checks below can use the quadrants in their first order.
    viewed.position.goToStart();

    // Scaled to half and moved right by a quarter of the height.
    m_scene.getVideoPlane().setXScale(0.5f);
    m_scene.getVideoPlane().setYScale(0.5f);
    m_scene.getVideoPlane().setXOffset(0.25f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const platform::gl::Pixels moved = draw();
    // At half size the picture is 32 x 16 pixels, centred on columns 16 to 47. A quarter of the
    // viewport's 64 pixels moves it to columns 32 to 63, so column 20 is bare again. Columns 36
    // and 60 fall on either side of its new middle, 48.
    expectColour(moved, 20, 32, 255, 0, 0);
    expectColour(moved, 36, 28, QuadrantMovie::kQuadrants[0].red, QuadrantMovie::kQuadrants[0].green,
                 QuadrantMovie::kQuadrants[0].blue);
    expectColour(moved, 60, 36, QuadrantMovie::kQuadrants[3].red, QuadrantMovie::kQuadrants[3].green,
                 QuadrantMovie::kQuadrants[3].blue);

    // Switched off: the camera draws no picture again.
    m_scene.setIsVideoPlaneEnabled(false);
    EXPECT_EQ(nullptr, m_camera.getVideoPlane());
    // Disabling the plane also lets go of its movie, not just of the drawing.
    EXPECT_FALSE(m_scene.getVideoPlane().hasMovie());
}

TEST_F(FilmGateTest, WithoutAMovieThePlaceholderCheckerboardIsShown)
{
    const std::uint8_t* placeholder = Camera::getPlaceholderPicture();
    // A second call has to return the same memory, not a newly built picture.
    EXPECT_EQ(placeholder, Camera::getPlaceholderPicture());
    struct Square {
        int row, column;
        std::uint8_t grey;
    };
    // Squares are 8 texels wide, and one is black when row / 8 + column / 8 is even. For row 100,
    // column 200 that is 12 + 25 = 37, odd and so white; column 208 makes it 38 and black.
    for (const Square s : {Square{0, 0, 0}, Square{0, 8, 255}, Square{8, 0, 255}, Square{8, 8, 0}, Square{7, 15, 255},
                           Square{255, 255, 0}, Square{100, 200, 255}, Square{100, 208, 0}}) {
        const std::uint8_t* pixel = placeholder + (s.row * Camera::kPlaceholderSize + s.column) * 4;
        EXPECT_EQ(s.grey, pixel[0]) << s.row << ", " << s.column;
        EXPECT_EQ(s.grey, pixel[2]) << s.row << ", " << s.column;
        EXPECT_EQ(255, pixel[3]);
    }

    m_scene.setViewportCamera(&m_camera);
    m_camera.setSceneCamera(&m_scene);
    m_scene.setIsVideoPlaneEnabled(true);
    // The gate's 64 x 32 pixels show 256 x 256 texels: squares of two by
    // one pixel, black at the picture's corner.
    const platform::gl::Pixels pixels = draw();
    // One pixel covers 4 texels across and 8 up. Two pixels to the right is texel column 8 and one
    // pixel up is texel row 8, so both neighbours are white.
    expectColour(pixels, 0, 16, 0, 0, 0);
    expectColour(pixels, 2, 16, 255, 255, 255);
    expectColour(pixels, 0, 17, 255, 255, 255);
    expectColour(pixels, 32, 5, 255, 0, 0);
}

TEST_F(FilmGateTest, AReaderWithoutAPictureLeavesTheCheckerboard)
{
    PicturelessMovie::registerFormat();
    m_scene.setViewportCamera(&m_camera);
    m_camera.setSceneCamera(&m_scene);
    m_scene.getVideoPlane().setFileName(PicturelessMovie::kFileName);
    m_scene.setIsVideoPlaneEnabled(true);
    // Having a movie and having a picture are separate conditions: the reader is open, yet its
    // pixels are null, and the drawing must fall back on the second.
    ASSERT_TRUE(m_scene.getVideoPlane().hasMovie());
    EXPECT_EQ(nullptr, m_scene.getVideoPlane().getFramePixels());

    const platform::gl::Pixels pixels = draw();
    expectColour(pixels, 0, 16, 0, 0, 0);
    expectColour(pixels, 2, 16, 255, 255, 255);
    m_scene.setIsVideoPlaneEnabled(false);
}

} // namespace
