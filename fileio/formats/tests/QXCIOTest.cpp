/*
 * Writes a small character with one joint to a temporary folder and reads it back into a fresh
 * character. The fixture builds the character, and each round trip puts the character into the
 * request before the export or import call. The checks cover the names the reader ends up with,
 * which recorded frame reaches the file, and the exception types for broken and missing files.
 */
#include "fileio/formats/QXCIO.h"

#include "base/core/xml/InvalidXMLException.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "physics/joints/SkeletalJointData.h"
#include "physics/joints/tests/JointTestSupport.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using QXData::CharacterData;

class QXCIOTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { jointtest::registerOnce(); }
    QXCIOTest()
    {
        hero.setName("Hero");
        hero.setDisplayName("The Hero");
        auto joint = std::make_unique<QXData::SkeletalJointData>();
        joint->setName("Hip");
        // The raw pointer is taken before the move, which leaves joint empty. The hero owns the
        // joint from then on, so hip is valid as long as hero is.
        hip = joint.get();
        hero.addRelationship(std::move(joint));
        hero.getRoot()->addChildJoint(hip);
    }

    TempDir folder;
    CharacterData hero;
    QXData::StoredJoint* hip = nullptr;
};

TEST_F(QXCIOTest, AnImportedCharacterTakesTheNativeNames)
{
    // Nothing here creates "sub", so the export has to make the folder itself for the import to
    // find the file.
    const std::string file = (folder / "sub" / "hero.kpc").string();
    QXCIO io;
    io.setExportRequest(io.makeExportRequest(&hero, nullptr));
    io.exportFile(file);

    CharacterData read;
    QXCIO reader;
    reader.setImportRequest(reader.getImportRequest().withTarget(&read));
    reader.importCharacter(file, reader.getImportRequest());
    // The file was written from a character named "Hero", yet the reader ends up with the native
    // name. The joint keeps the name it was saved under.
    EXPECT_EQ("character01", read.getName());
    EXPECT_EQ("Character01", read.getDisplayName());
    EXPECT_NE(nullptr, read.findRelationship("Hip"));
}

TEST_F(QXCIOTest, TheExportWritesTheRecordCursorsFrameWhateverTheViewShows)
{
    FrameBuffer buffer;
    FrameBufferIterator view(&buffer);
    hip->bindToFrameBuffer(&view);
    // The two frames get different x offsets, so the value read back at the end tells which one
    // was exported.
    for (float x : {1.0f, 2.0f}) {
        hip->getLocalTMRef()(3, 0) = x;
        buffer.getRecordIterator().recordNextFrame();
    }
    // The buffer is set to frame 1 while the view is sent to the last frame. The file must then
    // hold x = 1 and not the 2 recorded last.
    buffer.seekFrame(1, false);
    view.goToLastFrame();
    FrameBufferPositions::setCurrent(&view);

    const std::string file = (folder / "hero.kpc").string();
    QXCIO io;
    io.setExportRequest(io.makeExportRequest(&hero, &view));
    io.exportFile(file);
    // The view is a local variable, so the shared pointer to it is cleared before the view goes
    // out of scope.
    FrameBufferPositions::setCurrent(nullptr);
    EXPECT_EQ(1, view.getFrameNumber());

    CharacterData read;
    QXCIO reader;
    reader.setImportRequest(reader.getImportRequest().withTarget(&read));
    reader.importCharacter(file, reader.getImportRequest());
    QXData::StoredJoint* readHip = read.findRelationship("Hip");
    ASSERT_NE(nullptr, readHip);
    EXPECT_FLOAT_EQ(1.0f, readHip->getLocalTM()(3, 0));
}

TEST_F(QXCIOTest, TheCharacterDocumentsErrorsPassThrough)
{
    const std::string broken = (folder / "broken.kpc").string();
    // The Joint and Joints elements are never closed, so the end tag of Character does not match
    // and the XML is malformed.
    TempDir::writeFile(broken, "<?xml version=\"1.0\"?>\n<Character name=\"Hero\"><Joints><Joint name=\"Hip\"></Character>\n");
    CharacterData read;
    QXCIO reader;
    reader.setImportRequest(reader.getImportRequest().withTarget(&read));
    EXPECT_THROW(reader.importCharacter(broken, reader.getImportRequest()), InvalidXMLException);
    EXPECT_THROW(reader.importCharacter((folder / "missing.kpc").string(), reader.getImportRequest()), QXException);
}

} // namespace
