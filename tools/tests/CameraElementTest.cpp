/*
 * Checks how a camera is written to its XML element and read back. A camera holds a home orbit and
 * a current one; the tests save one or the other as compact text, compare it byte for byte, and
 * feed it back through the element constructors, which fill home, or through loadCurrent, which
 * replaces the current orbit. Hand-written elements cover lens values kept in child elements,
 * missing values and a record that is refused. The cameras keep pointers to two flags, so the
 * flags are declared first and outlive them.
 */
#include "base/core/xml/InvalidXMLException.h"
#include "tests/support/XMLText.h"
#include "tools/cameras/Orthogonal.h"
#include "tools/cameras/CentralProjection.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Storage for the two flags the cameras point at. One object can serve several cameras, but it
// must live longer than they do.
struct ElementFlags {
    bool yUp = true;
    bool orthoLock = false;
};

// Saves one of the two orbits into a throwaway document. The element belongs to that document, so
// it is turned into a string before the document goes out of scope.
std::string savedText(const Camera& camera, bool home)
{
    AdvXMLParser::Document document("Camera");
    AdvXMLParser::Element& element = document.getRootElement();
    if (home)
        camera.saveHome(element);
    else
        camera.saveCurrent(element);
    return testsupport::compactXML(element);
}

TEST(CameraElementTest, HomeAndCurrentOrbitsAreWrittenAfterTheCamerasAttributes)
{
    ElementFlags flags;
    QXCamera::CentralProjection perspective(&flags.yUp, &flags.orthoLock);
    perspective.setName("Perspective View");
    // Changes the current orbit and leaves home alone, which is why the first text below still has
    // pitch -0.3 and zoom 10. The three values are exact in binary, so they print without rounding
    // digits.
    perspective.setOrbit(0.25f, -1.5f, 12.5f);

    EXPECT_EQ("<Camera fieldOfView=\"60.0\" type=\"perspective\" name=\"Perspective View\" frontCutPlane=\"0.01\" "
              "backCutPlane=\"100.0\"><Position type=\"pitch_yaw_zoom\"><Vector3 x=\"-0.3\" y=\"0.0\" z=\"10.0\"/>"
              "</Position><Lookat><Vector3 x=\"0.0\" y=\"0.0\" z=\"0.0\"/></Lookat><UpVector><Vector3 x=\"0.0\" "
              "y=\"1.0\" z=\"0.0\"/></UpVector><Direction><Vector3 x=\"0.0\" y=\"0.0\" z=\"-1.0\"/></Direction>"
              "</Camera>",
              savedText(perspective, true));
    // Pitch, yaw and zoom become x, y and z of Position, giving (0.25, -1.5, 12.5). The rest of
    // the text is the same as for home.
    EXPECT_EQ("<Camera fieldOfView=\"60.0\" type=\"perspective\" name=\"Perspective View\" frontCutPlane=\"0.01\" "
              "backCutPlane=\"100.0\"><Position type=\"pitch_yaw_zoom\"><Vector3 x=\"0.25\" y=\"-1.5\" z=\"12.5\"/>"
              "</Position><Lookat><Vector3 x=\"0.0\" y=\"0.0\" z=\"0.0\"/></Lookat><UpVector><Vector3 x=\"0.0\" "
              "y=\"1.0\" z=\"0.0\"/></UpVector><Direction><Vector3 x=\"0.0\" y=\"0.0\" z=\"-1.0\"/></Direction>"
              "</Camera>",
              savedText(perspective, false));

    QXCamera::Orthogonal orthogonal(&flags.yUp, &flags.orthoLock);
    orthogonal.setName("Top View");
    // A new orthogonal camera writes no fieldOfView attribute, and its zero home direction is
    // written as zeros rather than left out.
    EXPECT_EQ("<Camera type=\"orthogonal\" name=\"Top View\" frontCutPlane=\"-50.0\" backCutPlane=\"50.0\">"
              "<Position type=\"pitch_yaw_zoom\"><Vector3 x=\"0.0\" y=\"0.0\" z=\"10.0\"/></Position><Lookat>"
              "<Vector3 x=\"0.0\" y=\"0.0\" z=\"0.0\"/></Lookat><UpVector><Vector3 x=\"0.0\" y=\"1.0\" z=\"0.0\"/>"
              "</UpVector><Direction><Vector3 x=\"0.0\" y=\"0.0\" z=\"0.0\"/></Direction></Camera>",
              savedText(orthogonal, true));
}

TEST(CameraElementTest, WrittenElementsReadBackToTheSameBytes)
{
    ElementFlags flags;
    for (const bool orthogonalKind : {false, true}) {
        std::unique_ptr<Camera> source;
        if (orthogonalKind)
            source = std::make_unique<QXCamera::Orthogonal>(&flags.yUp, &flags.orthoLock);
        else
            source = std::make_unique<QXCamera::CentralProjection>(&flags.yUp, &flags.orthoLock);
        source->setName("Side");
        source->setFieldOfView(37.5);
        source->setCutPlanes(0.125, 250.75);
        // The up vector has length one because reading normalises it; a longer one would come back
        // as different text.
        source->setCurrentOrbit({0.5f, 1.25f, 7.0f, QX::Vector3(1.0f, 0.0f, 0.0f),
                                 QX::Vector4(1.5f, -2.0f, 3.25f, 1.0f), QX::Vector4(0.0f, 0.0f, 1.0f, 0.0f)});

        // The current record read as home by a camera a file adds, and as
        // current by one that already exists.
        const std::string current = savedText(*source, false);
        auto document = testsupport::parseXML(current);
        std::unique_ptr<Camera> added;
        // The element constructor fills home and starts the current orbit equal to it, so both
        // saves below must give the source's current text.
        if (orthogonalKind)
            added = std::make_unique<QXCamera::Orthogonal>(document->getRootElement(), &flags.yUp, &flags.orthoLock);
        else
            added = std::make_unique<QXCamera::CentralProjection>(document->getRootElement(), &flags.yUp, &flags.orthoLock);
        EXPECT_EQ(current, savedText(*added, true)) << orthogonalKind;
        EXPECT_EQ(current, savedText(*added, false)) << orthogonalKind;
        EXPECT_EQ(source->getEye(), added->getEye()) << orthogonalKind;

        std::unique_ptr<Camera> existing;
        if (orthogonalKind)
            existing = std::make_unique<QXCamera::Orthogonal>(&flags.yUp, &flags.orthoLock);
        else
            existing = std::make_unique<QXCamera::CentralProjection>(&flags.yUp, &flags.orthoLock);
        const std::string homeBefore = savedText(*existing, true);
        existing->loadCurrent(document->getRootElement());
        EXPECT_EQ(current, savedText(*existing, false)) << orthogonalKind;
        // The home orbit is not touched; name and lens are the element's.
        const std::string homeAfter = savedText(*existing, true);
        // The attributes before Position now come from the loaded element, so the comparison
        // starts at the orbit. If the tag were missing, substr would throw instead of comparing
        // nothing.
        EXPECT_EQ(homeBefore.substr(homeBefore.find("<Position")), homeAfter.substr(homeAfter.find("<Position")));
    }
}

TEST(CameraElementTest, OlderDocumentsKeepCutPlanesAndFieldOfViewInChildElements)
{
    auto document = testsupport::parseXML(
        "<Camera type=\"perspective\" name=\"Old\"><FrontCutPlane>0.5</FrontCutPlane>"
        "<BackCutPlane>250</BackCutPlane><FieldOfView>45</FieldOfView>"
        "<Position type=\"pitch_yaw_zoom\"><Vector3 x=\"0.1\" y=\"0.2\" z=\"8\"/></Position>"
        "<Lookat><Vector3 x=\"1\" y=\"2\" z=\"3\"/></Lookat><UpVector><Vector3 x=\"0\" y=\"2\" z=\"0\"/></UpVector>"
        "</Camera>");
    ElementFlags flags;
    QXCamera::CentralProjection camera(document->getRootElement(), &flags.yUp, &flags.orthoLock);

    EXPECT_EQ("Old", camera.getName());
    EXPECT_DOUBLE_EQ(0.5, camera.getFrontCutPlane());
    EXPECT_DOUBLE_EQ(250.0, camera.getBackCutPlane());
    EXPECT_DOUBLE_EQ(45.0, camera.getFieldOfView());
    const CameraOrbit& home = camera.getHomeOrbit();
    // Neither 0.1 nor 0.2 has an exact float form, hence the tolerant comparison.
    EXPECT_FLOAT_EQ(0.1f, home.pitch);
    EXPECT_FLOAT_EQ(0.2f, home.yaw);
    EXPECT_FLOAT_EQ(8.0f, home.zoom);
    EXPECT_EQ(QX::Vector4(1.0f, 2.0f, 3.0f, 1.0f), home.lookAt);
    // The up vector is normalised; without "Direction" the home orbit looks
    // along -z.
    EXPECT_EQ(QX::Vector4(0.0f, 1.0f, 0.0f, 0.0f), home.up);
    EXPECT_EQ(QX::Vector3(0.0f, 0.0f, -1.0f), home.direction);
    EXPECT_EQ(home, camera.getCurrentOrbit());

    // The current record of such a document has no direction at all: its
    // eye would stand at the point it looks at, so it is refused, named, and
    // the camera keeps the orbit it held.
    try {
        // Without an exception the next line records a failure. An exception of another type would
        // pass the catch and fail the test as well.
        camera.loadCurrent(document->getRootElement());
        ADD_FAILURE() << "taken";
    } catch (const InvalidXMLException& refusal) {
        EXPECT_STREQ("<Camera> is unexpected in this context: the camera Old shows nothing: its eye is at the point "
                     "it looks at",
                     refusal.what());
    }
    // Both orbits are checked, because a load that gave up half-way could leave one of them partly
    // overwritten.
    EXPECT_EQ(home, camera.getCurrentOrbit());
    EXPECT_EQ(QX::Vector3(0.0f, 0.0f, -1.0f), camera.getHomeOrbit().direction);
}

TEST(CameraElementTest, AbsentValuesReadAsZero)
{
    // An up vector it needs: without one the camera shows nothing.
    auto document = testsupport::parseXML("<Camera><UpVector><Vector3 y=\"1\"/></UpVector></Camera>");
    ElementFlags flags;
    QXCamera::Orthogonal camera(document->getRootElement(), &flags.yUp, &flags.orthoLock);
    // Missing values give zero or an empty name, not the defaults of the constructor without an
    // element, which has cut planes -50 and 50 and zoom 10. The look-at point still gets w = 1.
    EXPECT_EQ("", camera.getBaseName());
    EXPECT_DOUBLE_EQ(0.0, camera.getFrontCutPlane());
    EXPECT_DOUBLE_EQ(0.0, camera.getBackCutPlane());
    EXPECT_FLOAT_EQ(0.0f, camera.getZoomValue());
    EXPECT_EQ(QX::Vector4(0.0f, 0.0f, 0.0f, 1.0f), camera.getLookAt());
}

} // namespace
