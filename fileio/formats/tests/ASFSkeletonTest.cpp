/*
 * Runs whole skeleton files through ASFLoader and ASFSaver and checks the Skeleton record between
 * them. Loader tests read fixtures or in-memory texts and look at units, roots, bones, limits and
 * the child lists that form the tree. Saver tests build records by hand, compare the output with
 * reference files byte for byte, and read one back. The failure tests pin the exact messages and
 * what remains in the record or on disk afterwards.
 */
#include "fileio/formats/ASFLoader.h"
#include "fileio/formats/ASFSaver.h"
#include "fileio/formats/ASFSkeleton.h"

#include "base/core/errors/QXException.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDataDir.h"
#include "tests/support/TestDataFile.h"
#include "tests/support/ThrownMessage.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

using ASFData::Bone;
using ASFData::Node;
using ASFData::Root;
using ASFData::Skeleton;

namespace {

std::string asfFixture(const std::string& name)
{
    return std::string(KESTROVA_TEST_DATA_DIR) + "/asf/" + name;
}

// Names come out in the order of the child list, so the comparisons below check the order of the
// children as well as their presence.
std::vector<std::string> asfChildNames(const Node& node)
{
    std::vector<std::string> names;
    for (const Bone* child : node.m_children)
        names.push_back(child->m_name);
    return names;
}

// The skeleton owns the new bone, and the parent's list holds just a pointer to it. Callers keep
// the returned reference while adding more bones, so addBone() must not move the ones already
// made.
Bone& asfAddBone(Skeleton& s, Node& parent, const std::string& name, const QX::Vector3& direction, float length)
{
    Bone& bone = s.addBone();
    bone.m_name = name;
    bone.m_direction = direction;
    bone.m_length = length;
    bone.m_axisOrder = "xyz";
    parent.m_children.push_back(&bone);
    return bone;
}

// The text and the count are stored separately and have to agree: "rx ry rz " goes with 3.
void asfSetDof(Bone& bone, const std::string& dof, int count)
{
    bone.m_dof = dof;
    bone.m_dofCount = count;
}

// The saver lives only inside this call, so the pointer it holds to the record cannot outlast the
// record.
std::string asfWritten(const Skeleton& s)
{
    ASFSaver saver;
    saver.setData(&s);
    std::ostringstream out;
    saver.write(out);
    return out.str();
}

TEST(ASFLoader, UnitLinesOfBothSyntaxes)
{
    struct Case {
        const char* version;
        const char* units;
        int massUnit;
        float massScale;
        int lengthUnit;
        float lengthScale;
        int angleUnit;
        float angleScale;
    };
    // In the 2.0 rows a word picks the unit and the factor after it sets the scale: "mass g/1000"
    // gives unit 1 and 1/1000 = 0.001, "angle rad/2" gives unit 1 and 0.5. In the 1.10 rows length
    // and mass are bare numbers, so "length 0.45" gives scale 0.45 and unit 3. A unit with no line
    // keeps unit 0 and scale 1.
    const Case cases[] = {
        {"1.10", "length 0.45\n  angle deg\n", 0, 1.0f, 3, 0.45f, 0, 1.0f},
        {"1.10", "mass 2.5\n  angle rad\n", 0, 2.5f, 0, 1.0f, 1, 1.0f},
        // Before 2.0 the angle line follows the word rule too.
        {"1.10", "angle rev*2\n", 0, 1.0f, 0, 1.0f, 2, 2.0f},
        {"2.0", "mass g/1000\n  length mm\n", 1, 0.001f, 2, 1.0f, 0, 1.0f},
        {"2.0", "length cm*2.54\n  angle deg\n", 0, 1.0f, 1, 2.54f, 0, 1.0f},
        {"2.0", "mass kg * 2\n  length m\n  angle rad/2\n", 0, 2.0f, 0, 1.0f, 1, 0.5f},
        {"2.0", "length ft\n", 0, 1.0f, 4, 1.0f, 0, 1.0f},
        {"2.0", "length yd\n", 0, 1.0f, 5, 1.0f, 0, 1.0f},
        // Unknown length words stay inches; a divisor of 0 leaves the scale.
        {"2.0", "length parsec\n  mass g/0\n", 1, 1.0f, 3, 1.0f, 0, 1.0f},
        {"2.0", "# length mm\n  length in\n", 0, 1.0f, 3, 1.0f, 0, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.version) + ": " + c.units);
        // The smallest file that loads: each section keyword is present, the bone data is empty,
        // and the hierarchy still needs its begin and end. Only the unit lines differ between
        // cases.
        std::istringstream in(std::string(":version ") + c.version + "\n:name u\n:units\n  " + c.units +
                              ":documentation\n:root\n:bonedata\n:hierarchy\n begin\n end\n");
        Skeleton s;
        EXPECT_TRUE(ASFLoader(s).load(in));
        EXPECT_EQ(c.massUnit, s.m_massUnit);
        EXPECT_FLOAT_EQ(c.massScale, s.m_massScale);
        EXPECT_EQ(c.lengthUnit, s.m_lengthUnit);
        EXPECT_FLOAT_EQ(c.lengthScale, s.m_lengthScale);
        EXPECT_EQ(c.angleUnit, s.m_angleUnit);
        EXPECT_FLOAT_EQ(c.angleScale, s.m_angleScale);
    }
}

TEST(ASFLoader, ReadsAVersion110FileWithCommentsAndUnknownWords)
{
    Skeleton s;
    // Capturing has to start before the load, since a warning would be printed while the bones are
    // read.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(ASFLoader(s).loadASF(asfFixture("leg_v110.asf")));
    // A centre of mass of 0 needs no warning.
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    EXPECT_TRUE(s.m_hasData);
    EXPECT_FLOAT_EQ(1.1f, s.getVersion());
    EXPECT_EQ("leg", s.getName());
    EXPECT_NE(std::string::npos, s.getDocumentation().find("A leg for tests."));
    // A word in the documentation that looks like a keyword stays part of the text; ":root" is
    // what ends it.
    EXPECT_NE(std::string::npos, s.getDocumentation().find(":other"));
    EXPECT_EQ(3, s.m_lengthUnit);
    EXPECT_FLOAT_EQ(0.45f, s.m_lengthScale);

    ASSERT_EQ(1u, s.getRoots().size());
    const Root& root = *s.getRoots()[0];
    EXPECT_EQ("root", root.m_name);
    EXPECT_EQ("TX TY TZ RX RY RZ", root.m_order);
    EXPECT_EQ("XYZ", root.m_axis);
    EXPECT_FLOAT_EQ(2.0f, root.m_position[2]);
    ASSERT_EQ(1u, root.m_extraAttr.size());
    EXPECT_EQ((std::vector<std::string>{"one", "two"}), root.m_extraAttr[0]);

    ASSERT_EQ(4u, s.getBones().size());
    const Bone& hip = *s.findBone("lhip");
    // A bone without degrees of freedom is not a bare leaf as long as it has children, and this
    // one carries lfemur.
    EXPECT_FALSE(hip.hasDegreesOfFreedom());
    EXPECT_FALSE(hip.isBareLeaf());
    const Bone& femur = *s.findBone("lfemur");
    EXPECT_EQ(2, femur.m_id);
    EXPECT_EQ("rx ry rz", femur.m_dof);
    EXPECT_EQ(3, femur.m_dofCount);
    EXPECT_EQ(3, femur.m_rotationDofCount);
    EXPECT_FLOAT_EQ(20.0f, femur.m_axis[2]);
    EXPECT_FLOAT_EQ(-1.0f, femur.m_direction[1]);
    EXPECT_FLOAT_EQ(10.0f, femur.m_length);
    // Pairs over several lines; open ends stay unset.
    struct LimitCase {
        int index;
        bool set;
        float value;
    };
    // Limits lie flat in pairs, with degree i at 2*i for the lower and 2*i + 1 for the upper end.
    // For "rx ry rz" that makes -160 to 20 for rx at 0 and 1, an open ry at 2 and 3, and -60 to 70
    // for rz at 4 and 5. An unset limit still reads as 0, so isSet() must be asked before the
    // value is used.
    for (const LimitCase& l : {LimitCase{0, true, -160.0f}, LimitCase{1, true, 20.0f}, LimitCase{2, false, 0.0f},
                               LimitCase{3, false, 0.0f}, LimitCase{4, true, -60.0f}, LimitCase{5, true, 70.0f}}) {
        SCOPED_TRACE(l.index);
        EXPECT_EQ(l.set, femur.m_limits[static_cast<std::size_t>(l.index)].isSet());
        EXPECT_FLOAT_EQ(l.value, femur.m_limits[static_cast<std::size_t>(l.index)].getValue());
    }
    const Bone& foot = *s.findBone("lfoot");
    EXPECT_TRUE(foot.rotatesOnlyAbout(Bone::kRotatesZ));
    // One end of a pair can be open by itself: here there is no lower limit, but an upper one of
    // 45.
    EXPECT_FALSE(foot.m_limits[0].isSet());
    EXPECT_TRUE(foot.m_limits[1].isSet());
    EXPECT_FLOAT_EQ(45.0f, foot.m_limits[1].getValue());
    EXPECT_TRUE(s.findBone("ltibia")->rotatesOnlyAbout(Bone::kRotatesX));

    // The unknown child "ghost" is skipped.
    EXPECT_EQ((std::vector<std::string>{"lhip"}), asfChildNames(root));
    EXPECT_EQ((std::vector<std::string>{"lfemur"}), asfChildNames(hip));
    EXPECT_EQ((std::vector<std::string>{"lfoot"}), asfChildNames(*s.findBone("ltibia")));
    EXPECT_FALSE(foot.isBareLeaf());
    EXPECT_EQ((std::vector<std::string>{"leg.obj", "foot.obj"}), s.m_skin);
}

TEST(ASFLoader, ReadsSeveralRootsOfAVersion20File)
{
    Skeleton s;
    ASSERT_TRUE(ASFLoader(s).loadASF(asfFixture("arms_v20.asf")));
    ASSERT_EQ(2u, s.getRoots().size());
    EXPECT_EQ("hips", s.getRoots()[0]->m_name);
    EXPECT_EQ(1, s.getRoots()[0]->m_id);
    EXPECT_FLOAT_EQ(90.0f, s.getRoots()[0]->m_orientation[1]);
    EXPECT_EQ("chest", s.getRoots()[1]->m_name);
    EXPECT_FLOAT_EQ(500.0f, s.getRoots()[1]->m_position[1]);
    // Each root heads a tree of its own, so a bone must end up below the root that its hierarchy
    // line names.
    EXPECT_EQ((std::vector<std::string>{"spine"}), asfChildNames(*s.getRoots()[0]));
    EXPECT_EQ((std::vector<std::string>{"larm"}), asfChildNames(*s.getRoots()[1]));
    EXPECT_EQ(1, s.m_massUnit);
    EXPECT_FLOAT_EQ(0.001f, s.m_massScale);
    EXPECT_EQ(2, s.m_lengthUnit);
    EXPECT_TRUE(s.m_skin.empty());
}

TEST(ASFLoader, MalformedFilesKeepWhatWasReadAndHoldNoData)
{
    struct Case {
        const char* file;
        std::size_t bones;
    };
    // Upper-case keywords are not the reader's; an unknown parent stops
    // the hierarchy after the lines before it.
    for (const Case& c : {Case{"upper_case.asf", 0}, Case{"unknown_parent.asf", 2}}) {
        SCOPED_TRACE(c.file);
        Skeleton s;
        EXPECT_FALSE(ASFLoader(s).loadASF(asfFixture(c.file)));
        EXPECT_FALSE(s.m_hasData);
        EXPECT_EQ(c.bones, s.getBones().size());
    }
    Skeleton s;
    // The result is ignored on purpose, because the checks below are about the partial tree a
    // failed load leaves behind.
    ASFLoader(s).loadASF(asfFixture("unknown_parent.asf"));
    EXPECT_EQ((std::vector<std::string>{"a"}), asfChildNames(*s.getRoots()[0]));
    EXPECT_TRUE(s.findBone("a")->m_children.empty());

    // Without a hierarchy "begin".
    std::istringstream noBegin(":version 1.10\n:name n\n:units\n:documentation\n:root\n:bonedata\n:hierarchy\n");
    // This loads into the record already filled above, so a failure must leave the data flag false
    // there too.
    EXPECT_FALSE(ASFLoader(s).load(noBegin));
    EXPECT_FALSE(s.m_hasData);
}

TEST(ASFLoader, CountsAreCheckedBeforeStoringAndTheTreeHasNoLoop)
{
    Skeleton s;
    ASSERT_TRUE(ASFLoader(s).loadASF(asfFixture("many_degrees.asf")));
    const Bone& busy = *s.findBone("busy");
    EXPECT_EQ(Bone::kMaxDegrees, busy.m_dofCount);
    // Surplus degrees are dropped rather than written past the array. The last pair kept fills the
    // two end slots, 13 as the lower and 14 as the upper limit.
    EXPECT_FLOAT_EQ(13.0f, busy.m_limits[Bone::kLimitCount - 2].getValue());
    EXPECT_FLOAT_EQ(14.0f, busy.m_limits[Bone::kLimitCount - 1].getValue());
    // "busy" below "loop" would close a loop, and a bone takes one parent.
    EXPECT_EQ((std::vector<std::string>{"busy"}), asfChildNames(*s.getRoots()[0]));
    EXPECT_EQ((std::vector<std::string>{"loop"}), asfChildNames(busy));
    EXPECT_TRUE(s.findBone("loop")->m_children.empty());
}

TEST(ASFLoader, AFileThatCannotBeOpenedRaisesItsMessage)
{
    Skeleton s;
    const std::string missing = asfFixture("missing.asf");
    // The whole message is compared, including the path and the closing newline, so a change of
    // wording in the loader needs a change here.
    EXPECT_EQ("Error in \"int loadASF(const String& file) \": Cannot open file " + missing + "\n",
              testsupport::messageOf<QXException>([&] { ASFLoader(s).loadASF(missing); }));
}

TEST(ASFLoader, ACentreOfMassWarnsOnTheConsole)
{
    std::istringstream in(":version 1.10\n:name n\n:units\n:documentation\n:root\n:bonedata\n begin\n name b\n "
                          "cofmass 2\n end\n:hierarchy\n begin\n end\n");
    Skeleton s;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(ASFLoader(s).load(in));
    EXPECT_EQ("ASFLoader: Warning: imported \"cofmass\" data may need scaling!\n",
              testing::internal::GetCapturedStdout());
    // The value is stored as it stands in the file, 2, without any scaling; the warning does not
    // make the load fail.
    EXPECT_FLOAT_EQ(2.0f, s.getBones()[0]->m_cofMass);
}

TEST(ASFSkeleton, CopiesAreDeepAndResetEmptiesTheRecord)
{
    Skeleton s;
    ASSERT_TRUE(ASFLoader(s).loadASF(asfFixture("leg_v110.asf")));
    Skeleton copy(s);
    ASSERT_EQ(s.getBones().size(), copy.getBones().size());
    const Bone* copiedFemur = copy.findBone("lfemur");
    EXPECT_NE(s.findBone("lfemur"), copiedFemur);
    ASSERT_EQ(1u, copy.findBone("lhip")->m_children.size());
    // Comparing addresses, not names, proves that the child lists were rebuilt to point at the
    // copy's own bones. Pointers carried over from the source would still show the right names
    // here.
    EXPECT_EQ(copiedFemur, copy.findBone("lhip")->m_children[0]);
    EXPECT_EQ(copy.findBone("lhip"), copy.getRoots()[0]->m_children[0]);
    EXPECT_TRUE(copy.m_hasData);

    // Resetting the source frees nothing the copy uses; copiedFemur is read again at the end to
    // show it.
    s.reset();
    EXPECT_TRUE(s.getBones().empty());
    EXPECT_TRUE(s.getRoots().empty());
    EXPECT_FALSE(s.m_hasData);
    EXPECT_FLOAT_EQ(Skeleton::kDefaultVersion, s.getVersion());
    // The loaded file had set length unit 3 and scale 0.45, so these two checks see a real change
    // back to the defaults.
    EXPECT_EQ(0, s.m_lengthUnit);
    EXPECT_FLOAT_EQ(1.0f, s.m_lengthScale);
    EXPECT_TRUE(s.getName().empty());
    EXPECT_TRUE(s.m_skin.empty());
    // The copy stands on its own.
    EXPECT_EQ("lfemur", copiedFemur->m_name);
}

// The record of written_v110.asf: two roots, of which a 1.10 file gives
// only the first one's hierarchy.
Skeleton asfVersion110Record()
{
    Skeleton s;
    s.setName("leg");
    s.m_lengthScale = 0.45f;
    s.setDocumentation("Tavolant Export");
    // The first root is given no name and keeps the one it starts with, while the second one is
    // named below.
    Root& root = s.addRoot();
    root.m_id = 5;
    root.m_axis = "xyz";
    root.m_order = "tx ty tz rx ry rz ";
    root.m_position = QX::Vector3(0.0f, 1.5f, 0.0f);
    // A component this close to zero makes the byte comparison depend on how the saver formats
    // very small numbers.
    root.m_orientation = QX::Vector3(0.0f, 0.0000001f, 0.0f);
    Root& other = s.addRoot();
    other.m_name = "other";
    other.m_axis = "xyz";
    other.m_order = "rx ry rz ";
    // The chain is root, hip_dum, hip, knee. The first bone has no degrees of freedom, the next
    // has three and the last has one along with a length of 0, so the written text covers each of
    // these forms.
    Bone& dum = asfAddBone(s, root, "hip_dum", QX::Vector3(0.0f, -1.0f, 0.0f), 2.0f);
    dum.m_axis = QX::Vector3(10.0f, 0.0f, -20.0f);
    Bone& hip = asfAddBone(s, dum, "hip", QX::Vector3(0.6f, 0.8f, 0.0f), 3.25f);
    asfSetDof(hip, "rx ry rz ", 3);
    Bone& knee = asfAddBone(s, hip, "knee", QX::Vector3(1.0f, 0.0f, 0.0f), 0.0f);
    asfSetDof(knee, "rz ", 1);
    asfAddBone(s, other, "tail", QX::Vector3(1.0f, 0.0f, 0.0f), 1.0f);
    // Numbering comes after the last node is added, so that it covers the complete record.
    s.numberNodes();
    // No loader ran to set this flag, and saveASF() refuses a record that holds no data.
    s.m_hasData = true;
    return s;
}

Skeleton asfVersion20Record()
{
    Skeleton s;
    s.setVersion(2.0f);
    s.setName("arms");
    s.m_massUnit = Skeleton::kMassGrams;
    s.m_massScale = 0.001f;
    // These are the numbers the loader gives for "mm" and "rad", as the unit cases above show.
    s.m_lengthUnit = 2;
    s.m_angleUnit = 1;
    Root& hips = s.addRoot();
    hips.m_name = "hips";
    hips.m_axis = "xyz";
    hips.m_order = "tx ty tz rx ry rz ";
    hips.m_orientation = QX::Vector3(0.0f, 90.0f, 0.0f);
    Root& chest = s.addRoot();
    chest.m_name = "chest";
    chest.m_axis = "xyz";
    chest.m_order = "rx ry rz ";
    chest.m_position = QX::Vector3(0.0f, 500.0f, 0.0f);
    // asfAddBone() returns the bone inside the skeleton, so the degrees of freedom are set on the
    // stored bone and not on a copy.
    asfSetDof(asfAddBone(s, hips, "spine", QX::Vector3(0.0f, 1.0f, 0.0f), 200.0f), "rx rz ", 2);
    asfSetDof(asfAddBone(s, chest, "larm", QX::Vector3(1.0f, 0.0f, 0.0f), 300.0f), "rx ry rz ", 3);
    s.numberNodes();
    s.m_hasData = true;
    return s;
}

TEST(ASFSaver, WritesBothVersionsByteForByte)
{
    // Spacing, line ends and number formats all count here, so a change to the saver's output
    // means the reference files change with it.
    EXPECT_EQ(testsupport::readTestDataFile("asf/written_v110.asf"), asfWritten(asfVersion110Record()));
    EXPECT_EQ(testsupport::readTestDataFile("asf/written_v20.asf"), asfWritten(asfVersion20Record()));

    TempDir dir;
    ASFSaver saver;
    // A named record, because the saver keeps its address until saveASF() has run; a temporary
    // would be gone by then.
    const Skeleton record = asfVersion20Record();
    saver.setData(&record);
    saver.saveASF((dir / "out.asf").string());
    EXPECT_EQ(testsupport::readTestDataFile("asf/written_v20.asf"), TempDir::readFile(dir / "out.asf"));
}

TEST(ASFSaver, WhatItWritesReadsBackTheSame)
{
    const Skeleton written = asfVersion20Record();
    std::istringstream in(asfWritten(written));
    Skeleton read;
    ASSERT_TRUE(ASFLoader(read).load(in));
    // The documentation reads back with the lines around it.
    read.setDocumentation(written.getDocumentation());
    // Comparing the two texts covers whatever the saver writes without listing fields, but a field
    // that is never written would go unnoticed.
    EXPECT_EQ(asfWritten(written), asfWritten(read));
}

TEST(ASFSaver, ARecordWithoutDataOrAnUnwritableFileIsRefused)
{
    TempDir dir;
    const std::string file = (dir / "kept.asf").string();
    TempDir::writeFile(file, "kept");
    Skeleton empty;
    ASFSaver saver;
    saver.setData(&empty);
    EXPECT_EQ("Error in \"void ASFSaver::saveASF(const String& file) const\": There is no data to save!.\n",
              testsupport::messageOf<QXException>([&] { saver.saveASF(file); }));
    // The refusal has to come before the file is touched, so the old content is still there.
    EXPECT_EQ("kept", TempDir::readFile(file));

    const Skeleton record = asfVersion110Record();
    saver.setData(&record);
    // The words, then the reason on a line of its own.
    const std::string words = "Error in \"void ASFSaver::saveASF(const String& file) const\": Cannot open file ";
    // The parent directories do not exist, so opening fails whatever rights the user running the
    // test has.
    const std::string unwritable = (dir / "no" / "such" / "dir.asf").string();
    std::string message = testsupport::messageOf<QXException>([&] { saver.saveASF(unwritable); });
    // rfind() with position 0 tests for a prefix. The text after the colon is the system's reason
    // and is left open.
    EXPECT_EQ(0u, message.rfind(words + unwritable + "for saving.\n" + unwritable + ": ", 0)) << message;

    // A write the disk stops (here the size limit) keeps the old file whole.
    {
        // The limit of 4 bytes is far below the size of the written skeleton, so the save opens
        // its output and then fails while writing. The block keeps the limit to this one call, and
        // the checks after it run without it.
        FileSizeLimit limit(4);
        message = testsupport::messageOf<QXException>([&] { saver.saveASF(file); });
    }
    EXPECT_EQ(0u, message.rfind(words + file + "for saving.\n", 0)) << message;
    // The reason has to be the one for a file that is too large, which shows that the write failed
    // and not the opening.
    EXPECT_NE(std::string::npos, message.find(std::strerror(EFBIG))) << message;
    EXPECT_EQ("kept", TempDir::readFile(file));
}

} // namespace
