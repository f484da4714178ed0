/*
 * Follows documents through loading and saving in XML, for a plain base class and two strict ones.
 * A load refuses files that are too short, do not parse or come from a newer release, upgrades
 * older text by replacing symbols from tables found in the current project, and then hands the
 * root or a named child to loadFromElement(). Saving lets the object write itself and then stamps
 * the versions. Sample records what it was handed, so the tests can tell a refusal before loading
 * from a failure during it; the run log, the build version and the current project are
 * process-wide state.
 */
#include "base/core/persist/LoadableFromXML.h"
#include "base/core/persist/LoadableFromXMLStrict.h"
#include "base/core/persist/LoadableFromXMLStrictCompatible.h"

#include "base/core/xml/Element.h"
#include "base/core/persist/ExactNumbers.h"
#include "base/core/persist/FileProject.h"
#include "base/core/errors/IOException.h"
#include "base/core/xml/InvalidXMLException.h"
#include "base/core/util/Log.h"
#include "base/core/persist/SymbolTranslations.h"

#include "tests/support/TempDir.h"
#include "tests/support/ThrownMessage.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using AdvXMLParser::Element;
using AdvXMLParser::XMLNode;

namespace {

const std::string kPersistenceDir = std::string(KESTROVA_TEST_DATA_DIR) + "/persistence/";

// Records what it loaded; writes a name and a float.
template <typename Base>
class Sample : public Base {
public:
    std::string name;
    float weight = 0.0f;
    std::string extraAttribute; // written as given, to test stamping
    int loads = 0;
    std::string loadedElement;
    std::vector<std::string> children;
    // Makes loadFromElement() throw after the fields are filled, which leaves a half-loaded object
    // to look at.
    bool failInLoad = false;

    void loadFromElement(Element& element) override
    {
        // Counted so that a test can show the object was left alone by a refused or skipped load.
        ++loads;
        loadedElement = element.getName();
        name = element.getAttribute("name").getValue();
        weight = readFloatAttribute(element, "bweight", "weight");
        // Cleared since one sample is loaded several times, and the list should describe the last
        // load.
        children.clear();
        for (const auto& child : element.getChildren())
            if (child->isKindOf(XMLNode::ELEMENT_NODE))
                children.push_back(child->getName());
        if (failInLoad)
            throw QXException("sample refused");
    }

    Element& saveToElement(Element& element) override
    {
        element.addAttribute("name").setValue(name);
        writeFloatAttribute(element, weight, "bweight", "weight");
        // Written last, and under a name the test picks, so it can collide with the release stamp
        // that is added afterwards.
        if (!extraAttribute.empty())
            element.addAttribute(extraAttribute).setValue("0");
        return element;
    }

    std::string getElementName() const override { return "Sample"; }
};

using PlainSample = Sample<LoadableFromXML>;

using testsupport::messageOf;

// The run log goes to a temporary folder while a test runs.
class PersistenceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previousLog = Log::getInstance().getFileName();
        Log::getInstance().setFileName(m_dir / "log.txt");
    }
    void TearDown() override
    {
        // The build version belongs to the base class, not to an object, and would otherwise show
        // up in documents of later tests.
        LoadableFromXMLBase::setBuildVersion("");
        Log::getInstance().setFileName(m_previousLog);
    }
    std::string path(const std::string& name) const { return (m_dir / name).string(); }
    std::string logText() const { return TempDir::readFile(m_dir / "log.txt"); }

    TempDir m_dir;
    std::filesystem::path m_previousLog;
};

// A project whose imports name the fixture translation tables.
std::string translationProject(const std::string& eight, const std::string& nine, const std::string& fourteen)
{
    // An empty file name yields no entry at all, which is how a test leaves out one table.
    auto entry = [](const std::string& name, const std::string& file) {
        return file.empty() ? std::string()
                            : "<File type=\"XML\" name=\"" + name + "\" path=\"" + kPersistenceDir + file + "\"/>";
    };
    return "<Project><Imports>" + entry("symbolTranslations_8_to_9", eight) +
           entry("symbolTranslations_9_to_14", nine) + entry("symbolTranslations_14_to_17", fourteen) +
           "</Imports></Project>";
}

TEST_F(PersistenceTest, SaveStampsVersionsAfterTheObjectsAttributes)
{
    PlainSample sample;
    sample.name = "Ann";
    sample.weight = 1.0f;
    std::string text;
    sample.saveToString(text, true);
    // The stamp follows the object's own attributes, and the float appears twice: 3f800000 is the
    // bit pattern of 1.0.
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<Sample name=\"Ann\" bweight=\"3f800000\" weight=\"1.0\" releaseVersion=\"18\"/>",
              text);

    LoadableFromXMLBase::setBuildVersion("2.1 (build 7)");
    sample.extraAttribute = "releaseVersion"; // replaced, not repeated
    text.clear();
    sample.saveToString(text, true);
    EXPECT_NE(std::string::npos,
              text.find("weight=\"1.0\" releaseVersion=\"18\" buildVersion=\"2.1 (build 7)\"/>"))
        << text;
    // First and last occurrence coincide, so the attribute is there exactly once.
    EXPECT_EQ(text.find("releaseVersion"), text.rfind("releaseVersion"));

    text.clear();
    // The build version is still set; passing false leaves it out of the text.
    sample.saveToString(text, false);
    EXPECT_EQ(std::string::npos, text.find("buildVersion"));
}

TEST_F(PersistenceTest, WholeFileSaveAndLoadRoundTrip)
{
    PlainSample sample;
    // Two UTF-8 bytes for one letter, and characters that XML has to escape.
    sample.name = "B\xc3\xa9la & <co>";
    // Negative zero is equal to zero, so the check below looks at the sign bit.
    sample.weight = -0.0f;
    // Neither folder exists yet; save() creates them.
    const std::string file = path("deep/er/sample.xml");
    sample.save(file);

    PlainSample back;
    EXPECT_TRUE(back.load(file));
    EXPECT_EQ(sample.name, back.name);
    EXPECT_TRUE(std::signbit(back.weight));
    EXPECT_EQ("Sample", back.loadedElement);

    // Saving again gives the same bytes.
    std::string first = TempDir::readFile(file);
    back.save(file);
    EXPECT_EQ(first, TempDir::readFile(file));
}

TEST_F(PersistenceTest, LoadsAHandMadeFileByteExactly)
{
    PlainSample sample;
    sample.load(kPersistenceDir + "sample.xml");
    EXPECT_EQ("Cleo", sample.name);
    EXPECT_EQ(0.1f, sample.weight);
    std::string text;
    sample.saveToString(text, true);
    EXPECT_EQ(TempDir::readFile(kPersistenceDir + "sample.xml"), text);
}

TEST_F(PersistenceTest, ShortFilesAreRefusedBeforeParsing)
{
    // The names give the lengths: 19 characters are refused and 20 are accepted, so the limit lies
    // exactly between the two.
    TempDir::writeFile(m_dir / "19.xml", "<Sample name='a' />");
    TempDir::writeFile(m_dir / "20.xml", "<Sample name='ab' />");
    PlainSample sample;
    EXPECT_EQ("file too short: " + path("19.xml"), messageOf([&] { sample.load(path("19.xml")); }));
    TempDir::writeFile(m_dir / "empty.xml", "");
    EXPECT_EQ("file too short: " + path("empty.xml"), messageOf([&] { sample.load(path("empty.xml")); }));
    EXPECT_EQ(0, sample.loads);
    EXPECT_TRUE(sample.load(path("20.xml")));
    EXPECT_EQ("ab", sample.name);
}

TEST_F(PersistenceTest, MissingFilesAndParseErrors)
{
    PlainSample sample;
    EXPECT_EQ("ERROR: Could not open file: " + path("none.xml") + " for reading.",
              messageOf([&] { sample.load(path("none.xml")); }));

    TempDir::writeFile(m_dir / "bad.xml", "<Sample name=\"x\">\n<Open>\n</Sample>\n");
    try {
        sample.load(path("bad.xml"));
        FAIL() << "no exception";
    } catch (const InvalidXMLException& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find(path("bad.xml"))) << e.what();
        EXPECT_EQ(3, e.getLine());
    }
    EXPECT_EQ(0, sample.loads);
    EXPECT_NE(std::string::npos, logText().find("Failed to load " + path("bad.xml")));
}

// A document that reads another file inside its own (a project's document
// reading the scene): the run log names the file at fault, not the outer one.
TEST_F(PersistenceTest, TheRunLogNamesTheInnerFileThatARefusedDocumentReadInsideItsOwn)
{
    // Refuses the weight it reads as no edit could make it.
    struct Inner : LoadableFromXML {
        void loadFromElement(Element& element) override
        {
            // std::stod() turns the text nan into a NaN without complaint, so the refusal is
            // raised explicitly, while the outer document is still loading.
            throw InvalidXMLException::impossibleNumber(element, "weight",
                                                        std::stod(element.getAttribute("weight").getValue()),
                                                        InvalidXMLException::kNotFiniteNumber);
        }
        Element& saveToElement(Element& element) override { return element; }
        std::string getElementName() const override { return "Sample"; }
    };
    struct Outer : LoadableFromXML {
        std::string inner;
        // The exception of the inner load passes through the outer load() too, which must not put
        // its own path in the log for it.
        void loadFromElement(Element&) override { Inner().load(inner); }
        Element& saveToElement(Element& element) override { return element; }
        std::string getElementName() const override { return "Outer"; }
    };
    const struct {
        const char* name;
        std::string innerText;
    } cases[] = {
        {"a text that does not parse", "<Sample weight=\"1\">\n<Open>\n</Sample>\n"},
        {"an impossible number", "<Sample weight=\"nan\"></Sample>\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir::writeFile(m_dir / "outer.xml", "<Outer reads=\"inner.xml\"/>\n");
        TempDir::writeFile(m_dir / "inner.xml", c.innerText);
        // The log grows over the cases, so the text before this one is cut off below. On the first
        // round the file may not exist yet.
        const std::string logBefore = std::filesystem::exists(m_dir / "log.txt") ? logText() : std::string();
        Outer outer;
        outer.inner = path("inner.xml");

        EXPECT_THROW(outer.load(path("outer.xml")), InvalidXMLException);

        const std::string logged = logText().substr(logBefore.size());
        EXPECT_NE(std::string::npos, logged.find(path("inner.xml"))) << logged;
        EXPECT_EQ(std::string::npos, logged.find(path("outer.xml"))) << logged;
    }
}

TEST_F(PersistenceTest, NewerReleasesAreRefused)
{
    // One above the current release 18. The root element starts on the second line, which is the
    // line the message has to give.
    TempDir::writeFile(m_dir / "new.xml", "<?xml version=\"1.0\"?>\n  <Sample releaseVersion=\"19\" name=\"n\"/>\n");
    PlainSample sample;
    try {
        sample.load(path("new.xml"));
        FAIL() << "no exception";
    } catch (const InvalidXMLException& e) {
        const std::string message = e.what();
        EXPECT_EQ(0u, message.find("Error in file '" + path("new.xml") + "' at line 2, position ")) << message;
        EXPECT_NE(std::string::npos,
                  message.find("The file you are trying to load was created with a version of the program that "
                               "is more recent than yours."))
            << message;
    }
    EXPECT_EQ(0, sample.loads);
    EXPECT_NE(std::string::npos, logText().find(path("new.xml")));

    // The current release and files without a stamp load.
    EXPECT_TRUE(sample.loadFromString("<Sample releaseVersion=\"18\" name=\"cur\"/>"));
    EXPECT_EQ("cur", sample.name);
    EXPECT_TRUE(sample.loadFromString("<Sample name=\"plain\"/>"));
    EXPECT_EQ("plain", sample.name);
}

TEST_F(PersistenceTest, ChildNames)
{
    PlainSample sample;
    const std::string text = "<Outer name=\"o\"><Other name=\"x\"/><Sample name=\"first\"/><Sample name=\"second\"/></Outer>";
    EXPECT_TRUE(sample.loadFromString(text, "Sample"));
    EXPECT_EQ("first", sample.name);
    EXPECT_EQ(1, sample.loads);
    // An absent child counts as success: the result is true, but loadFromElement() is not called
    // and the count stays at 1.
    EXPECT_TRUE(sample.loadFromString(text, "Missing"));
    EXPECT_EQ(1, sample.loads);
    // Without a child name the root itself is loaded, whatever it is called.
    EXPECT_TRUE(sample.loadFromString(text));
    EXPECT_EQ("Outer", sample.loadedElement);

    // Length 0 reads up to the terminating zero; a length cuts the text.
    std::string padded = "<Sample name=\"len\"/>garbage";
    // The element is 20 characters long, so the text after it is not parsed.
    EXPECT_TRUE(sample.loadFromString(padded.c_str(), nullptr, 20));
    EXPECT_EQ("len", sample.name);
}

TEST_F(PersistenceTest, SymbolTranslationTables)
{
    SymbolTranslations pairs;
    std::string table = TempDir::readFile(kPersistenceDir + "symbolTranslations_8_to_9.txt");
    parseSymbolTranslations(table, pairs);
    EXPECT_EQ((SymbolTranslations{{"OldBody", "MidBody"}, {"OldJoint", "MidJoint"}}), pairs);

    for (const char* file : {"duplicateOld.txt", "duplicateNew.txt"}) {
        SymbolTranslations some;
        // Index 9 is the first letter after "duplicate": O picks the file that repeats an old
        // name, anything else the one that repeats a new name.
        EXPECT_EQ(std::string("int with the name '") + (file[9] == 'O' ? "A" : "B") + "' already exists.",
                  messageOf([&] { parseSymbolTranslations(TempDir::readFile(kPersistenceDir + file), some); }));
        // The pair read before the duplicate stays in the list.
        EXPECT_EQ(1u, some.size()) << file;
    }

    // Later pairs see what earlier pairs produced; names inside longer words
    // are replaced too.
    std::string text = "<NewerBody a=\"NewerBodyPart\"/>";
    // The first pair turns NewerBody into Body and NewerBodyPart into BodyPart, the second turns
    // these into Solid and SolidPart. The result tells whether anything was replaced.
    EXPECT_TRUE(applySymbolTranslations({{"NewerBody", "Body"}, {"Body", "Solid"}}, text));
    EXPECT_EQ("<Solid a=\"SolidPart\"/>", text);
    EXPECT_FALSE(applySymbolTranslations({{"Missing", "X"}}, text));
}

TEST_F(PersistenceTest, TablesAreFoundAmongTheProjectsImports)
{
    // Construction makes this the current project, which is where loadSymbolTranslations() looks
    // for its tables.
    FileProject project;
    project.loadFromString(translationProject("duplicateNew.txt", "", ""));
    // A faulty table does not stop the caller: the error is logged and the pairs read so far are
    // used. A missing table gives an empty list in the same way.
    EXPECT_EQ(1u, loadSymbolTranslations("symbolTranslations_8_to_9").size());
    EXPECT_NE(std::string::npos, logText().find("int with the name 'B' already exists."));
    EXPECT_TRUE(loadSymbolTranslations("symbolTranslations_9_to_14").empty());
    EXPECT_NE(std::string::npos, logText().find("with the name 'symbolTranslations_9_to_14' could not be found."));
}

TEST_F(PersistenceTest, OlderReleasesAreUpgradedStepByStep)
{
    FileProject project;
    // Registers one table for each step, named after the release it starts from and the one it
    // leads to.
    project.loadFromString(translationProject("symbolTranslations_8_to_9.txt", "symbolTranslations_9_to_14.txt",
                                              "symbolTranslations_14_to_17.txt"));
    PlainSample sample;
    sample.load(kPersistenceDir + "oldRelease.xml");
    EXPECT_EQ((std::vector<std::string>{"Solid", "NewerJoint", "Solid"}), sample.children);
    EXPECT_EQ("keep", sample.name);

    struct Case {
        const char* version;
        std::vector<std::string> children;
    };
    // Each version gets the same three children. For 8 the tables chain: OldBody becomes MidBody
    // and ends as Solid, OldJoint ends as NewerJoint. From 9 on the first table is passed over, so
    // both old names stay, and only NewerBody changes, to Solid. From 17 on no table applies.
    const Case cases[] = {
        {"17", {"OldBody", "OldJoint", "NewerBody"}}, // the last step is for releases below 17
        {"16", {"OldBody", "OldJoint", "Solid"}},
        {"12", {"OldBody", "OldJoint", "Solid"}},
        {"9", {"OldBody", "OldJoint", "Solid"}},
        {"8", {"Solid", "NewerJoint", "Solid"}},
        {"18", {"OldBody", "OldJoint", "NewerBody"}},
    };
    for (const Case& c : cases) {
        std::string text = std::string("<Sample releaseVersion=\"") + c.version +
                           "\"><OldBody/><OldJoint/><NewerBody/></Sample>";
        sample.loadFromString(text);
        EXPECT_EQ(c.children, sample.children) << c.version;
    }
    // A release that is no number is refused, not upgraded as release 0 (or
    // as the digits before the word).
    for (const char* version : {"old", "9abc"}) {
        const std::string text = std::string("<Sample releaseVersion=\"") + version + "\"><OldBody/></Sample>";
        try {
            sample.loadFromString(text);
            ADD_FAILURE() << version << " taken";
        } catch (const InvalidXMLException& e) {
            // Text loaded from a string has no file to name, so the message starts with the
            // attribute.
            EXPECT_EQ("The attribute releaseVersion of <Sample> is " + std::string(version) + ", not a whole number",
                      std::string(e.what()));
        }
    }

    // Only the middle table: release 12 uses the middle and the last step.
    std::string text = "<Sample releaseVersion=\"12\"><MidBody/></Sample>";
    sample.loadFromString(text);
    EXPECT_EQ((std::vector<std::string>{"Solid"}), sample.children);
}

TEST_F(PersistenceTest, UpgradeWithoutTablesLoadsTheTextAsItIs)
{
    FileProject project; // registers no tables
    PlainSample sample;
    // Release 3 is older than each step, yet no table is registered. The load still succeeds, with
    // OldBody unchanged and a missing table noted in the log.
    EXPECT_TRUE(sample.loadFromString("<Sample releaseVersion=\"3\" name=\"n\"><OldBody/></Sample>"));
    EXPECT_EQ((std::vector<std::string>{"OldBody"}), sample.children);
    EXPECT_NE(std::string::npos, logText().find("symbolTranslations_8_to_9"));
}

TEST_F(PersistenceTest, StrictDocumentsReportTheFileAndWhatWasWrong)
{
    Sample<LoadableFromXMLStrict> strict;
    const std::string missing = path("none.xml");
    // The strict base puts the file in front of the original message and keeps the type of the
    // exception, which callers can still catch as IOException.
    EXPECT_EQ("Failed to load " + missing + ": ERROR: Could not open file: " + missing + " for reading.",
              messageOf([&] { strict.load(missing); }));
    EXPECT_THROW(strict.load(missing), IOException);

    TempDir::writeFile(m_dir / "short.xml", "<Sample/>");
    EXPECT_EQ("Failed to load " + path("short.xml") + ": file too short: " + path("short.xml"),
              messageOf([&] { strict.load(path("short.xml")); }));

    TempDir::writeFile(m_dir / "fails.xml", "<Sample name=\"refused\"/>");
    // Raised from within the object's own loading, so the message wraps that text in the same way.
    strict.failInLoad = true;
    EXPECT_EQ("Failed to load " + path("fails.xml") + ": sample refused",
              messageOf([&] { strict.load(path("fails.xml")); }));
    EXPECT_EQ("refused", strict.name); // partly loaded, as it stands
    strict.failInLoad = false;

    TempDir::writeFile(m_dir / "bad.xml", "<Sample name=\"x\"><Open></Sample>");
    EXPECT_THROW(strict.load(path("bad.xml")), InvalidXMLException);

    // Strict documents always load the root, and save what they hold.
    TempDir::writeFile(m_dir / "outer.xml", "<Outer name=\"outer\"><Sample name=\"inner\"/></Outer>");
    strict.load(path("outer.xml"), "Sample");
    EXPECT_EQ("outer", strict.name);
    strict.save(path("saved.xml"), 0);
    Sample<LoadableFromXMLStrict> reread;
    reread.load(path("saved.xml"));
    EXPECT_EQ("outer", reread.name);
}

TEST_F(PersistenceTest, CompatibleDocumentsSaveAndLoadChildren)
{
    Sample<LoadableFromXMLStrictCompatible> doc;
    TempDir::writeFile(m_dir / "outer.xml", "<Outer name=\"outer\"><Sample name=\"inner\"/></Outer>");
    // Given the same text and child name, this base does follow the name and loads the child,
    // where the strict one took the root.
    doc.load(path("outer.xml"), "Sample");
    EXPECT_EQ("inner", doc.name);

    doc.weight = 2.0f;
    doc.save(path("saved.xml"), 0);
    EXPECT_NE(std::string::npos, TempDir::readFile(m_dir / "saved.xml").find("releaseVersion=\"18\""));
    // Folders are not created for these documents.
    EXPECT_THROW(doc.save(path("no/such/folder/saved.xml"), 0), IOException);

    TempDir::writeFile(m_dir / "bad.xml", "<Sample name=\"x\"><Open></Sample>");
    // The parse error keeps its type, and the failure is logged with the path.
    EXPECT_THROW(doc.load(path("bad.xml")), InvalidXMLException);
    EXPECT_NE(std::string::npos, logText().find("Failed to load " + path("bad.xml")));
}

} // namespace
