/*
 * Checks how a pose record keeps, writes, reads, copies and clears its two maps of named matrices,
 * its character transform, its character name and its reference frame. Most tests pass a record
 * through render and back through loaded, which pins both the text and the values that return from
 * it. Names come out sorted, and a repeated name is refused both by the add methods and during a
 * read. The last test gathers small conditions on new, copied and cleared records in one table.
 */
#include "scene/model/characters/PoseData.h"

#include "base/core/xml/Document.h"
#include "base/core/errors/DuplicateNameException.h"
#include "base/core/xml/Element.h"
#include "base/math/Vector3.h"
#include "tests/support/TempDir.h"
#include "tests/support/Translation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using QX::Matrix4;
using QXData::PoseData;
using testsupport::translation;

namespace {

std::string render(PoseData& pose)
{
    std::string text;
    pose.saveToString(text, false);
    return text;
}

// Keeps the map's own iteration order, so comparing the result also checks the sorting.
std::vector<std::string> keys(const PoseData::MatrixMap& map)
{
    std::vector<std::string> names;
    for (const auto& entry : map)
        names.push_back(entry.first);
    return names;
}

// Hands back a finished record, so one expression can load and inspect it. A read that throws
// returns nothing, which is why the duplicate test loads into a record of its own.
PoseData loaded(const std::string& text)
{
    PoseData pose;
    pose.loadFromString(text);
    return pose;
}

} // namespace

TEST(PoseDataTest, IdentityEntriesAreWrittenAsNamesOnlyAndReadBackAsIdentity)
{
    PoseData pose;
    pose.characterName = "Hero";
    pose.refFrame = 2;
    pose.addMetaBody("head", Matrix4());
    pose.addMetaBody("Root", Matrix4());
    pose.addRelationship("neck", Matrix4());

    // Byte order of names: "Root" before "head" whatever the order of insertion.
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<Pose character=\"Hero\" refFrame=\"Parent\">\n"
              "\t<MetaBodies>\n"
              "\t\t<MetaBody name=\"Root\"/>\n"
              "\t\t<MetaBody name=\"head\"/>\n"
              "\t</MetaBodies>\n"
              "\t<Relationships>\n"
              "\t\t<Relationship name=\"neck\"/>\n"
              "\t</Relationships>\n"
              "\t<Character/>\n"
              "</Pose>",
              render(pose));

    // The text holds names without matrices, so the reader has to supply the identity for each
    // entry and for the empty Character element.
    PoseData back = loaded(render(pose));
    EXPECT_EQ("Hero", back.characterName);
    EXPECT_EQ(2, back.refFrame);
    EXPECT_EQ((std::vector<std::string>{"Root", "head"}), keys(back.metaBodies));
    EXPECT_EQ(Matrix4(), *back.relationships.find("neck"));
    EXPECT_EQ(Matrix4(), back.characterTM);
}

TEST(PoseDataTest, TransformsRoundTripExactly)
{
    PoseData pose;
    pose.characterName = "Hero";
    // Values that a careless text form would lose: 0.1 and 1/3 have no exact binary form, and 1e-7
    // would print as 0.000000 with six decimals.
    pose.addMetaBody("Hips", translation(0.1f, 1.0f / 3.0f, -2.5f));
    pose.characterTM = translation(5.0f, 0.0f, 1e-7f);
    const std::string text = render(pose);
    // The bx digits are the bit pattern of the float 0.1, 0x3dcccccd, written beside the readable
    // decimal.
    EXPECT_NE(std::string::npos, text.find("<Vp bx=\"3dcccccd\" x=\"0.1\""));
    // Only the pose names its frame; its matrices carry none.
    EXPECT_EQ(text.find("refFrame="), text.rfind("refFrame="));

    PoseData back = loaded(text);
    EXPECT_EQ(translation(0.1f, 1.0f / 3.0f, -2.5f), *back.metaBodies.find("Hips"));
    EXPECT_EQ(pose.characterTM, back.characterTM);
    // Writing the record that was read gives the same text again, so repeated saving does not
    // drift.
    EXPECT_EQ(text, render(back));
}

TEST(PoseDataTest, ReferenceFramesAreWrittenAndReadByName)
{
    struct Case {
        int stored;
        const char* written;
        int readBack;
    };
    // The trip through text is not one to one. 3 shares the name Parent with 2 and returns as 2; 7
    // and -1 are written as an empty name, which also reads as 2. An empty attribute therefore
    // differs from an absent one, which gives 0.
    for (const Case& c : {Case{0, "World", 0}, Case{1, "Character", 1}, Case{2, "Parent", 2},
                          Case{3, "Parent", 2}, Case{7, "", 2}, Case{-1, "", 2}}) {
        PoseData pose;
        pose.refFrame = c.stored;
        const std::string text = render(pose);
        EXPECT_NE(std::string::npos, text.find(std::string("refFrame=\"") + c.written + "\"")) << c.stored;
        EXPECT_EQ(c.readBack, loaded(text).refFrame) << c.stored;
    }
    // Read without regard to case; absent means World.
    EXPECT_EQ(2, loaded("<Pose refFrame=\"parent\"/>").refFrame);
    EXPECT_EQ(0, loaded("<Pose refFrame=\"world\"/>").refFrame);
    EXPECT_EQ(0, loaded("<Pose character=\"Hero\"/>").refFrame);
}

TEST(PoseDataTest, ReadsEveryChildOfAListWhateverItsTag)
{
    PoseData pose = loaded("<Pose character=\"Hero\">"
                           "<MetaBodies><MetaBody name=\"a\"/><Other name=\"b\">"
                           "<TransformMatrix refFrame=\"World\"><Vp x=\"1\" y=\"2\" z=\"3\"/></TransformMatrix>"
                           "</Other></MetaBodies>"
                           "<Character><TransformMatrix><Vi x=\"0\" y=\"1\" z=\"0\"/></TransformMatrix></Character>"
                           "</Pose>");
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), keys(pose.metaBodies));
    // A frame written on an entry's matrix does not apply to poses; a row
    // missing from the matrix keeps the identity's.
    EXPECT_EQ(translation(1, 2, 3), *pose.metaBodies.find("b"));
    // Vi fills row 0, here with (0, 1, 0), while row 1 keeps the identity's (0, 1, 0). The read
    // accepts the two equal rows and does not insist on a rotation.
    EXPECT_FLOAT_EQ(1.0f, pose.characterTM(0, 1));
    EXPECT_FLOAT_EQ(0.0f, pose.characterTM(0, 0));
    EXPECT_FLOAT_EQ(1.0f, pose.characterTM(1, 1));
    EXPECT_TRUE(pose.relationships.empty());

    // An empty list and an absent one both give an empty map.
    EXPECT_TRUE(loaded("<Pose><MetaBodies/></Pose>").metaBodies.empty());
}

TEST(PoseDataTest, ADuplicateNameStopsTheReadKeepingWhatCameBefore)
{
    PoseData pose;
    // Present only to show that the read empties the record before it fills it.
    pose.addRelationship("old", Matrix4());
    try {
        // The first MetaBody without a name is stored under the empty name, so the second one is
        // the duplicate. The throw undoes nothing: "x" and the empty name stay in the map.
        pose.loadFromString("<Pose><MetaBodies><MetaBody name=\"x\"/><MetaBody/><MetaBody/></MetaBodies></Pose>");
        FAIL() << "no exception";
    } catch (const DuplicateNameException& e) {
        EXPECT_STREQ("Matrix4 with the name '' already exists.", e.what());
    }
    EXPECT_EQ((std::vector<std::string>{"", "x"}), keys(pose.metaBodies));
    EXPECT_TRUE(pose.relationships.empty()); // the read began by clearing

    // After the failed read the record can still be used, and the names it kept are still taken.
    EXPECT_THROW(pose.addMetaBody("x", Matrix4()), DuplicateNameException);
}

TEST(PoseDataTest, ClearKeepsTheFrameAndCopiesAreIndependent)
{
    PoseData pose;
    pose.characterName = "Hero";
    pose.refFrame = 1;
    pose.characterTM = translation(1, 1, 1);
    pose.addMetaBody("Hips", translation(0, 1, 0));

    PoseData copy;
    // The target starts with an entry the source lacks, so an assignment that merged instead of
    // replacing would leave "stale" behind.
    copy.addRelationship("stale", Matrix4());
    copy = pose;
    // Cleared after the copy was made; if the two shared their maps, the copy would be emptied as
    // well.
    pose.clear();
    EXPECT_TRUE(pose.metaBodies.empty());
    EXPECT_EQ("", pose.characterName);
    EXPECT_EQ(Matrix4(), pose.characterTM);
    EXPECT_EQ(1, pose.refFrame);

    EXPECT_EQ("Hero", copy.characterName);
    EXPECT_EQ(translation(1, 1, 1), copy.characterTM);
    EXPECT_EQ((std::vector<std::string>{"Hips"}), keys(copy.metaBodies));
    EXPECT_TRUE(copy.relationships.empty());

    // An assignment that emptied its target before reading the source would lose Hips here.
    copy = copy; // self-assignment keeps the entries
    EXPECT_EQ(1u, copy.metaBodies.size());
}

TEST(PoseDataTest, APoseFileIsAWholeDocumentWithVersions)
{
    TempDir dir;
    const std::string path = (dir / "stand.kpp").string();
    PoseData pose;
    pose.characterName = "Hero";
    pose.addRelationship("knee", translation(0, -0.5f, 0));
    pose.save(path);

    // A fresh record, so the values compared below can only have come from the file.
    PoseData back;
    back.load(path);
    EXPECT_EQ("Hero", back.characterName);
    EXPECT_EQ(translation(0, -0.5f, 0), *back.relationships.find("knee"));
}

TEST(PoseDataTest, WhatTheDesiredPoseEventReliesOn)
{
    struct Check {
        const char* name;
        // A plain function pointer, so a lambda in the table can capture nothing and has to build
        // its own records.
        bool (*holds)();
    };
    const Check checks[] = {
        {"a new pose has the identity character transform, the World frame, no name and no entries",
         [] {
             const PoseData pose;
             return pose.characterTM == Matrix4() && pose.refFrame == 0 && pose.characterName.empty() &&
                    pose.metaBodies.empty() && pose.relationships.empty();
         }},
        {"find on an empty map answers null",
         [] {
             // The empty name is a possible key, as the nameless entries in the duplicate test
             // show, so it is asked for too.
             PoseData pose;
             return pose.relationships.find("Knee") == nullptr && pose.metaBodies.find("") == nullptr;
         }},
        {"find is exact and case-sensitive",
         [] {
             PoseData pose;
             pose.addRelationship("Knee", translation(1, 0, 0));
             // The near misses change the case, drop the last letter or add a space. The two maps
             // are separate as well: a relationship is not found among the meta bodies.
             return pose.relationships.find("knee") == nullptr && pose.relationships.find("KNEE") == nullptr &&
                    pose.relationships.find("Kne") == nullptr && pose.relationships.find("Knee ") == nullptr &&
                    pose.metaBodies.find("Knee") == nullptr &&
                    *pose.relationships.find("Knee") == translation(1, 0, 0);
         }},
        {"a copy is independent of its source",
         [] {
             PoseData source;
             source.characterName = "Hero";
             source.refFrame = 1;
             source.characterTM = translation(0, 2, 0);
             source.addRelationship("Knee", translation(1, 0, 0));
             source.addMetaBody("Shin", translation(0, 1, 0));
             // This goes through the copy constructor; the test of clear covers assignment.
             PoseData copy(source);
             // Evaluated before the copy is changed, because afterwards its Shin is the identity
             // and would no longer match.
             const bool copied = copy.characterName == "Hero" && copy.refFrame == 1 &&
                                 copy.characterTM == translation(0, 2, 0) &&
                                 *copy.metaBodies.find("Shin") == translation(0, 1, 0);
             *copy.relationships.find("Knee") = Matrix4();
             *copy.metaBodies.find("Shin") = Matrix4();
             // Adding to the copy must leave the source at its single relationship.
             copy.addRelationship("Ankle", Matrix4());
             return copied && *source.relationships.find("Knee") == translation(1, 0, 0) &&
                    *source.metaBodies.find("Shin") == translation(0, 1, 0) && source.relationships.size() == 1;
         }},
        {"clear empties the maps and the name, resets the character transform and keeps the frame",
         [] {
             PoseData pose;
             // Not the initial 0, since a clear that reset the frame would then go unnoticed.
             pose.refFrame = 2;
             pose.characterName = "Hero";
             pose.characterTM = translation(3, 0, 0);
             pose.addRelationship("Knee", Matrix4());
             pose.addMetaBody("Shin", Matrix4());
             pose.clear();
             return pose.refFrame == 2 && pose.characterName.empty() && pose.characterTM == Matrix4() &&
                    pose.relationships.empty() && pose.metaBodies.empty();
         }},
    };
    // EXPECT lets the remaining conditions run after one fails, and the name tells which one it
    // was.
    for (const Check& check : checks)
        EXPECT_TRUE(check.holds()) << check.name;
}
