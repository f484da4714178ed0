/*
 * Checks the colour type's arithmetic, its packing into an integer, its conversion to and from
 * hue, saturation and lightness, and its XML form. Exact equality is used where results should be
 * exact, and colorsNear where float rounding may differ. Output variables often start at
 * impossible values such as -1 or 9, so a channel left unwritten makes the test fail.
 */
#include "base/core/persist/Color.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/Parser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using QX::Color;

namespace {

testing::AssertionResult colorsNear(const Color& e, const Color& a, double tol)
{
    const float ev[4] = {e.red, e.green, e.blue, e.alpha}, av[4] = {a.red, a.green, a.blue, a.alpha};
    for (int i = 0; i < 4; ++i) {
        // Written as a negated <= so that a NaN channel, for which the comparison is false, fails
        // instead of passing.
        if (!(std::fabs(ev[i] - av[i]) <= tol))
            return testing::AssertionFailure() << "channel " << i << ": expected " << ev[i] << " got " << av[i];
    }
    return testing::AssertionSuccess();
}

} // namespace

TEST(Color, DefaultIsOpaqueBlack)
{
    EXPECT_EQ(Color(0, 0, 0, 1), Color());
    Color c;
    c.set(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_EQ(Color(0.1f, 0.2f, 0.3f, 0.4f), c);
}

TEST(Color, ClampScaleAddInvert)
{
    Color c(-0.5f, 0.5f, 1.5f, 2);
    c.clamp();
    EXPECT_EQ(Color(0, 0.5f, 1, 1), c);

    // Scaling clamps as well: red 0.6 doubles to 1.2 and is cut to 1.
    Color scaled(0.6f, 0.1f, 0, 1);
    scaled.scale(2);
    EXPECT_TRUE(colorsNear(Color(1, 0.2f, 0, 1), scaled, 1e-7));

    Color sum(0.5f, 0.5f, 0.25f, 0.5f);
    // Addition clamps at both ends: red 1.25 becomes 1 and green -0.25 becomes 0. The returned
    // reference must be the left operand itself.
    Color& result = (sum += Color(0.75f, -0.75f, 0.25f, 0.25f));
    EXPECT_EQ(&sum, &result);
    EXPECT_EQ(Color(1, 0, 0.5f, 0.75f), sum);

    // Red 1.5 inverts to -0.5 and is clamped to 0; alpha stays as it was.
    Color inverted(1.5f, 0.25f, 0, 0.5f);
    inverted.invert();
    EXPECT_EQ(Color(0, 0.75f, 1, 0.5f), inverted);
}

TEST(Color, RGBPacksInWindowsOrderTruncatingEachChannel)
{
    struct Case {
        Color color;
        std::int32_t rgb;
    };
    // Red is the lowest byte and blue the third; alpha is not packed. Each channel is multiplied
    // by 255 and truncated: 0.5 gives 127.5, hence 7f. Out of range, 2 gives 510 (1fe), which
    // keeps fe, and -0.5 gives -127, whose low byte is 81. NaN, infinity and 1e30 must all pack as
    // 0.
    for (const Case& c : {Case{{1, 0.5f, 0, 1}, 0x007fff}, Case{{0, 0, 1, 0}, 0xff0000},
                          Case{{0.999f, 0.004f, 0.2f, 1}, 0x3301fe},
                          // Only the low eight bits of each channel count.
                          Case{{2, 0, 0, 1}, 0x0000fe}, Case{{-0.5f, 0, 0, 1}, 0x000081},
                          Case{{std::nanf(""), 1, 0, 1}, 0x00ff00},
                          Case{{std::numeric_limits<float>::infinity(), 0, 0, 1}, 0x000000},
                          Case{{1e30f, 0, 1, 1}, 0xff0000}}) {
        EXPECT_EQ(c.rgb, c.color.toRGB()) << c.color.red << " " << c.color.green << " " << c.color.blue;
    }
}

TEST(Color, HSLExamples)
{
    struct Case {
        Color color;
        float h, s, l;
    };
    // Hue is a fraction of a full turn, so green is 1/3. For (1, 0, 0.5) the raw hue is (0 - 0.5)
    // / 6 = -1/12, which wraps to 11/12. For (0.5, 0.25, 0.25) lightness is 0.75 / 2 = 0.375 and
    // saturation 0.25 / 0.75 = 1/3.
    for (const Case& c : {Case{{1, 0, 0, 1}, 0, 1, 0.5f}, Case{{0, 1, 0, 1}, 1.0f / 3, 1, 0.5f},
                          Case{{0, 0, 1, 1}, 2.0f / 3, 1, 0.5f}, Case{{1, 0, 0.5f, 1}, 11.0f / 12, 1, 0.5f},
                          Case{{0.5f, 0.25f, 0.25f, 1}, 0, 1.0f / 3, 0.375f},
                          Case{{0.75f, 1, 0.75f, 1}, 1.0f / 3, 1, 0.875f}}) {
        float h = -1, s = -1, l = -1;
        c.color.toHSL(h, s, l);
        EXPECT_NEAR(c.h, h, 1e-6);
        EXPECT_NEAR(c.s, s, 1e-6);
        EXPECT_NEAR(c.l, l, 1e-6);
        // The conversion back must replace the three 9s but leave alpha at 0.25.
        Color back(9, 9, 9, 0.25f);
        back.fromHSL(c.h, c.s, c.l);
        EXPECT_TRUE(colorsNear(Color(c.color.red, c.color.green, c.color.blue, 0.25f), back, 1e-6));
    }
}

TEST(Color, GreysHaveNoHueOrSaturation)
{
    for (const float v : {0.0f, 0.3f, 1.0f}) {
        float h = -1, s = -1, l = -1;
        Color(v, v, v, 1).toHSL(h, s, l);
        EXPECT_EQ(0.0f, h);
        EXPECT_EQ(0.0f, s);
        EXPECT_FLOAT_EQ(v, l);
        Color back;
        // With saturation 0 the hue must have no effect, so an arbitrary 0.7 still gives the grey.
        back.fromHSL(0.7f, 0, v);
        EXPECT_EQ(Color(v, v, v, 1), back);
    }
}

TEST(Color, LightnessOneHalfAgreesUnderBothFormulas)
{
    // The two forms of m2 meet at l = 0.5: no jump in colour there.
    Color below, at;
    // At saturation 0.6 both forms give 0.8: 0.5 * 1.6 and 0.5 + 0.6 - 0.3. The step of 1e-7 is
    // large enough to be a different float just below 0.5.
    below.fromHSL(0.2f, 0.6f, 0.5f - 1e-7f);
    at.fromHSL(0.2f, 0.6f, 0.5f);
    EXPECT_TRUE(colorsNear(below, at, 1e-6));
}

TEST(Color, HSLRoundTripsOnRandomColours)
{
    // The fixed seed makes a failure repeatable; the index printed with it tells which colour
    // failed.
    std::mt19937 engine(7);
    std::uniform_real_distribution<float> unit(0, 1);
    for (int i = 0; i < 200; ++i) {
        const Color c(unit(engine), unit(engine), unit(engine), unit(engine));
        float h, s, l;
        c.toHSL(h, s, l);
        EXPECT_GE(h, 0.0f);
        // The upper bound is inclusive because a tiny negative hue plus one can round to exactly
        // 1.
        EXPECT_LE(h, 1.0f);
        Color back(0, 0, 0, c.alpha);
        back.fromHSL(h, s, l);
        EXPECT_TRUE(colorsNear(c, back, 2e-6)) << i;
    }
}

TEST(Color, WritesAndReadsItsAttributes)
{
    AdvXMLParser::Document document("Material");
    AdvXMLParser::Element& element = document.getRootElement();
    // These channels are exact binary fractions, so the round trip can be compared without a
    // tolerance.
    Color(1, 0.5f, 0.25f, 0.75f).writeRGB(element);
    EXPECT_EQ("1.0", element.getAttribute("r").getValue());
    EXPECT_EQ("0.5", element.getAttribute("g").getValue());
    EXPECT_EQ("0.25", element.getAttribute("b").getValue());
    EXPECT_EQ("0.75", element.getAttribute("opacity").getValue());
    Color read;
    read.readRGB(element);
    EXPECT_EQ(Color(1, 0.5f, 0.25f, 0.75f), read);
}

TEST(Color, ReadsChildElementsWhenThereAreAny)
{
    struct Case {
        const char* xml;
        Color color;
    };
    // One child element is enough to switch off the attributes entirely: in the fourth case red is
    // 0 although r is 0.9. A channel absent from the chosen form reads as 0, opacity included, not
    // as the default alpha of 1.
    for (const Case& c : {
             Case{"<C r='0.1' g='0.2' b='0.3' opacity='0.4'/>", {0.1f, 0.2f, 0.3f, 0.4f}},
             Case{"<C r='0.1'/>", {0.1f, 0, 0, 0}},
             Case{"<C r='0.9'><R>0.5</R><G> 0.25 </G><B>1</B><Opacity>0.5</Opacity></C>", {0.5f, 0.25f, 1, 0.5f}},
             Case{"<C r='0.9' g='0.9'><G>0.25</G></C>", {0, 0.25f, 0, 0}},
             // Text alone is no child element: the attributes count.
             Case{"<C r='0.3' g='0.6'>text</C>", {0.3f, 0.6f, 0, 0}},
         }) {
        const auto document = AdvXMLParser::Parser().parse(std::string(c.xml));
        Color read(9, 9, 9, 9);
        read.readRGB(document->getRootElement());
        EXPECT_EQ(c.color, read) << c.xml;
    }
}
