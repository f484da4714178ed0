/*
 * Checks how a desired pose takes named Vector4 values, reads them from markup or from pose files,
 * and writes itself back as text. The file cases build a PoseProject first, because the pose is
 * given only a file name and finds the file through the loaded project's imports. The small string
 * helpers write the markup, so a test states just the entries and references it is about. Refusals
 * are checked by the full exception text.
 */
#include "scene/model/characters/DesiredPoseData.h"

#include "base/core/errors/DuplicateNameException.h"
#include "base/core/persist/FileProject.h"
#include "base/core/errors/NotFoundException.h"
#include "base/core/errors/QXException.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using QX::Vector4;
using QXData::DesiredPoseData;

namespace {

// A project in a temporary folder whose "DesiredPose" imports are pose files
// beside it.
class PoseProject {
public:
    // (import name, file text) for each pose file.
    explicit PoseProject(const std::vector<std::pair<std::string, std::string>>& files)
    {
        std::filesystem::create_directories(m_dir / "poses");
        std::string project = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Project>\n<Imports>\n";
        for (const auto& [name, text] : files) {
            TempDir::writeFile(m_dir / "poses" / (name + ".xml"), text);
            // The import path is relative to the project file, while path() gives the full form
            // that the error messages carry.
            project += "<File type=\"DesiredPose\" name=\"" + name + "\" path=\"poses/" + name + ".xml\"/>\n";
        }
        project += "</Imports>\n</Project>\n";
        TempDir::writeFile(m_dir / "project.qxp", project);
        // Loaded last, when the pose files and the import list are already on disk.
        m_project.load((m_dir / "project.qxp").string());
    }

    std::string path(const std::string& name) const { return (m_dir / "poses" / (name + ".xml")).string(); }

private:
    // Declared before the project, so the folder exists while the project loads and is destroyed
    // after it.
    TempDir m_dir;
    FileProject m_project;
};

std::string poseFile(const std::string& name, const std::string& children)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DesiredPose name=\"" + name + "\">" + children +
           "</DesiredPose>\n";
}

// Writes x alone; the tests expect the components left out to read as 0, so entry("shoulder",
// 0.25f) comes back as (0.25, 0, 0, 0).
std::string entry(const std::string& effector, float x)
{
    return "<EffectorParameters name=\"" + effector + "\"><DesiredRotation x=\"" + std::to_string(x) +
           "\"/></EffectorParameters>";
}

std::string reference(const std::string& fileName)
{
    return "<File fileName=\"" + fileName + "\"/>";
}

std::string rendered(DesiredPoseData& pose)
{
    std::string text;
    pose.saveToString(text, false);
    return text;
}

} // namespace

TEST(DesiredPoseDataTest, ValuesRefuseATakenEffectorNameAndScriptsReadThePoseName)
{
    DesiredPoseData pose;
    pose.setName("Crouch");
    pose.addValue("knee", Vector4(0.5f, 0, 0, 0));
    try {
        pose.addValue("knee", Vector4());
        FAIL() << "no exception";
    } catch (const DuplicateNameException& e) {
        EXPECT_STREQ("Vector4 with the name 'knee' already exists.", e.what());
    }
    EXPECT_EQ(Vector4(0.5f, 0, 0, 0), *pose.getEntries().find("knee"));

    std::string text;
    // Both symbols give the pose name, even "knee", which is also the name of an entry.
    for (const char* asked : {"Crouch", "knee"})
        EXPECT_EQ("Crouch", pose.getSymbol(asked).getString(text)) << asked;
    EXPECT_FALSE(pose.isFromFile());
    EXPECT_EQ("", pose.getFileName());
}

TEST(DesiredPoseDataTest, AFileReferenceReadsTheFileAndIsWrittenBackAsTheReferenceOnly)
{
    // The import name, the name inside the file and the name of the record all differ, so each
    // check below shows which one was used.
    PoseProject project({{"wave", poseFile("Hello", entry("shoulder", 0.25f))}});
    DesiredPoseData pose;
    pose.loadFromString("<DesiredPose name=\"Wave\">" + reference("wave") + "</DesiredPose>");
    EXPECT_EQ("Wave", pose.getName()); // the file does not rename the pose
    EXPECT_TRUE(pose.isFromFile());
    EXPECT_EQ("wave", pose.getFileName());
    EXPECT_EQ(Vector4(0.25f, 0, 0, 0), *pose.getEntries().find("shoulder"));

    // Neither this entry nor the shoulder read from the file is written: while the pose holds a
    // reference, the reference alone is saved.
    pose.addValue("elbow", Vector4(1, 2, 3, 4));
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<Element name=\"Wave\">\n"
              "\t<File fileName=\"wave\"/>\n"
              "</Element>",
              rendered(pose));
}

TEST(DesiredPoseDataTest, AReferenceInsideAPoseFileAddsItsEntriesAndKeepsTheRecordsReference)
{
    PoseProject project({{"upper", poseFile("Upper", entry("neck", 1.0f) + reference("lower"))},
                         {"lower", poseFile("Lower", entry("hip", 2.0f))}});
    DesiredPoseData pose;
    pose.loadFromString("<DesiredPose name=\"Full\">" + reference("upper") + "</DesiredPose>");
    EXPECT_EQ("Full", pose.getName());
    // The nested read must not replace the reference. If "lower" were kept, saving would write
    // that name and the neck entry would be missing from the next read.
    EXPECT_EQ("upper", pose.getFileName());
    EXPECT_EQ(Vector4(1, 0, 0, 0), *pose.getEntries().find("neck"));
    EXPECT_EQ(Vector4(2, 0, 0, 0), *pose.getEntries().find("hip"));
}

TEST(DesiredPoseDataTest, PoseFilesThatReferToThemselvesAreRefusedNamingTheFile)
{
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        // The import whose file is reached a second time. For first, second, first that is
        // "first", not "second", which holds the closing reference.
        const char* repeated;
    };
    const Case cases[] = {
        {"directly", {{"loop", poseFile("Loop", entry("hip", 1.0f) + reference("loop"))}}, "loop"},
        {"through another file",
         {{"first", poseFile("First", reference("second"))}, {"second", poseFile("Second", reference("first"))}},
         "first"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PoseProject project(c.files);
        DesiredPoseData pose;
        try {
            pose.loadFromString("<DesiredPose name=\"Pose\">" + reference(c.files.front().first) +
                                "</DesiredPose>");
            // FAIL leaves the whole test, so the cases after one that is not refused do not run.
            FAIL() << "no exception";
        } catch (const QXException& e) {
            EXPECT_EQ("The desired pose file '" + project.path(c.repeated) + "' refers back to itself.",
                      std::string(e.what()));
        }
    }

    // The same file read again after a finished read is no cycle.
    PoseProject project({{"arm", poseFile("Arm", entry("elbow", 1.0f))}});
    // A guard that still remembered "arm" after the first pose was read would refuse the second.
    for (const char* name : {"Left", "Right"}) {
        DesiredPoseData pose;
        pose.loadFromString(std::string("<DesiredPose name=\"") + name + "\">" + reference("arm") + "</DesiredPose>");
        EXPECT_EQ(1u, pose.getEntries().size());
    }
}

TEST(DesiredPoseDataTest, AReferenceToAPoseFileTheProjectLacksIsNotFound)
{
    // An empty project is still loaded, so the lookup fails on the name and not for want of a
    // project.
    PoseProject project({});
    DesiredPoseData pose;
    try {
        pose.loadFromString("<DesiredPose name=\"Wave\">" + reference("missing") + "</DesiredPose>");
        FAIL() << "no exception";
    } catch (const NotFoundException& e) {
        EXPECT_STREQ("DesiredPose with the name 'missing' could not be found.", e.what());
    }
}
