#include "fileio/formats/Acclaim2MotionIO.h"
#include "fileio/formats/AcclaimIO.h"

#include "base/expr/values/SymbolResolver.h"
#include "events/animation/AnimationEventData.h"
#include "physics/joints/tests/JointTestSupport.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/tree/QuatChannel.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float kDegree = 0.017453292519943295f;
constexpr float kTurnTolerance = 1e-3f;

std::string acclaimFixture(const std::string& folder, const std::string& name)
{
    return (std::filesystem::path(KESTROVA_TEST_DATA_DIR) / folder / name).string();
}

// The angle of the turn from one unit quaternion to the other.
float turnBetween(const QX::Vector4& a, const QX::Vector4& b)
{
    const float dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
    return 2.0f * std::acos(std::clamp(std::fabs(dot), 0.0f, 1.0f));
}

// Writes the shipped leg pair again as an ASF 1.10 and AMC 1.1 pair, the
// way the export commands write a character and its recorded motion.
void exportLegPair(const std::string& asfPath, const std::string& amcPath)
{
    QXData::CharacterData leg;
    FrameBuffer buffer;
    FrameBufferIterator& cursor = buffer.getRecordIterator();
    FrameBufferPositions::setCurrent(&cursor);
    Acclaim2MotionIO reader;
    reader.setImportRequest({.target = &leg, .cursor = &cursor});
    const std::string shipped = acclaimFixture("amc", "leg_v110.amc");
    reader.scanFile(shipped);
    reader.importCharacter(shipped, reader.getImportRequest());
    leg.registerBufferedTransforms(nullptr, &cursor);
    while (cursor.getNumFrames() < 2)
        cursor.recordNextFrame();
    reader.importMotion(shipped, reader.getImportRequest());

    AcclaimIO skeleton;
    skeleton.setExportRequest(skeleton.makeExportRequest(&leg, &cursor));
    skeleton.setFileVersion(0);
    skeleton.exportFile(asfPath);
    reader.getExportOptions().lengthScale = reader.getImportOptions().lengthScale;
    reader.setFileVersion(0);
    reader.setExportRequest(reader.makeExportRequest(&leg, &cursor));
    reader.exportFile(amcPath);
    FrameBufferPositions::setCurrent(nullptr);
}

// A World whose scene holds the character "Bob", the animation event's
// target, on the joint library's own kinds.
class AcclaimAnimationImportTest : public ::testing::Test {
protected:
    static constexpr const char* kCharacterName = "Bob";
    static constexpr float kWorldRate = 30.0f;

    static void SetUpTestSuite() { jointtest::registerOnce(); }
    void SetUp() override
    {
        world = std::make_unique<World>();
        world->getFrameBuffer().setFrameRate(kWorldRate);
        auto made = std::make_unique<QXData::CharacterData>();
        made->setName(kCharacterName);
        bob = made.get();
        world->getScene().insertCharacter(kCharacterName, std::move(made));
        world->addCharacter(bob);
        resolver = std::make_unique<SymbolResolver>(world.get());
    }
    void TearDown() override
    {
        events.clear();
        resolver.reset();
        if (FrameBufferPositions::getCurrent() == &world->getSimulationCursor())
            FrameBufferPositions::setCurrent(nullptr);
        world.reset();
    }

    QXData::AnimationEventData& makeEvent()
    {
        events.push_back(std::make_unique<QXData::AnimationEventData>("Walk", 0, 1, 0));
        events.back()->setCharacter(bob);
        return *events.back();
    }

    // The key rotations of the event's channel of the joint.
    std::vector<QX::Vector4> keysOf(QXData::AnimationEventData& event, const std::string& joint)
    {
        std::vector<QX::Vector4> keys;
        const std::string name = std::string(kCharacterName) + ".Joints." + joint + ".quat";
        if (auto* channel = dynamic_cast<QXData::QuatChannel*>(event.getAnimation().findChannel(name)))
            for (const QuatKey& key : channel->getKeys())
                keys.push_back(key.q);
        return keys;
    }

    std::unique_ptr<World> world;
    QXData::CharacterData* bob = nullptr;
    std::unique_ptr<SymbolResolver> resolver;
    std::vector<std::unique_ptr<QXData::AnimationEventData>> events;
};

// A version 1.10 skeleton with its 1.1 motion becomes an animation event,
// read as the import dialog leaves the pair: the skeleton's top chosen as
// the root node, so the event keeps that branch of the file's character.
TEST_F(AcclaimAnimationImportTest, AVersion110PairImportsAsAnAnimationEvent)
{
    TempDir dir;
    const std::string exportedAsf = (dir / "lying.asf").string();
    const std::string exportedAmc = (dir / "l11.amc").string();
    exportLegPair(exportedAsf, exportedAmc);
    struct Case {
        const char* name;
        std::string asf;
        std::string amc;
    };
    const Case cases[] = {
        {"the shipped pair", acclaimFixture("asf", "leg_v110.asf"), acclaimFixture("amc", "leg_v110.amc")},
        {"an exported pair", exportedAsf, exportedAmc},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcclaimIO pair;
        pair.setContentKind(FileIOInterface::kCharacterContent | FileIOInterface::kMotionContent);
        pair.scanFile(c.asf);
        ASSERT_FALSE(pair.isWholeTreeSelected());
        pair.getImportOptions().rootNodeName = pair.getNodeTree().getName();
        QXData::AnimationEventData& event = makeEvent();

        ASSERT_NO_THROW(event.importAnimation({c.asf, c.amc}, pair, 0, true));

        // Each joint turns between the file's two frames as far as the file
        // says: the shin from 20 to 40 degrees, the foot from 5 to 10.
        for (const auto& [joint, turn] : {std::pair{"ltibia", 20.0f}, std::pair{"lfoot", 5.0f}}) {
            const std::vector<QX::Vector4> keys = keysOf(event, joint);
            ASSERT_EQ(2u, keys.size()) << joint;
            EXPECT_NEAR(turn * kDegree, turnBetween(keys[0], keys[1]), kTurnTolerance) << joint;
        }
        EXPECT_LT(event.getStartFrameNumber(), event.getEndFrameNumber());
    }
}

} // namespace
