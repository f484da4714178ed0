/*
 * Exercises the project file that maps a type and a name to a path, for imports, exports, project
 * files and locations. A project loads its entries from XML, expands %Name% locations in their
 * paths and, where an entry is missing, lookups with fallback go on to the system project of the
 * installed data. Constructing an ordinary project makes it the current one returned by
 * getInstance(), state that the tests share through the process. Later tests tie a project file to
 * the object loaded from it, so that the project can tell whether it is dirty and save it.
 */
#include "base/core/persist/FileProject.h"

#include "base/core/errors/DuplicateNameException.h"
#include "base/core/xml/Element.h"
#include "base/core/errors/IOException.h"
#include "base/core/xml/InvalidXMLException.h"
#include "base/core/persist/LoadableFromXMLStrictCompatible.h"
#include "base/core/util/Log.h"
#include "base/core/errors/NotFoundException.h"

#include "platform/os/SystemPaths.h"

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"
#include "tests/support/ThrownMessage.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

using AdvXMLParser::Element;

namespace {

// The closing slash is part of the value: file names are appended directly and the base path of a
// loaded project is compared with it.
const std::string kDataDir = std::string(KESTROVA_TEST_DATA_DIR) + "/persistence/";

using testsupport::messageOf;

std::string installedData()
{
    return (platform::os::programFolder() / "data").string() + "/";
}

// A document with a single field, enough to see whether a project file was loaded into it and
// written back from it.
class Scene : public LoadableFromXMLStrictCompatible {
public:
    std::string title;
    void loadFromElement(Element& element) override { title = element.getAttribute("title").getValue(); }
    Element& saveToElement(Element& element) override
    {
        element.addAttribute("title").setValue(title);
        return element;
    }
    std::string getElementName() const override { return "Scene"; }
};

// Sends the run log to a temporary folder for the length of one test. The log is process-wide, so
// the former file name is kept and put back in TearDown(), which runs while m_dir still exists.
class FileProjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previousLog = Log::getInstance().getFileName();
        Log::getInstance().setFileName(m_dir / "log.txt");
    }
    void TearDown() override { Log::getInstance().setFileName(m_previousLog); }
    std::string path(const std::string& name) const { return (m_dir / name).string(); }

    TempDir m_dir;
    std::filesystem::path m_previousLog;
};

TEST_F(FileProjectTest, SystemProjectComesFromTheInstalledData)
{
    FileProject& system = FileProject::getSystemProject();
    EXPECT_TRUE(system.isSystem());
    EXPECT_EQ(installedData() + "SystemPathsInstalled.qxp", FileProject::getSystemPathsFile());
    EXPECT_EQ(installedData(), system.getBasePath());
    EXPECT_EQ(installedData() + "schema/xmlSchema.xml", system.getImportPath("XML", "xmlSchema"));
    EXPECT_EQ(installedData() + "keyboard/defaultKeyMapping.xml",
              system.getImportPath("KeyboardProfile", "defaultKeyMapping"));
    EXPECT_EQ(installedData() + "characters/standard/", system.getLocationPath("StandardCharacters"));
    EXPECT_NE(&system, &FileProject::getInstance());
}

TEST_F(FileProjectTest, EveryShippedLocationIsAFolderThatExists)
{
    FileProject& system = FileProject::getSystemProject();
    const FileProject::Files& locations = system.getFiles(FileProject::LOCATIONS, std::string());
    // The locations the readers and dialogs look up are all there.
    for (const char* name : {"StandardCharacters", "CustomCharacters", "CharacterRigs", "SampleScenes"})
        EXPECT_NE(nullptr, locations.find(name)) << name;
    for (const auto& [name, location] : locations)
        EXPECT_TRUE(std::filesystem::is_directory(location.path)) << name << " " << location.path;

    FileProject project;
    EXPECT_EQ("Location with the name 'Nowhere' could not be found.",
              messageOf<NotFoundException>([&] { project.getLocationPath("Nowhere"); }));
}

TEST_F(FileProjectTest, LookupsFallBackToTheSystemProject)
{
    FileProject project;
    // The constructor has made this project current, although nothing is loaded yet.
    EXPECT_EQ(&project, &FileProject::getInstance());
    project.loadFromString(TempDir::readFile(kDataDir + "project.qxp"));
    EXPECT_EQ("Test project", project.getDescription());
    // Text has no folder of its own, so relative paths resolve against the installed data.
    EXPECT_EQ(installedData(), project.getBasePath());

    // The plain lookup stays within this project and answers null; the fallback goes on to the
    // system project.
    EXPECT_EQ(nullptr, project.findFileInProject(FileProject::IMPORTS, "XML", "xmlSchema"));
    EXPECT_NE(nullptr, project.findFileWithFallback(FileProject::IMPORTS, "XML", "xmlSchema"));
    EXPECT_EQ(installedData() + "schema/xmlSchema.xml", project.getImportPath("XML", "xmlSchema"));
    EXPECT_EQ("/abs/bob.xml", project.getImportPath("XML", "bob"));

    // An empty name gives the alphabetically first file of the type.
    EXPECT_EQ("bob", project.findFile(FileProject::IMPORTS, "KPC", "").name);
    EXPECT_EQ(nullptr, project.findFileInProject(FileProject::IMPORTS, "Nothing", ""));
    // An unknown category is answered with null as well, not with an exception.
    EXPECT_EQ(nullptr, project.findFileInProject(7, "KPC", "bob"));

    EXPECT_EQ("KPC with the name 'ann' could not be found.",
              messageOf([&] { project.getImportPath("KPC", "ann"); }));
    try {
        project.getProjectFilePath("KPS", "other");
        FAIL() << "no exception";
    } catch (const NotFoundException& e) {
        EXPECT_EQ("other", e.getName());
    }

    std::string found;
    // The first type has no match, so the second type is tried with the same name.
    EXPECT_TRUE(project.findImportPathWithFallback("Missing", "KPC", "zed", found));
    EXPECT_EQ("/work/scenes/zed.kpc", found);
    EXPECT_TRUE(project.findImportPathWithFallback("XML", "", "xmlSchema", found));
    EXPECT_EQ(installedData() + "schema/xmlSchema.xml", found);
    // A sentinel, to show that a failed search leaves the output argument alone.
    found = "unchanged";
    EXPECT_FALSE(project.findImportPathWithFallback("Missing", "", "zed", found));
    EXPECT_EQ("unchanged", found);

    EXPECT_EQ(2u, project.getFiles(FileProject::IMPORTS, "Image").size()); // both Imports elements count
    EXPECT_TRUE(project.getFiles(FileProject::IMPORTS, "None").empty());
    EXPECT_EQ(nullptr, project.findFileInProject(FileProject::LOCATIONS, "", "Ignored"));
}

TEST_F(FileProjectTest, EntriesAndLocations)
{
    FileProject project;
    project.loadFromString(TempDir::readFile(kDataDir + "project.qxp"));
    const FileProject::File& bob = project.findFile(FileProject::IMPORTS, "KPC", "bob");
    EXPECT_EQ("/work/scenes/nested/bob.kpc", bob.path); // a location may use earlier ones
    EXPECT_EQ("/work/scenes/t.kpc", bob.templatePath);
    EXPECT_TRUE(bob.shallowTemplate);
    EXPECT_EQ("/work/scenes/nested/", project.getLocationPath("Nested"));

    const FileProject::File& main = project.findFile(FileProject::PROJECT_FILES, "KPS", "main");
    EXPECT_EQ("scenes/main.kps", main.path); // separators of Windows files converted
    EXPECT_EQ("Main scene", main.displayName);
    EXPECT_FALSE(main.shallowTemplate);
    // The entry keeps its relative path as given; the base path is put in front when the path is
    // asked for.
    EXPECT_EQ(installedData() + "scenes/main.kps", project.getProjectFilePath("KPS", "main"));
    EXPECT_EQ(installedData() + "out/pose.kpp", project.getExportPath("KPP", "pose"));

    // Only the first pair of '%' is expanded; a single '%' stays.
    EXPECT_EQ("/work/scenes/%Nested%", project.findFile(FileProject::IMPORTS, "Image", "sky").path);
    EXPECT_EQ("50%", project.findFile(FileProject::IMPORTS, "Image", "half").path);
    EXPECT_EQ("/work/scenes/a.kpc", project.expandLocations("%Scenes%a.kpc"));
    // Text before the location is kept, and what follows the first pair is copied as it stands,
    // with no second pass.
    EXPECT_EQ("x/work/scenes/y%Scenes%", project.expandLocations("x%Scenes%y%Scenes%"));
    EXPECT_EQ(installedData() + "characters/standard/bob.kpc",
              project.expandLocations("%StandardCharacters%bob.kpc"));
    EXPECT_EQ("plain", project.expandLocations("plain"));
    EXPECT_EQ("Location with the name 'Unknown' could not be found.",
              messageOf([&] { project.expandLocations("%Unknown%x"); }));
}

// A system project resolves its entries while loading: separators are converted, dot segments
// folded and the folder of the file put in front, so File::path is absolute already.
TEST_F(FileProjectTest, SystemProjectsMakeEveryPathAbsolute)
{
    // Stands in for the root of drive c:, so c:\data\d.xml becomes data/d.xml below the temporary
    // folder. It has to be set before load(), where the paths are converted.
    ScopedEnv drive("KESTROVA_SYSTEM_DRIVE", m_dir.path().string());
    std::filesystem::create_directories(m_dir / "paths");
    TempDir::writeFile(m_dir / "paths" / "System.qxp",
                       "<Paths>"
                       "<Locations><Location name=\"Chars\" path=\"chars\\std\\\"/></Locations>"
                       "<Imports>"
                       "<File type=\"XML\" name=\"rel\" path=\"schema/../schema/a.xml\"/>"
                       "<File type=\"XML\" name=\"loc\" path=\"%Chars%b.kpc\"/>"
                       "<File type=\"XML\" name=\"net\" path=\"\\\\server\\share\\c.xml\"/>"
                       "<File type=\"XML\" name=\"drive\" path=\"c:\\data\\d.xml\"/>"
                       "</Imports></Paths>");
    FileProject system(true);
    EXPECT_NE(&system, &FileProject::getInstance());
    system.load(path("paths/System.qxp"));
    const std::string folder = path("paths") + "/";
    EXPECT_EQ(folder, system.getBasePath());
    EXPECT_EQ(folder + "chars/std/", system.getLocationPath("Chars"));
    EXPECT_EQ(folder + "schema/a.xml", system.findFile(FileProject::IMPORTS, "XML", "rel").path);
    EXPECT_EQ(folder + "chars/std/b.kpc", system.findFile(FileProject::IMPORTS, "XML", "loc").path);
    // The leading double slash of a network path marks it as absolute, so no folder is put in
    // front.
    EXPECT_EQ("//server/share/c.xml", system.findFile(FileProject::IMPORTS, "XML", "net").path);
    EXPECT_EQ(path("data/d.xml"), system.findFile(FileProject::IMPORTS, "XML", "drive").path);
}

TEST_F(FileProjectTest, DuplicateNamesWithinATypeFail)
{
    FileProject project;
    // The two entries sit in separate Imports elements, which share one set of names for each
    // type.
    EXPECT_EQ("File with the name 'a' already exists.", messageOf([&] {
                  project.loadFromString("<P><Imports><F type=\"T\" name=\"a\" path=\"x\"/></Imports>"
                                         "<Imports><F type=\"T\" name=\"a\" path=\"y\"/></Imports></P>");
              }));
    // The same object loads again, and the 'a' of the refused text is no obstacle. A name may
    // repeat under another type or in another category.
    project.loadFromString("<P><Imports><F type=\"T\" name=\"a\" path=\"x\"/><F type=\"U\" name=\"a\" path=\"y\"/>"
                           "</Imports><Exports><F type=\"T\" name=\"a\" path=\"z\"/></Exports></P>");
    EXPECT_EQ("x", project.findFile(FileProject::IMPORTS, "T", "a").path);
    EXPECT_EQ("y", project.findFile(FileProject::IMPORTS, "U", "a").path);
    EXPECT_EQ("z", project.findFile(FileProject::EXPORTS, "T", "a").path);
}

TEST_F(FileProjectTest, NewerProjectsAreRefusedBeforeAnythingIsLoaded)
{
    FileProject project;
    project.loadFromString("<P description=\"old\"><Imports><F type=\"T\" name=\"a\" path=\"x\"/></Imports></P>");
    try {
        // Release 19 is above the current 18. The version is checked before the old entries are
        // dropped, so the description, the import and the document to be saved all remain.
        project.loadFromString("<P releaseVersion=\"19\" description=\"new\"><Imports/></P>");
        FAIL() << "no exception";
    } catch (const InvalidXMLException& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("more recent than yours")) << e.what();
    }
    EXPECT_EQ("old", project.getDescription());
    EXPECT_NE(nullptr, project.findFileInProject(FileProject::IMPORTS, "T", "a"));
    std::string saved;
    project.saveToString(saved, true);
    EXPECT_NE(std::string::npos, saved.find("description=\"old\""));

    // A named root child is loaded when present, nothing otherwise.
    project.loadFromString("<Doc><Project description=\"inner\"/></Doc>", "Project");
    EXPECT_EQ("inner", project.getDescription());
    project.loadFromString("<Doc/>", "Project");
    EXPECT_EQ("inner", project.getDescription());
}

TEST_F(FileProjectTest, SavingWritesBackTheLoadedDocumentWithoutBlankLines)
{
    FileProject project;
    project.load(kDataDir + "project.qxp");
    // Loaded from a file, the project takes that file's folder as its base, unlike one loaded from
    // text.
    EXPECT_EQ(kDataDir, project.getBasePath());
    EXPECT_EQ(kDataDir + "out/pose.kpp", project.getExportPath("KPP", "pose"));
    std::string saved;
    project.saveToString(saved, true);
    std::string expected = TempDir::readFile(kDataDir + "project.qxp");
    // The fixture's blank line and the line of blanks go; the rest stays.
    size_t blank;
    // Each pass removes one newline of a pair and searches again from the start, so longer runs of
    // empty lines shrink to nothing too.
    while ((blank = expected.find("\n\n")) != std::string::npos)
        expected.erase(blank, 1);
    // The fixture must contain this line of three blanks: with no match, find() gives npos and
    // erase() throws.
    expected.erase(expected.find("   \n"), 4);
    // The fixture's final newline is dropped when the saved text ends without one.
    if (!expected.empty() && expected.back() == '\n' && (saved.empty() || saved.back() != '\n'))
        expected.pop_back();
    EXPECT_EQ(expected, saved);
}

TEST_F(FileProjectTest, TheCurrentProject)
{
    auto project = std::make_unique<FileProject>();
    EXPECT_EQ(project.get(), &FileProject::getInstance());
    {
        // A project that is not current leaves the current one in place.
        auto second = std::make_unique<FileProject>();
        EXPECT_EQ(second.get(), &FileProject::getInstance());
        project.reset();
        EXPECT_EQ(second.get(), &FileProject::getInstance());
        FileProject system(true);
        EXPECT_EQ(second.get(), &FileProject::getInstance());
    }
    // The current project went with the block, yet getInstance() still answers, with an ordinary
    // project whose lookups reach the system data. Repeated calls give the same object.
    FileProject& fallback = FileProject::getInstance();
    EXPECT_FALSE(fallback.isSystem());
    EXPECT_EQ(&fallback, &FileProject::getInstance());
    EXPECT_EQ(installedData() + "schema/xmlSchema.xml", fallback.getImportPath("XML", "xmlSchema"));
}

TEST_F(FileProjectTest, ProjectFilesRememberWhatWasLoadedIntoThem)
{
    // Only scene.kps gets created. The missing other.kps shows below that saving skips entries
    // into which nothing was loaded.
    TempDir::writeFile(m_dir / "scene.kps", "<Scene title=\"Harbour at night\"/>");
    TempDir::writeFile(m_dir / "project.qxp", "<Project><ProjectFiles>"
                                              "<F type=\"KPS\" name=\"s\" path=\"scene.kps\"/>"
                                              "<F type=\"KPS\" name=\"t\" path=\"other.kps\"/>"
                                              "</ProjectFiles></Project>");
    FileProject project;
    project.load(path("project.qxp"));
    FileProject::File& file = project.findFile(FileProject::PROJECT_FILES, "KPS", "s");
    EXPECT_FALSE(file.isContentDirty());
    project.saveProjectFiles(); // nothing loaded yet: nothing written
    EXPECT_FALSE(std::filesystem::exists(path("other.kps")));

    Scene scene;
    // Dirty beforehand, so that the check after the load shows loading leaves the object clean.
    scene.setDirty();
    file.loadInto(scene);
    EXPECT_EQ("Harbour at night", scene.title);
    // The entry refers to the caller's object, a local variable here, so that object must stay
    // alive while the project asks for its dirty state or saves it.
    EXPECT_EQ(&scene, file.content);
    EXPECT_FALSE(project.isAnyProjectFileDirty());

    scene.title = "Dawn";
    scene.setDirty();
    EXPECT_TRUE(project.isAnyProjectFileDirty());
    project.markProjectFilesClean();
    EXPECT_FALSE(scene.isDirty());

    scene.setDirty();
    project.saveProjectFiles();
    EXPECT_FALSE(scene.isDirty());
    EXPECT_FALSE(std::filesystem::exists(path("other.kps")));
    Scene back;
    back.load(path("scene.kps"));
    EXPECT_EQ("Dawn", back.title);

    // A failed load forgets the previous content.
    Scene other;
    // Points the entry at a file that does not exist. After the failure content is null, so the
    // project no longer looks at either scene.
    file.path = "missing.kps";
    EXPECT_THROW(file.loadInto(other), IOException);
    EXPECT_EQ(nullptr, file.content);
    EXPECT_FALSE(project.isAnyProjectFileDirty());
}

} // namespace
