/*
 * Checks the glyph display lists by printing text into a test context and reading back pixels and
 * the raster position. One GUI application serves the suite, while each test gets a cleared view
 * whose projection maps one unit to one pixel, so raster positions and pixel columns can be
 * compared directly. The lists are shared static state of Font: a test builds them with build()
 * before printing, and the fixture's destructor deletes them for the next test.
 */
#include "render/materials/Font.h"

#include "platform/ui/Application.h"
#include "platform/gl/tests/GLContextTest.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <memory>
#include <string>

namespace {

// The glyphs are drawn through the GUI application (Qt's offscreen platform
// in tests); one serves the whole suite.
class FontTest : public GLContextTest {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(platform::ui::Application::displayAvailable()) << "run with QT_QPA_PLATFORM=offscreen";
        app = platform::ui::Application::start(argc, argv, "render-test");
    }
    static void TearDownTestSuite() { app.reset(); }

    // glOrtho multiplies the current matrix, so this relies on the projection being the identity,
    // as it is in a new context.
    FontTest()
    {
        glMatrixMode(GL_PROJECTION);
        glOrtho(0, kWidth, 0, kHeight, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // Runs before the base class is torn down, while the context that holds the lists still
    // exists.
    ~FontTest() override { Font::deleteLists(); }

    static std::array<float, 4> rasterPosition()
    {
        std::array<float, 4> p{};
        glGetFloatv(GL_CURRENT_RASTER_POSITION, p.data());
        return p;
    }
    // How far the raster position moves while the text prints.
    static float advanceOf(const Font& font, const std::string& text)
    {
        // Starting at x = 0 makes the final x the advance itself. The "%s" keeps percent signs in
        // the text from being read as a format.
        glRasterPos2i(0, 10);
        font.print("%s", text.c_str());
        return rasterPosition()[0];
    }

    // Static because Qt keeps referring to argc and argv while the application lives.
    static inline int argc = 1;
    static inline char name[] = "render-test";
    static inline char* argv[] = {name, nullptr};
    static inline std::unique_ptr<platform::ui::Application> app;
};

TEST_F(FontTest, BuildingMakesListsForThePrintableCharactersOnly)
{
    const Font font;
    EXPECT_EQ(Font::kDefaultTypeface, font.getTypeface());
    EXPECT_EQ(Font::kDefaultHeight, font.getHeight());
    font.build();
    const GLuint first = Font::getFirstList();
    ASSERT_NE(0u, first);
    for (int i = 0; i < Font::kListCount; ++i)
        EXPECT_EQ(GL_TRUE, glIsList(first + i)) << "character " << i + Font::kFirstCharacter;
    EXPECT_EQ(GL_FALSE, glIsList(first + Font::kListCount));
    EXPECT_EQ(GL_FALSE, glIsList(first - 1));

    Font::deleteLists();
    EXPECT_EQ(0u, Font::getFirstList());
    EXPECT_EQ(GL_FALSE, glIsList(first));
}

TEST_F(FontTest, PrintedTextAppearsAtTheRasterPositionInTheCurrentColour)
{
    const Font font("DejaVu Sans", 16);
    font.build();
    // The colour is set first: glRasterPos latches the current colour, and a later glColor would
    // not reach the text.
    glColor3f(1, 0, 0);
    glRasterPos2i(8, 30);
    font.print("H%d", 1);
    const platform::gl::Pixels pixels = context().readPixels();
    int inked = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const auto p = pixels.at(x, y);
            if (p == platform::gl::Pixels::Rgba{0, 0, 0, 255})
                continue;
            ++inked;
            EXPECT_EQ((platform::gl::Pixels::Rgba{255, 0, 0, 255}), p) << x << "," << y;
            // Capitals and digits stand on the baseline, right of the start.
            EXPECT_GE(x, 8);
            EXPECT_GE(y, 30);
            EXPECT_LT(y, 30 + 16);
        }
    EXPECT_GT(inked, 20);
    // Both characters moved the raster position on.
    EXPECT_GT(rasterPosition()[0], 8.0f + 16.0f);
}

TEST_F(FontTest, LongTextIsCutAt255Characters)
{
    const Font font("DejaVu Sans", 10);
    font.build();
    const float one = advanceOf(font, "x");
    ASSERT_GT(one, 0.0f);
    // 300 characters advance as far as 255; the two lines below check the exact limit and one
    // less.
    EXPECT_FLOAT_EQ(Font::kMaxTextLength * one, advanceOf(font, std::string(300, 'x')));
    EXPECT_FLOAT_EQ(Font::kMaxTextLength * one, advanceOf(font, std::string(Font::kMaxTextLength, 'x')));
    EXPECT_FLOAT_EQ((Font::kMaxTextLength - 1) * one, advanceOf(font, std::string(Font::kMaxTextLength - 1, 'x')));
}

// A space has no ink but its width: "Perspective View" keeps its gap.
TEST_F(FontTest, ASpaceMovesTheRasterPositionOnByItsWidth)
{
    const Font font("DejaVu Sans", 14);
    font.build();
    const float space = advanceOf(font, " ");
    EXPECT_GT(space, 0.0f);
    EXPECT_FLOAT_EQ(advanceOf(font, "ab") + space, advanceOf(font, "a b"));
}

TEST_F(FontTest, NullFormatsAndBytesWithoutAListDrawNothing)
{
    // A list of other drawing that a stray byte would replay: it fills the
    // whole view.
    const GLuint trap = glGenLists(1);
    glNewList(trap, GL_COMPILE);
    glRecti(0, 0, kWidth, kHeight);
    glEndList();
    const Font font("DejaVu Sans", 12);
    font.build();
    // A byte c is drawn by list base + c. The subtraction may wrap, and the unsigned difference
    // below still comes out right: with trap 1, first list 2 and first character 32, base wraps to
    // the equivalent of -30 and trapByte is 31.
    const GLuint base = Font::getFirstList() - Font::kFirstCharacter;
    const unsigned trapByte = trap - base; // the byte whose list name would be the trap's
    // The trap proves something only if its value lies outside the printable range and fits in one
    // byte.
    ASSERT_TRUE(trapByte < Font::kFirstCharacter || (trapByte > Font::kLastCharacter && trapByte < 256));
    const platform::gl::Pixels before = context().readPixels();

    const std::string strays = {static_cast<char>(trapByte), '\x01', '\x80', '\xff'};
    glRasterPos2i(10, 10);
    font.print(nullptr);
    font.print("%s", strays.c_str());
    EXPECT_EQ(10.0f, rasterPosition()[0]);
    EXPECT_EQ(before.bytes(), context().readPixels().bytes());

    // Printable bytes around them still print.
    glRasterPos2i(0, 10);
    font.print("a%sb", strays.c_str());
    const float mixed = rasterPosition()[0];
    EXPECT_FLOAT_EQ(advanceOf(font, "ab"), mixed);
    glDeleteLists(trap, 1);
}

} // namespace
