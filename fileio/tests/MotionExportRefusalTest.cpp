#include "fileio/FileFormatCatalog.h"
#include "fileio/FileIORegistration.h"
#include "fileio/QXFileIO.h"

#include "base/core/containers/ClassFactory.h"
#include "base/core/errors/QXException.h"
#include "fileio/tests/BufferedTestCharacter.h"
#include "physics/joints/RelationshipData.h"
#include "physics/joints/tests/JointTestSupport.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/bodies/Marker.h"
#include "tests/support/TempDir.h"
#include "tests/support/ThrownMessage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A character for every motion export: a root with one joint below it and
// a marker, its transforms bound to a buffer of its own.
class RefusedExportFigure : public BufferedTestCharacter {
public:
    explicit RefusedExportFigure(QXFileIO& io, bool withJoint)
    {
        character.setName("walker");
        if (withJoint) {
            std::unique_ptr<QXData::RelationshipData> joint = io.makeSkeletalJoint(QXFileIO::kOrdinaryBone);
            joint->setName("Chest");
            QXData::RelationshipData* added = joint.get();
            character.addRelationship(std::move(joint));
            character.getRoot()->addChildJoint(added);
        }
        auto marker = std::make_unique<QXData::Marker>();
        marker->setName("head");
        character.addMarker("head", std::move(marker));
    }
};

class MotionExportRefusalTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        jointtest::registerOnce();
        try {
            registerFileIOClasses();
        } catch (const QXException&) {
            // Another test of this process registered them first.
        }
    }

    // The message of the export's refusal; "no exception" when it wrote.
    static std::string refusal(QXFileIO& io, RefusedExportFigure& figure, const std::string& path)
    {
        io.getExportOptions().startFrame = 0;
        io.getExportOptions().endFrame = 10;
        io.setExportRequest(io.makeExportRequest(&figure.character, &figure.cursor()),
                            FileIOInterface::TargetState::MadeAfresh);
        return testsupport::messageOf<QXException>([&] { io.exportFile(path); });
    }

    TempDir dir;
};

// Every format whose description says its export writes motion (it names
// what that needs) refuses a character of which nothing was recorded,
// naming the file and what is missing, and leaves a file already there as
// it was; an export-only format is taken the same way. One that writes a
// hierarchy (joints and recorded frames) refuses a root alone too: it would
// be written as an end site with an empty motion row.
TEST_F(MotionExportRefusalTest, NothingRecordedOrARootAloneIsRefusedAndTheOldFileStays)
{
    using Needs = FileFormatDescription::ExportNeeds;
    int formatsSeen = 0;
    for (const FileFormatDescription& format : FileFormatCatalog::getInstance().getFormats()) {
        if (format.exportEntries.empty())
            continue;
        std::unique_ptr<FileIOInterface> made = ClassFactory<FileIOInterface>::getInstance().create(format.key, nullptr, true);
        auto* io = dynamic_cast<QXFileIO*>(made.get());
        ASSERT_NE(nullptr, io) << format.key;
        if (format.exportNeeds == Needs::Nothing) {
            // A format that reads motion and exports writes it too, so it
            // cannot leave its needs out.
            EXPECT_EQ(0, io->getContentKind() & FileIOInterface::kMotionContent)
                << format.key << " reads motion and exports, but its kExportNeeds names nothing";
            continue;
        }
        SCOPED_TRACE(format.key);
        ++formatsSeen;
        const std::string path = (dir / ("older." + format.extensions.front())).string();
        TempDir::writeFile(path, "an older take");
        const std::string start = "The " + format.key + " file " + path + QXFileIO::kNotWrittenText;

        // Skeleton and markers, nothing recorded: frame 0 alone is there.
        RefusedExportFigure early(*io, true);
        early.character.registerBufferedTransforms(nullptr, &early.cursor());
        while (early.cursor().getNumFrames() < 1)
            early.cursor().recordNextFrame();
        EXPECT_EQ(start + QXFileIO::kNothingRecorded, refusal(*io, early, path));
        EXPECT_EQ("an older take", TempDir::readFile(path));

        // A root alone, with frames recorded.
        RefusedExportFigure rootAlone(*io, false);
        rootAlone.bind();
        const std::string message = refusal(*io, rootAlone, path);
        if (format.exportNeeds == Needs::JointsAndRecorded) {
            EXPECT_EQ(start + "the character \"" + rootAlone.character.getDisplayName() + "\"" +
                          QXFileIO::kNoJointsToWrite,
                      message);
            EXPECT_EQ("an older take", TempDir::readFile(path));
        } else {
            // A root's own motion is a take of its own.
            EXPECT_EQ("no exception", message);
            EXPECT_NE("an older take", TempDir::readFile(path));
        }
    }
    EXPECT_GE(formatsSeen, 6) << "AMC, BVH, CSM, FBX, XSI and V write motion";
}

} // namespace
