/*
 * Checks how light XML becomes a LightList and how that list becomes fixed-function OpenGL state.
 * The helpers build XML text and load it through listFrom, so the plain tests look only at the
 * parsed list and at the values it refused. The LightGLTest cases go one step further: they pass a
 * list to setupLights, or let setupDefaultLights load one, and read the result back with glGet
 * calls. Those cases need the context of their fixture, and the expected numbers depend on the
 * pattern that manyLights writes.
 */
#include "render/materials/Light.h"
#include "render/materials/LightList.h"
#include "render/materials/LightSetup.h"

#include "base/core/persist/FileProject.h"
#include "base/core/errors/QXException.h"

#include "platform/gl/tests/GLContextTest.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <string>
#include <vector>

namespace {

// Each call fills a new list, so nothing carries over between cases. Values that were refused
// travel with the returned list in its refused member.
LightList listFrom(const std::string& xml)
{
    LightList list;
    list.loadFromString(xml);
    return list;
}

// std::to_string writes six decimals, so 0.1f becomes "0.100000", which is enough for tenths to
// read back as the same float. Opacity is fixed at 1, which is why the expected colours end in 1.
std::string colour(const char* element, float r, float g, float b)
{
    return "<" + std::string(element) + " r=\"" + std::to_string(r) + "\" g=\"" + std::to_string(g) + "\" b=\"" +
           std::to_string(b) + "\" opacity=\"1\"/>";
}

// A list of `count` enabled directional lights, light i diffuse (i/10, 0, 0).
std::string manyLights(int count, const char* listAttributes)
{
    // The attributes are pasted into the tag as they stand, so the caller must supply well-formed
    // name="value" pairs or an empty string.
    std::string xml = "<Lights " + std::string(listAttributes) + ">";
    // Light 2 is written with enabled="false", so a list of three or more holds one disabled light
    // among enabled ones. The red value i/10 tells the lights apart: light 7 has 0.7.
    for (int i = 0; i < count; ++i)
        xml += "<DirectionalLight enabled=\"" + std::string(i == 2 ? "false" : "true") + "\">" +
               colour("DiffuseColor", i / 10.0f, 0, 0) + "</DirectionalLight>";
    // The three ambient components differ, so swapped channels would show, and each is exact in
    // binary, so they can be compared with EXPECT_EQ.
    return xml + "<AmbientLight enabled=\"true\"><Color r=\"0.25\" g=\"0.5\" b=\"0.75\" opacity=\"1\"/></AmbientLight>"
                 "</Lights>";
}

std::array<float, 4> lightValue(GLenum light, GLenum name)
{
    // Starts at zero because glGetLightfv writes nothing when it raises an error, and a one-value
    // parameter fills only the first element.
    std::array<float, 4> v{};
    glGetLightfv(light, name, v.data());
    return v;
}

using LightGLTest = GLContextTest;

} // namespace

TEST(LightTest, ElementsGiveTheLightsTheyDescribe)
{
    const LightList list = listFrom(
        "<Lights enabled=\"true\" twoSided=\"true\" localView=\"true\">"
        "<DirectionalLight enabled=\"true\">" + colour("DiffuseColor", 0.5f, 0.25f, 1.0f) +
        "<Direction><Vector3 x=\"1\" y=\"2\" z=\"3\"/></Direction></DirectionalLight>"
        "<SpotLight spotExponent=\"4\" spotCutoff=\"30\">" + colour("DiffuseColor", 1, 1, 1) +
        colour("AmbientColor", 0.1f, 0.2f, 0.3f) + colour("SpecularColor", 0, 0, 1) +
        "<Direction><Vector3 x=\"0\" y=\"-1\" z=\"0\"/></Direction>"
        "<Position><Vector3 x=\"5\" y=\"6\" z=\"7\"/></Position>"
        "<Attenuation><Vector3 x=\"2\" y=\"0.5\" z=\"0.25\"/></Attenuation></SpotLight>"
        "<Other/></Lights>");
    // The <Other/> element adds no light and does not stop the load. The count is asserted because
    // the getLight calls below need both indices.
    ASSERT_EQ(2u, list.getNumLights());
    EXPECT_TRUE(list.isLightingEnabled());
    EXPECT_TRUE(list.isTwoSided());
    EXPECT_TRUE(list.isLocalViewer());

    const Light sun = list.getLight(0);
    EXPECT_TRUE(sun.isEnabled());
    EXPECT_TRUE(sun.isDirectional());
    // A directional light keeps its direction in the position with w = 0, OpenGL's form for a
    // light at infinity: (1, 2, 3) becomes {1, 2, 3, 0}.
    EXPECT_EQ((std::array<float, 4>{1, 2, 3, 0}), sun.getPosition());
    // Only a diffuse colour: ambient and specular take it.
    EXPECT_EQ(QX::Color(0.5f, 0.25f, 1.0f, 1.0f), sun.getAmbient());
    EXPECT_EQ(QX::Color(0.5f, 0.25f, 1.0f, 1.0f), sun.getSpecular());
    // The Direction element went into the position, so the spot direction still has its default,
    // straight down the negative z axis.
    EXPECT_EQ((std::array<float, 3>{0, 0, -1}), sun.getSpotDirection());

    const Light spot = list.getLight(1);
    EXPECT_FALSE(spot.isEnabled()); // only the text "true" enables
    EXPECT_FALSE(spot.isDirectional());
    // A spot light has a real place, so w is 1, and its Direction element goes to the spot
    // direction instead.
    EXPECT_EQ((std::array<float, 4>{5, 6, 7, 1}), spot.getPosition());
    EXPECT_EQ((std::array<float, 3>{0, -1, 0}), spot.getSpotDirection());
    EXPECT_EQ((std::array<float, 3>{2, 0.5f, 0.25f}), spot.getAttenuation());
    EXPECT_EQ(4.0f, spot.getSpotExponent());
    EXPECT_EQ(30.0f, spot.getSpotCutoff());
    EXPECT_EQ(QX::Color(0.1f, 0.2f, 0.3f, 1.0f), spot.getAmbient());
    EXPECT_EQ(QX::Color(0, 0, 1, 1), spot.getSpecular());

    // Loading again starts from the defaults.
    const LightList plain = listFrom("<Lights/>");
    EXPECT_EQ(0u, plain.getNumLights());
    EXPECT_FALSE(plain.isLightingEnabled());
    EXPECT_FALSE(plain.isTwoSided());
    EXPECT_EQ(QX::Color(0, 0, 0, 1), plain.getAmbient());
    // getLight checks its index, so even index 0 throws on an empty list.
    EXPECT_THROW(plain.getLight(0), std::out_of_range);
}

TEST(LightTest, DisabledAmbientLightLeavesTheModelBlack)
{
    // The colour given is white, so the black result can only come from the enabled attribute
    // being honoured.
    const LightList list =
        listFrom("<Lights><AmbientLight enabled=\"no\"><Color r=\"1\" g=\"1\" b=\"1\"/></AmbientLight></Lights>");
    EXPECT_EQ(QX::Color(0, 0, 0, 1), list.getAmbient());
}

TEST_F(LightGLTest, EightLightsAndTheModelReachOpenGL)
{
    // OpenGL keeps an error until it is read, so the check at the end says something about
    // setupLights only if none is pending here.
    ASSERT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    // The list itself has enabled="false", yet its lights and both model flags are expected below:
    // setupLights does not skip a list whose lighting is off.
    setupLights(listFrom(manyLights(10, "enabled=\"false\" twoSided=\"true\" localView=\"true\"")));
    for (std::size_t i = 0; i < kMaxGlLights; ++i) {
        SCOPED_TRACE(i);
        const GLenum id = static_cast<GLenum>(GL_LIGHT0 + i);
        EXPECT_EQ(i != 2, glIsEnabled(id) == GL_TRUE);
        // Only a diffuse colour was written, so the same value is expected for ambient and
        // specular. OpenGL's initial ambient is black, so this shows the fallback colour was
        // really sent.
        const std::array<float, 4> diffuse = {i / 10.0f, 0, 0, 1};
        EXPECT_EQ(diffuse, lightValue(id, GL_DIFFUSE));
        EXPECT_EQ(diffuse, lightValue(id, GL_AMBIENT));
        EXPECT_EQ(diffuse, lightValue(id, GL_SPECULAR));
        // These lights have no Direction element, so the position is all zeros. OpenGL's initial
        // value is (0, 0, 1, 0), so zeros prove it was written, and the modelview matrix applied
        // to a position cannot change them.
        EXPECT_EQ((std::array<float, 4>{0, 0, 0, 0}), lightValue(id, GL_POSITION));
    }
    // The ninth and tenth lights were never passed on: light 7 keeps the
    // eighth, and no call named a light OpenGL does not have.
    EXPECT_FLOAT_EQ(0.7f, lightValue(GL_LIGHT7, GL_DIFFUSE)[0]);
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());

    std::array<float, 4> ambient{};
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient.data());
    EXPECT_EQ((std::array<float, 4>{0.25f, 0.5f, 0.75f, 1}), ambient);
    GLboolean flag = GL_FALSE;
    glGetBooleanv(GL_LIGHT_MODEL_TWO_SIDE, &flag);
    EXPECT_EQ(GL_TRUE, flag);
    glGetBooleanv(GL_LIGHT_MODEL_LOCAL_VIEWER, &flag);
    EXPECT_EQ(GL_TRUE, flag);
    // The drawing passes decide about lighting; setting up never turns it on.
    EXPECT_EQ(GL_FALSE, glIsEnabled(GL_LIGHTING));
}

TEST_F(LightGLTest, ModelFlagsStayOffUnlessTheFileSetsThem)
{
    setupLights(listFrom(manyLights(1, "enabled=\"true\"")));
    // Starts as GL_TRUE, the opposite of what is expected, so a query that wrote nothing would
    // fail the test.
    GLboolean flag = GL_TRUE;
    glGetBooleanv(GL_LIGHT_MODEL_TWO_SIDE, &flag);
    EXPECT_EQ(GL_FALSE, flag);
    glGetBooleanv(GL_LIGHT_MODEL_LOCAL_VIEWER, &flag);
    EXPECT_EQ(GL_FALSE, flag);
    EXPECT_EQ(GL_TRUE, glIsEnabled(GL_LIGHT0));
    EXPECT_EQ(GL_FALSE, glIsEnabled(GL_LIGHT1));
}

TEST_F(LightGLTest, DefaultLightsComeFromTheProjectsLightFile)
{
    TempDir dir;
    const std::string lightFile = (dir / "lights.xml").string();
    TempDir::writeFile(lightFile, manyLights(3, "enabled=\"true\""));
    // setupDefaultLights receives only the list, not the project, so the project is loaded first
    // and stays in scope for both calls. The import is found as type Lights under the name
    // defaultLights.
    FileProject project;
    project.loadFromString("<P><Imports><File type=\"Lights\" name=\"defaultLights\" path=\"" + lightFile +
                           "\"/></Imports></P>");
    LightList lights;
    setupDefaultLights(lights);
    EXPECT_EQ(3u, lights.getNumLights());
    // The list was filled and also sent to OpenGL by the same call: light 1 has red 1/10.
    EXPECT_FLOAT_EQ(0.1f, lightValue(GL_LIGHT1, GL_DIFFUSE)[0]);

    // A file that cannot be read is not caught here.
    std::filesystem::remove(lightFile);
    // The project still names the removed path, so the throw shows that each call reads the file
    // again instead of reusing the earlier lights.
    EXPECT_THROW(setupDefaultLights(lights), QXException);
}

// A number of the light file that is no number, not finite or past what
// OpenGL takes is refused alone: it keeps its default, is named with its
// element and its text as the file holds it, and the file's other values
// are read. A colour component outside 0 to 1 reads as 0. Without the
// bound, a word read 0 (or the digits before it) and the file was taken.
TEST(LightTest, ANumberThatCannotBeUsedCostsThatValueAlone)
{
    // The light text leaves <SpotLight> open, and the loop below adds the missing children and the
    // closing tag. The refusal is the whole expected message, and the four numbers are what the
    // spot light must hold afterwards.
    struct Case {
        const char* light;
        const char* refusal;
        float spotExponent;
        float spotCutoff;
        float diffuseRed;
        float positionX;
    };
    const char* const kColour = "<DiffuseColor r=\"0.5\" g=\"0\" b=\"0\" opacity=\"1\"/>";
    // Each row spoils one value and keeps the others good. With spotCutoff="12abc" the cutoff
    // stays at its default 180, not 12, while the exponent 2 is still read. 1e40 and 1e39 are
    // refused as not finite because a float ends near 3.4e38.
    const Case cases[] = {
        {"<SpotLight spotExponent=\"2\" spotCutoff=\"abc\">",
         "The attribute spotCutoff of <SpotLight> is abc, not a number", 2.0f, 180.0f, 0.5f, 3.0f},
        {"<SpotLight spotExponent=\"2\" spotCutoff=\"12abc\">",
         "The attribute spotCutoff of <SpotLight> is 12abc, not a number", 2.0f, 180.0f, 0.5f, 3.0f},
        {"<SpotLight spotExponent=\"1e40\" spotCutoff=\"45\">",
         "The attribute spotExponent of <SpotLight> is 1e40, not a finite number", 0.0f, 45.0f, 0.5f, 3.0f},
        {"<SpotLight spotExponent=\"200\" spotCutoff=\"45\">",
         "The attribute spotExponent of <SpotLight> is 200, above 128: the spot exponents OpenGL takes", 0.0f, 45.0f,
         0.5f, 3.0f},
        {"<SpotLight spotExponent=\"2\" spotCutoff=\"45\"><DiffuseColor r=\"nan\" g=\"0\" b=\"0\" opacity=\"1\"/>",
         "The attribute r of <DiffuseColor> is nan, not a finite number", 2.0f, 45.0f, 0.0f, 3.0f},
        {"<SpotLight spotExponent=\"2\" spotCutoff=\"45\"><Position><Vector3 x=\"1e39\" y=\"0\" z=\"0\"/></Position>",
         "The attribute x of <Vector3> is 1e39, not a finite number", 2.0f, 45.0f, 0.5f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.light);
        const std::string light(c.light);
        // The case's own colour or position, else the good ones.
        const std::string colour = light.find("Color") == std::string::npos ? kColour : "";
        // A row that brings its own Position gets no second one, so the expected x of 0 is the
        // default left by the refused 1e39 and not a value from another element.
        const std::string position = light.find("Position") == std::string::npos
                                         ? "<Position><Vector3 x=\"3\" y=\"0\" z=\"0\"/></Position>"
                                         : "";
        // The directional light after the spoiled spot light shows that loading goes on past a
        // refusal; its red 0.5 is checked at the end of the loop.
        const LightList list = listFrom("<Lights>" + light + colour + position +
                                        "</SpotLight><DirectionalLight enabled=\"true\">" + kColour +
                                        "</DirectionalLight></Lights>");
        // Asserted, not just expected, because front() on an empty container is undefined.
        ASSERT_EQ(1u, list.refused.size());
        EXPECT_EQ(c.refusal, std::string(list.refused.front().what()));
        ASSERT_EQ(2u, list.getNumLights());
        const Light spot = list.getLight(0);
        EXPECT_FLOAT_EQ(c.spotExponent, spot.getSpotExponent());
        EXPECT_FLOAT_EQ(c.spotCutoff, spot.getSpotCutoff());
        EXPECT_FLOAT_EQ(c.diffuseRed, spot.getDiffuse().red);
        EXPECT_FLOAT_EQ(c.positionX, spot.getPosition()[0]);
        EXPECT_FLOAT_EQ(0.5f, list.getLight(1).getDiffuse().red);
    }
    // Lights past the eight OpenGL has are not kept, however many the file
    // holds; the first of them is named.
    const LightList many = listFrom(manyLights(10000, ""));
    // Of 10000 lights the first eight stay and 9992 are dropped, yet there is a single refusal.
    // Its message counts from one, so light 9 is the one at index 8.
    EXPECT_EQ(kMaxGlLights, many.getNumLights());
    ASSERT_EQ(1u, many.refused.size());
    EXPECT_EQ("The value of <DirectionalLight> is light 9, above 8: the most lights the renderer sets up",
              std::string(many.refused.front().what()));
    // A good file refuses nothing.
    EXPECT_TRUE(listFrom(manyLights(3, "")).refused.empty());
}
