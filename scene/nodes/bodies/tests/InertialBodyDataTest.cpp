/*
 * Checks a body description that holds a shape, a density and initial motion, and that can create
 * a runtime body in the physics layer. One group of tests covers the XML rules: what loading
 * resets, which layouts it accepts and which zero values saving leaves out. The other group
 * follows the runtime body through incarnate, reinitialise and disincarnate, using a recording
 * creator whose log shows the calls and their order. Forwarded requests need an incarnated body;
 * without one they do nothing and reads give zero.
 */
#include "scene/nodes/bodies/InertialBodyData.h"

#include "base/core/errors/DuplicateNameException.h"
#include "base/core/errors/QXException.h"
#include "base/core/xml/XMLNames.h"
#include "base/expr/values/ValuePtrType.h"
#include "scene/nodes/bodies/tests/BodyFixtures.h"
#include "scene/nodes/tree/tests/NodeTestSupport.h"
#include "scene/nodes/bodies/tests/RecordingRuntimeBody.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using AdvXMLParser::Document;
using AdvXMLParser::Element;
using AdvXMLParser::XMLNode;
using QXData::InertialBodyData;

namespace {

class InertialBodyDataTest : public ::testing::Test {
protected:
    void SetUp() override { nodetest::registerOnce(); }
};

// Writes the body under a fresh root and renders it, so that two bodies, or a body and a fixture,
// can be compared as text.
std::string saved(const InertialBodyData& body)
{
    Document document("MetaBody");
    body.saveToXML(document.getRootElement());
    return nodetest::renderDocument(document);
}

QX::Vector3 vec(float x, float y, float z)
{
    return QX::Vector3(x, y, z);
}

TEST_F(InertialBodyDataTest, NewBodyIsASphereOfDensityThreeQuartersAndSavesOnlyShapeAndDensity)
{
    InertialBodyData body;
    EXPECT_EQ("", body.getName());
    EXPECT_EQ(Geometry::Sphere, body.getGeometry().getKind());
    EXPECT_FLOAT_EQ(0.1f, body.getGeometry().getParam0());
    EXPECT_EQ("", body.getGeometry().getRenderMaterial());
    // The shape's parent is the body that holds it. Loading has to keep this link, and a copy has
    // to point its own shape at itself.
    EXPECT_EQ(&body, body.getGeometry().getGeometryParent());
    EXPECT_FLOAT_EQ(InertialBodyData::kDefaultDensity, body.getDensity());
    EXPECT_EQ(nullptr, body.getRuntimeBody());
    EXPECT_EQ(nodetest::readBodyFixture("inertial-new.xml"), saved(body));
}

TEST_F(InertialBodyDataTest, FullElementReadsEveryValueAndWritesTheSameBytes)
{
    const std::string text = nodetest::readBodyFixture("inertial-full.xml");
    auto document = nodetest::parseText(text);
    InertialBodyData body;
    body.loadFromXML(document->getRootElement().getElement("InertialBody"));

    EXPECT_EQ("Pelvis", body.getName());
    EXPECT_EQ(Geometry::Cuboid, body.getGeometry().getKind());
    EXPECT_EQ("inertial", body.getGeometry().getRenderMaterial());
    EXPECT_FLOAT_EQ(1.5f, body.getDensity());
    EXPECT_EQ(vec(0, 0, 1.5f), body.getInitialLinearVelocity());
    EXPECT_EQ(vec(0.5f, -1, 2), body.getInitialAngularVelocity());
    EXPECT_FLOAT_EQ(0.25f, body.getInitialLinearVelocityDamping());
    EXPECT_FLOAT_EQ(0.125f, body.getInitialAngularVelocityDamping());
    EXPECT_EQ(vec(1, 0, 0), body.getStoredForce());
    EXPECT_EQ(vec(0, 0, -3), body.getStoredTorque());
    EXPECT_EQ(&body, body.getGeometry().getGeometryParent());

    EXPECT_EQ(text, saved(body));
}

TEST_F(InertialBodyDataTest, ReaderRules)
{
    struct Case {
        const char* name;
        float density;
        QX::Vector3 force;
        const char* material;
        Geometry::Kind kind;
        float param0;
        float linearDamping;
    };
    // Each name finds its element in the fixture and is also the expected body name. Note the row
    // without a density: it loads as 0 and not as the 0.75 of a new body.
    const Case cases[] = {
        // The older layout keeps the density as the text of a "Density" child.
        {"oldDensity", 2.5f, {}, "", Geometry::Sphere, 0.1f, 0},
        {"attributeWins", 3.0f, {}, "", Geometry::Sphere, 0.1f, 0},
        {"noDensity", 0.0f, {}, "", Geometry::Sphere, 0.1f, 0},
        // A later element of the same name overwrites the earlier one; an
        // absent component reads as 0.
        {"laterWins", 4.0f, vec(0, 2, 0), "", Geometry::Sphere, 0.1f, 0},
        {"ownMaterial", 0.75f, {}, "wood", Geometry::Sphere, 0.5f, 0},
        // A loaded shape without a material of its own draws as "inertial".
        {"decimalOnly", 1.0f, {}, "inertial", Geometry::Cylinder, 0.5f, 0.5f},
    };
    auto document = nodetest::parseText(nodetest::readBodyFixture("inertial-readers.xml"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InertialBodyData body;
        body.loadFromXML(nodetest::namedChild(document->getRootElement(), "InertialBody", c.name));
        EXPECT_EQ(c.name, body.getName());
        EXPECT_FLOAT_EQ(c.density, body.getDensity());
        EXPECT_EQ(c.force, body.getStoredForce());
        EXPECT_EQ(c.material, body.getGeometry().getRenderMaterial());
        EXPECT_EQ(c.kind, body.getGeometry().getKind());
        EXPECT_FLOAT_EQ(c.param0, body.getGeometry().getParam0());
        EXPECT_FLOAT_EQ(c.linearDamping, body.getInitialLinearVelocityDamping());
    }
}

TEST_F(InertialBodyDataTest, LoadingResetsEveryValueFirst)
{
    // Moves the fields away from their defaults, so that anything loading failed to reset would
    // show up. The density ends at 2.5 because the element supplies it.
    InertialBodyData body;
    body.setName("old");
    body.getGeometry().setTypeString("Cuboid");
    body.getGeometry().setRenderMaterial("stone");
    body.setDensity(9.0f);
    body.setInitialLinearVelocity(vec(1, 2, 3));
    body.setInitialAngularVelocity(vec(4, 5, 6));
    body.setInitialLinearVelocityDamping(0.5f);
    body.setInitialAngularVelocityDamping(0.5f);
    body.setStoredForce(vec(7, 8, 9));
    body.setStoredTorque(vec(1, 1, 1));

    auto document = nodetest::parseText(nodetest::readBodyFixture("inertial-readers.xml"));
    body.loadFromXML(nodetest::namedChild(document->getRootElement(), "InertialBody", "oldDensity"));

    EXPECT_EQ("oldDensity", body.getName());
    EXPECT_EQ(Geometry::Sphere, body.getGeometry().getKind());
    EXPECT_FLOAT_EQ(0.1f, body.getGeometry().getParam0());
    EXPECT_EQ("", body.getGeometry().getRenderMaterial());
    EXPECT_FLOAT_EQ(2.5f, body.getDensity());
    EXPECT_EQ(QX::Vector3(), body.getInitialLinearVelocity());
    EXPECT_EQ(QX::Vector3(), body.getInitialAngularVelocity());
    EXPECT_EQ(0.0f, body.getInitialLinearVelocityDamping());
    EXPECT_EQ(0.0f, body.getInitialAngularVelocityDamping());
    EXPECT_EQ(QX::Vector3(), body.getStoredForce());
    EXPECT_EQ(QX::Vector3(), body.getStoredTorque());
}

TEST_F(InertialBodyDataTest, OnlyExactlyZeroValuesAreLeftOut)
{
    struct Case {
        const char* element;
        std::function<void(InertialBodyData&)> set;
    };
    // Each row sets one value with a magnitude of 1e-7. A comparison with a tolerance would take
    // it for zero and lose it on saving, so the writer has to test for exact zero.
    const Case cases[] = {
        {"LinearVelocity", [](InertialBodyData& b) { b.setInitialLinearVelocity(vec(0, 0, 1e-7f)); }},
        {"AngularVelocity", [](InertialBodyData& b) { b.setInitialAngularVelocity(vec(-1e-7f, 0, 0)); }},
        {"LinearVelocityDamping", [](InertialBodyData& b) { b.setInitialLinearVelocityDamping(1e-7f); }},
        {"AngularVelocityDamping", [](InertialBodyData& b) { b.setInitialAngularVelocityDamping(-1e-7f); }},
        {"Force", [](InertialBodyData& b) { b.setStoredForce(vec(0, 1e-7f, 0)); }},
        {"Torque", [](InertialBodyData& b) { b.setStoredTorque(vec(0, 0, 1e-7f)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        InertialBodyData body;
        c.set(body);
        Document document("MetaBody");
        Element& written = body.saveToXML(document.getRootElement());
        EXPECT_FALSE(XMLNode::isNull(written.getElement(c.element)));
        // Counts the optional elements. Together with the check above, a count of 1 means that the
        // value just set was written and the other five, still exactly zero, were left out.
        int present = 0;
        for (const char* name : {"LinearVelocity", "AngularVelocity", "LinearVelocityDamping",
                                 "AngularVelocityDamping", "Force", "Torque"})
            present += XMLNode::isNull(written.getElement(name)) ? 0 : 1;
        EXPECT_EQ(1, present);
    }
}

TEST_F(InertialBodyDataTest, StoredMassIsVolumeTimesDensityTimesAThousand)
{
    struct Case {
        const char* kind;
        QX::Vector3 params;
        float density;
        float mass;
    };
    // The sphere has a volume of 4/3 * pi * 0.1^3 = 0.00418879; times 0.75 and 1000 this is
    // 3.14159. The cuboid takes its parameters as full edge lengths: 0.1 * 0.2 * 0.5 = 0.01, so
    // its mass is 0.01 * 2 * 1000 = 20.
    const Case cases[] = {
        {"Sphere", vec(0.1f, 0, 0), 0.75f, 3.14159f},
        {"Hinge", vec(0.1f, 0, 0), 0.75f, 0.0f}, // no volume
        {"Cuboid", vec(0.1f, 0.2f, 0.5f), 2.0f, 0.01f * 2.0f * 1000.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        InertialBodyData body;
        body.getGeometry().setTypeString(c.kind);
        body.getGeometry().setParams(c.params[0], c.params[1], c.params[2], 0);
        body.setDensity(c.density);
        EXPECT_NEAR(c.mass, body.getStoredMass(), 1e-4f);
    }
}

TEST_F(InertialBodyDataTest, CopyHasItsOwnShapeAndNoRuntimeBody)
{
    // Declaring the creator is enough for incarnate to reach it; nothing hands it to the body. It
    // comes before the bodies and so outlives them, which it must because destroying a runtime
    // body still writes to its log.
    nodetest::RecordingBodyCreator creator;
    InertialBodyData source;
    source.setName("Chest");
    source.getGeometry().setTypeString("Cylinder");
    source.setDensity(2.0f);
    source.setInitialLinearVelocity(vec(1, 0, 0));
    source.setInitialAngularVelocity(vec(0, 1, 0));
    source.setInitialLinearVelocityDamping(0.1f);
    source.setInitialAngularVelocityDamping(0.2f);
    source.setStoredForce(vec(0, 0, 5));
    source.setStoredTorque(vec(6, 0, 0));
    // Gives the source a runtime body before the copy is made; otherwise the null check on the
    // copy would prove nothing.
    source.incarnate(QX::Matrix4());

    InertialBodyData copy(source);
    EXPECT_EQ(nullptr, copy.getRuntimeBody());
    EXPECT_NE(nullptr, source.getRuntimeBody());
    EXPECT_EQ(nullptr, copy.getOwnerBody());
    EXPECT_EQ(&copy, copy.getGeometry().getGeometryParent());
    EXPECT_EQ(&source, source.getGeometry().getGeometryParent());
    // Values that are exactly zero are not written, so the fields above were set to non-zero and
    // one text comparison covers them.
    EXPECT_EQ(saved(source), saved(copy));

    copy.getGeometry().setParams(3, 3, 3, 0);
    EXPECT_NE(3.0f, source.getGeometry().getParam0());
}

TEST_F(InertialBodyDataTest, DensityIsTheOneScriptNameAndTheChildSourcesAreShapeAndInertia)
{
    InertialBodyData body;
    ExprParser::ValuePtr density = body.getSymbol("density");
    // An unknown name gives a value with the type of an empty ValuePtr, as "mass" does below. The
    // test stops here in that case, since the next lines call through the type.
    ASSERT_NE(ExprParser::ValuePtr().getType(), density.getType());
    EXPECT_FLOAT_EQ(0.75f, static_cast<float>(density.getType()->getReal(density)));
    // The value is bound to the body, so assigning to it changes the body's density and not a
    // copy.
    density.getType()->assign(density, ExprParser::ValuePtr(2.5f));
    EXPECT_FLOAT_EQ(2.5f, body.getDensity());
    EXPECT_EQ(ExprParser::ValuePtr().getType(), body.getSymbol("mass").getType());
    std::vector<std::string> names;
    body.getSymbolNames(names);
    EXPECT_EQ(std::vector<std::string>{"density"}, names);

    EXPECT_EQ(PropertyIterator(static_cast<PropertySource*>(&body.getGeometry())),
              body.getChildIterator(XMLNames::getToken("Geometry")));
    // Inertia is answered by the body itself. Force is stored in the body too, but it is no child
    // source and gives an empty iterator.
    EXPECT_EQ(PropertyIterator(static_cast<PropertySource*>(&body)),
              body.getChildIterator(XMLNames::getToken("Inertia")));
    EXPECT_EQ(PropertyIterator(), body.getChildIterator(XMLNames::getToken("Force")));

    // The bindings are already registered at this point, and a second registration is refused, so
    // this step can run only once per process.
    EXPECT_THROW(InertialBodyData::registerBindings(), DuplicateNameException);
}

TEST_F(InertialBodyDataTest, MakesReinitialisesAndDestroysItsRuntimeBody)
{
    nodetest::RecordingBodyCreator creator;
    std::vector<std::string>& log = creator.log;
    {
        // The inner scope ends the body's life while the creator still exists, so the last check
        // can read what the destructor caused to be logged.
        InertialBodyData body;
        body.incarnate(nodetest::translation(1, 2, 3));
        // A log line holds the density, here the default 0.75, and the translation of the matrix.
        EXPECT_EQ(std::vector<std::string>{"create 0.750000 at 1 2 3"}, log);
        ASSERT_EQ(creator.last, body.getRuntimeBody());

        // A second incarnation replaces the body: the old one goes first.
        body.setDensity(2.0f);
        body.incarnate(nodetest::translation(4, 5, 6));
        EXPECT_EQ((std::vector<std::string>{"create 0.750000 at 1 2 3", "destroyed", "create 2.000000 at 4 5 6"}),
                  log);

        log.clear();
        body.setDensity(3.0f); // the runtime body keeps its mass
        EXPECT_TRUE(log.empty());
        // Reinitialising passes the current density and the new transform to the existing runtime
        // body. No "destroyed" or "create" line appears, so this is how a changed density reaches
        // the body without replacing it.
        body.reinitialiseRuntimeBody(nodetest::translation(0, 1, 0));
        EXPECT_EQ(std::vector<std::string>{"reinitialise 3.000000 at 0 1 0"}, log);

        log.clear();
        body.disincarnate();
        EXPECT_EQ(std::vector<std::string>{"destroyed"}, log);
        EXPECT_EQ(nullptr, body.getRuntimeBody());
        // Without a runtime body both calls are silent, so the log still holds the single line
        // from the first disincarnation.
        body.disincarnate();
        body.reinitialiseRuntimeBody(QX::Matrix4());
        EXPECT_EQ(std::vector<std::string>{"destroyed"}, log);

        log.clear();
        body.incarnate(QX::Matrix4());
    }
    // Destroying the inertial body destroys its runtime body.
    EXPECT_EQ((std::vector<std::string>{"create 3.000000 at 0 0 0", "destroyed"}), log);
}

TEST_F(InertialBodyDataTest, IncarnationWithoutAPhysicsLayerFailsAndKeepsNoBody)
{
    nodetest::RecordingBodyCreator creator;
    InertialBodyData body;
    // Starts with a working runtime body, so the failure below has something to lose: the old one
    // is destroyed even though no new one can be made, and the exception leaves the body with
    // none.
    body.incarnate(QX::Matrix4());
    RuntimeBodyCreator::setInstance(nullptr);
    EXPECT_THROW(body.incarnate(QX::Matrix4()), QXException);
    EXPECT_EQ(nullptr, body.getRuntimeBody());
    EXPECT_EQ((std::vector<std::string>{"create 0.750000 at 0 0 0", "destroyed"}), creator.log);
}

TEST_F(InertialBodyDataTest, MassPropertiesComeFromTheShape)
{
    nodetest::RecordingBodyCreator creator;
    InertialBodyData body;
    body.incarnate(QX::Matrix4());
    creator.log.clear();
    body.updateMassProperties();
    ASSERT_EQ(2u, creator.log.size());
    EXPECT_NEAR(3.14159f, creator.last->mass, 1e-4f);
    // A solid sphere has an inertia of 2/5 * m * r^2 about each axis: 0.4 * 3.14159 * 0.01 =
    // 0.0125664.
    EXPECT_NEAR(0.4f * 3.14159f * 0.01f, creator.last->inertia[0], 1e-5f);

    // A shape without a volume sets nothing.
    body.getGeometry().setTypeString("Hinge");
    creator.log.clear();
    body.updateMassProperties();
    EXPECT_TRUE(creator.log.empty());
}

TEST_F(InertialBodyDataTest, ForwardersReachTheRuntimeBody)
{
    struct Case {
        std::function<void(InertialBodyData&)> call;
        const char* line;
    };
    const QX::Vector3 v = vec(1, 2, 3);
    const QX::Vector3 p = vec(4, 5, 6);
    // Each row pairs a call with the line it must log. v and p differ, so swapped vector and
    // position arguments would be noticed. The lambdas that use them capture by reference and must
    // not outlive them.
    const Case cases[] = {
        {[](InertialBodyData& b) { b.enable(); }, "enable"},
        {[](InertialBodyData& b) { b.disable(); }, "disable"},
        {[&](InertialBodyData& b) { b.applyImpulseViaVelocity(v); }, "applyImpulseViaVelocity 1 2 3"},
        {[&](InertialBodyData& b) { b.addForce(v); }, "addForce 1 2 3"},
        {[&](InertialBodyData& b) { b.addImpulse(v); }, "addImpulse 1 2 3"},
        {[&](InertialBodyData& b) { b.addTorque(v); }, "addTorque 1 2 3"},
        {[&](InertialBodyData& b) { b.addForceAtPosition(v, p); }, "addForceAtPosition 1 2 3 at 4 5 6"},
        {[&](InertialBodyData& b) { b.addImpulseAtPosition(v, p); }, "addImpulseAtPosition 1 2 3 at 4 5 6"},
        {[](InertialBodyData& b) { b.resetForcesAndImpulses(); }, "resetForcesAndImpulses"},
    };
    nodetest::RecordingBodyCreator creator;
    InertialBodyData body;
    body.incarnate(QX::Matrix4());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Clearing before each call makes the comparison exact: one request has to give one log
        // line, no more.
        creator.log.clear();
        c.call(body);
        EXPECT_EQ(std::vector<std::string>{c.line}, creator.log);
    }

    // The replies differ from one another, so a getter wired to the wrong quantity fails. The
    // reference points into the runtime body and is good only while that body exists.
    nodetest::RecordingRuntimeBody::Reply& reply = creator.last->reply;
    reply.mass = 12.5f;
    reply.linearVelocity = vec(1, 0, 0);
    reply.angularVelocity = vec(0, 2, 0);
    reply.linearAcceleration = vec(0, 0, 3);
    reply.angularAcceleration = vec(4, 0, 0);
    reply.force = vec(0, 5, 0);
    reply.torque = vec(0, 0, 6);
    // One variable serves the reads below. It still holds the previous answer, so a getter that
    // wrote nothing would fail too.
    QX::Vector3 out;
    EXPECT_EQ(12.5f, body.getMass());
    body.getLinearVelocity(out);
    EXPECT_EQ(reply.linearVelocity, out);
    body.getAngularVelocity(out);
    EXPECT_EQ(reply.angularVelocity, out);
    body.getLinearAcceleration(out);
    EXPECT_EQ(reply.linearAcceleration, out);
    body.getAngularAcceleration(out);
    EXPECT_EQ(reply.angularAcceleration, out);
    body.getForce(out);
    EXPECT_EQ(reply.force, out);
    body.getTorque(out);
    EXPECT_EQ(reply.torque, out);
    // The double answers its linear velocity plus the point.
    body.getVelocityAtPoint(out, vec(0, 1, 1));
    EXPECT_EQ(vec(1, 1, 1), out);
}

TEST_F(InertialBodyDataTest, WithoutARuntimeBodyRequestsDoNothingAndReadsGiveZero)
{
    // A creator is present, so it is the absent runtime body that makes these calls do nothing,
    // and the empty log shows that none of them creates one.
    nodetest::RecordingBodyCreator creator;
    InertialBodyData body;
    const QX::Vector3 v = vec(1, 2, 3);
    body.enable();
    body.disable();
    body.applyImpulseViaVelocity(v);
    body.addForce(v);
    body.addImpulse(v);
    body.addTorque(v);
    body.addForceAtPosition(v, v);
    body.addImpulseAtPosition(v, v);
    body.resetForcesAndImpulses();
    body.updateMassProperties();
    body.reinitialiseRuntimeBody(QX::Matrix4());
    body.disincarnate();
    EXPECT_TRUE(creator.log.empty());
    EXPECT_EQ(nullptr, body.getRuntimeBody());

    // The live mass needs a runtime body, whereas getStoredMass works without one, from shape and
    // density.
    EXPECT_EQ(0.0f, body.getMass());
    using Read = void (InertialBodyData::*)(QX::Vector3&) const;
    for (Read read : {&InertialBodyData::getLinearVelocity, &InertialBodyData::getAngularVelocity,
                      &InertialBodyData::getLinearAcceleration, &InertialBodyData::getAngularAcceleration,
                      &InertialBodyData::getForce, &InertialBodyData::getTorque}) {
        // Starts at 1, 2, 3, so the getter has to write the zero itself; leaving the argument
        // alone would fail.
        QX::Vector3 out = v;
        (body.*read)(out);
        EXPECT_EQ(QX::Vector3(), out);
    }
    QX::Vector3 out = v;
    body.getVelocityAtPoint(out, v);
    EXPECT_EQ(QX::Vector3(), out);
}

} // namespace
