/*
 * Exercises what file formats share: an import and an export option record, their stored XML form,
 * the requests lent for one import or export, and the check that comes before reading. Small test
 * formats derive from the interface; one adds nothing but the storing of its options, and the
 * others build on it to note which hooks were called and in what order. Many tests change one
 * record or request and then look at the other as well, because the two sides must stay
 * independent.
 */
#include "scene/model/services/FileIOInterface.h"

#include "base/core/errors/QXException.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/Parser.h"
#include "base/core/xml/XMLFormatter.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/tree/ObjectNode.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using AdvXMLParser::Element;

// A format with nothing of its own: its element holds the two records.
class OptionsOnlyIO : public FileIOInterface {
public:
    static constexpr const char* kFormatName = "BVH";
    // Saving is given the parent and adds the format's element to it, but loading is given the
    // format's element itself, so a caller has to look that up first.
    void saveToXML(Element& parent) const override { saveOptions(parent.addElement(kFormatName)); }
    void loadFromXML(Element& element) override { loadOptions(element); }
};

// Moves the switches and the reference file away from their defaults, so that a record carried
// over can be told from a fresh one. The frame offset tells two such records apart; 0 would leave
// that field at its default.
IOOptions changedOptions(int frameOffset)
{
    IOOptions options;
    options.frameOffset = frameOffset;
    options.singleNode = true;
    options.deleteExisting = false;
    options.mustCreateAnimEvent = false;
    options.mustCreateSimulationEvents = false;
    options.includeAllChannels = true;
    options.useRetargeting = true;
    options.retargetRefFile = "/characters/reference.kpc";
    options.scale = 2.0f;
    options.distanceUnit = IOOptions::kDistanceCentimetres;
    return options;
}

std::unique_ptr<AdvXMLParser::Document> parse(const std::string& text)
{
    return AdvXMLParser::Parser().parse(text);
}

// Returns the raw text unparsed, so that a saved result can be compared with it character by
// character.
std::string ioOptionsFixture(const std::string& name)
{
    return TempDir::readFile(std::string(KESTROVA_TEST_DATA_DIR) + "/iooptions/" + name);
}

// The format's options as a scene stores them: under "IOSessions".
std::string render(const FileIOInterface& io)
{
    AdvXMLParser::Document document("IOSessions");
    io.saveToXML(document.getRootElement());
    std::string text;
    // The tab indent and the verbatim mode have to fit the way stored.xml is written, because the
    // result is compared with that file as one string.
    XMLFormatter formatter(text, "\t", XMLFormatter::VERBATIM);
    document.write(formatter);
    return text;
}

// The parsed document is destroyed on return, so a format must keep nothing that points into it.
void loadStored(FileIOInterface& io, const std::string& text)
{
    auto document = parse(text);
    io.loadFromXML(document->getRootElement().getElement(OptionsOnlyIO::kFormatName));
}

TEST(FileIOInterfaceTest, AFreshFormatStoresTwoDefaultRecordsAndReadsThemBack)
{
    AdvXMLParser::Document document("IOSessions");
    OptionsOnlyIO().saveToXML(document.getRootElement());

    Element& format = document.getRootElement().getElement(OptionsOnlyIO::kFormatName);
    ASSERT_EQ(2u, format.getChildren().size());
    for (int i = 0; i < 2; ++i) {
        // Starts from changed values, so that equality with the defaults shows the load wrote
        // those fields and did not merely leave them alone.
        IOOptions stored = changedOptions(9);
        // Index 0 is the import record and index 1 the export record.
        stored.loadFromXML(format.getElement(IOOptions::kElementName, i));
        EXPECT_EQ(IOOptions(), stored) << i;
    }
    OptionsOnlyIO reread;
    // Both records are changed beforehand, each with its own offset, so a load that skipped one of
    // them would leave its offset 1 or 2 behind.
    reread.setImportOptions(changedOptions(1));
    reread.setExportOptions(changedOptions(2));
    reread.loadFromXML(format);
    EXPECT_EQ(IOOptions(), reread.getImportOptions());
    EXPECT_EQ(IOOptions(), reread.getExportOptions());
}

TEST(FileIOInterfaceTest, StoredOptionsReadAndSaveBackByteForByte)
{
    const std::string stored = ioOptionsFixture("stored.xml");
    OptionsOnlyIO io;

    loadStored(io, stored);

    // The fixture's import record equals the defaults and its export record does not, so mixing up
    // the two would fail here.
    EXPECT_EQ(IOOptions(), io.getImportOptions());
    const IOOptions& exported = io.getExportOptions();
    EXPECT_EQ(10, exported.startFrame);
    EXPECT_EQ(250, exported.endFrame);
    EXPECT_EQ(24.0f, exported.frameRate);
    EXPECT_EQ(0.01f, exported.lengthScale);
    EXPECT_EQ(0.25f, exported.scale);
    EXPECT_EQ(IOOptions::kAngleRevolutions, exported.angleUnit);
    EXPECT_EQ(IOOptions::kDistanceInches, exported.distanceUnit);
    EXPECT_EQ(-4, exported.frameOffset);
    EXPECT_EQ(ObjectNode::CharacterFrame, exported.refFrame);
    EXPECT_TRUE(exported.createSwingLimits);
    EXPECT_EQ(1.0f, exported.swingLimitSize);
    EXPECT_FALSE(exported.useAscii);
    EXPECT_EQ(IOOptions::kRetargetAccurate, exported.retargetAccuracy);
    EXPECT_EQ("/characters/reference.kpc", exported.retargetRefFile);
    EXPECT_EQ("Arms", exported.retargetTweak);
    EXPECT_EQ("/takes/template.bvh", exported.exportMergeFile);
    // Covers what the field checks leave out: the order of the attributes, the way numbers such as
    // 0.01 are written, and the output of the import record.
    EXPECT_EQ(stored, render(io));
}

// An older writer stored one record with fewer attributes.
TEST(FileIOInterfaceTest, OptionsOfAnOlderWriterServeBothRecordsWithTheirFallbacks)
{
    OptionsOnlyIO io;

    loadStored(io, ioOptionsFixture("older.xml"));

    // The fixture's single record must fill both sides alike, so the fields are then checked on
    // the import side alone.
    EXPECT_EQ(io.getImportOptions(), io.getExportOptions());
    const IOOptions& read = io.getImportOptions();
    EXPECT_EQ(120, read.endFrame);
    EXPECT_EQ(24.0f, read.frameRate);
    EXPECT_EQ(0.01f, read.lengthScale);
    EXPECT_EQ(2.0f, read.scale);
    EXPECT_EQ(IOOptions::kDistanceCentimetres, read.distanceUnit);
    EXPECT_EQ(5, read.frameOffset);
    EXPECT_TRUE(read.useRetargeting);
    // The path comes back relative: loading puts no directory in front of it.
    EXPECT_EQ("characters/reference.kpc", read.retargetRefFile);
    EXPECT_TRUE(read.deleteExisting);
    EXPECT_TRUE(read.mustCreateAnimEvent);
    EXPECT_TRUE(read.mustCreateSimulationEvents);
    EXPECT_FALSE(read.createHingeLimits);
    EXPECT_EQ(0.7853982f, read.hingeLimitSize);
    EXPECT_TRUE(read.useParentTransforms);
    EXPECT_TRUE(read.useAscii);
    EXPECT_EQ("Standard Character Rig", read.retargetType);
    EXPECT_EQ(ObjectNode::WorldFrame, read.refFrame);
}

TEST(FileIOInterfaceTest, TheImportRecordComesFirstAndTheExportRecordSecond)
{
    OptionsOnlyIO io;
    // The offsets 4 and -6 are the one difference between the two records, so reading them in the
    // wrong order would swap the numbers.
    io.setImportOptions(changedOptions(4));
    io.setExportOptions(changedOptions(-6));
    AdvXMLParser::Document document("IOSessions");

    io.saveToXML(document.getRootElement());
    OptionsOnlyIO reread;
    reread.loadFromXML(document.getRootElement().getElement(OptionsOnlyIO::kFormatName));

    EXPECT_EQ(changedOptions(4), reread.getImportOptions());
    EXPECT_EQ(changedOptions(-6), reread.getExportOptions());
}

TEST(FileIOInterfaceTest, OneStoredRecordServesBothAndOtherChildrenAreIgnored)
{
    struct Case {
        const char* element;
        int importOffset;
        int exportOffset;
    };
    // The import takes the first record and the export the last. With one record these are the
    // same, giving 3 and 3; with the offsets 3, 4 and 5 the import gets 3, the export gets 5 and
    // the middle record serves neither. Children of another name do not count, even when they
    // carry a frameOffset.
    for (const Case& c : {Case{R"(<OPT><IOOptions frameOffset="3"/></OPT>)", 3, 3},
                          Case{R"(<OPT><Note/><IOOptions frameOffset="3"/><Other frameOffset="5"/></OPT>)", 3, 3},
                          Case{R"(<OPT><IOOptions frameOffset="3"/><IOOptions frameOffset="4"/>
                                  <IOOptions frameOffset="5"/></OPT>)",
                               3, 5}}) {
        SCOPED_TRACE(c.element);
        auto document = parse(c.element);
        OptionsOnlyIO io;

        io.loadFromXML(document->getRootElement());

        EXPECT_EQ(c.importOffset, io.getImportOptions().frameOffset);
        EXPECT_EQ(c.exportOffset, io.getExportOptions().frameOffset);
        // Both records were read afresh from the file.
        EXPECT_EQ(0, io.getExportOptions().endFrame);
    }
}

TEST(FileIOInterfaceTest, CopyingFromAnotherFormatTakesOneRecordAtATime)
{
    OptionsOnlyIO source;
    source.setImportOptions(changedOptions(7));
    source.setExportOptions(changedOptions(8));
    OptionsOnlyIO target;
    // Calls go through the base type, as from code that knows a format just by its interface. The
    // argument is a whole format here, not an options record.
    FileIOInterface& base = target;

    // Both records are checked after each copy: the first copy must leave the import record at its
    // defaults, and the second must leave the export record at offset 8.
    base.setExportOptions(source);
    EXPECT_EQ(IOOptions(), target.getImportOptions());
    EXPECT_EQ(changedOptions(8), target.getExportOptions());

    base.setImportOptions(source);
    EXPECT_EQ(changedOptions(7), target.getImportOptions());
    EXPECT_EQ(changedOptions(8), target.getExportOptions());
}

// The modes and the animation event ask a format for these by name.
TEST(FileIOInterfaceTest, TheOptionsCallersAskForByNameComeFromTheRecords)
{
    OptionsOnlyIO io;
    struct Case {
        const char* name;
        const char* fresh;
        const char* changed;
    };
    // Values come back as text, switches as "true" or "false" and the offset in decimal. A name
    // that is not offered gives an empty string and no error; endFrame is such a name, although
    // the record has a field called that.
    for (const Case& c : {Case{"frameOffset", "0", "-12"}, Case{"singleNode", "false", "true"},
                          Case{"deleteExisting", "true", "false"}, Case{"mustCreateAnimEvent", "true", "false"},
                          Case{"mustCreateSimulationEvents", "true", "false"},
                          Case{"includeAllChannels", "false", "true"}, Case{"useRetargeting", "false", "true"},
                          Case{"retargetRefFile", "", "/characters/reference.kpc"}, Case{"endFrame", "", ""},
                          Case{"noSuchOption", "", ""}}) {
        SCOPED_TRACE(c.name);
        // One format object serves all the cases, so both records return to their defaults before
        // each.
        io.setImportOptions(IOOptions());
        io.setExportOptions(IOOptions());
        EXPECT_EQ(c.fresh, io.getImportOption(c.name));
        EXPECT_EQ(c.fresh, io.getExportOption(c.name));

        // Just the import record differs now, and further down just the export record, so an
        // answer taken from the wrong one is noticed.
        io.setImportOptions(changedOptions(-12));
        EXPECT_EQ(c.changed, io.getImportOption(c.name));
        EXPECT_EQ(c.fresh, io.getExportOption(c.name));

        io.setImportOptions(IOOptions());
        io.setExportOptions(changedOptions(-12));
        EXPECT_EQ(c.fresh, io.getImportOption(c.name));
        EXPECT_EQ(c.changed, io.getExportOption(c.name));
    }
    // The last case left the import record at its defaults, so it is changed again before the
    // typed getters read it.
    io.setImportOptions(changedOptions(-12));
    EXPECT_EQ(-12, io.getImportNumber("frameOffset"));
    EXPECT_TRUE(io.getImportSwitch("singleNode"));
    EXPECT_FALSE(io.getImportSwitch("deleteExisting"));
}

TEST(FileIOInterfaceTest, TheExportRangeIsClampedToTheRecordedFrames)
{
    FrameBuffer buffer;
    FrameBufferIterator& record = buffer.getRecordIterator();
    // Gives the buffer 100 frames, fewer than the end frame 200 asked for below, so that the clamp
    // has something to cut.
    while (buffer.getNumFrames() < 100)
        buffer.writeNextFrame(record);
    OptionsOnlyIO io;
    IOOptions options;
    options.startFrame = -4;
    options.endFrame = 200;
    io.setExportOptions(options);
    // The import record gets the same range, to show at the end that clamping does not touch it.
    io.setImportOptions(options);

    // The request takes its range from the export options, so these must be set first. Without a
    // cursor there are no recorded frames to measure against, and -4 to 200 stays as it is.
    io.setExportRequest(io.makeExportRequest(nullptr, nullptr));
    io.clampExportRange();
    EXPECT_EQ(-4, io.getExportOptions().startFrame);
    EXPECT_EQ(200, io.getExportOptions().endFrame);
    EXPECT_EQ(-4, io.getExportRequest().firstFrame);
    EXPECT_EQ(200, io.getExportRequest().lastFrame);

    // With a cursor the range is cut to the recording: -4 becomes 0 and 200 becomes 98 for a
    // buffer that counts 100 frames. The options and the request must change together, or they
    // would name different ranges for one export.
    io.setExportRequest(io.makeExportRequest(nullptr, &record));
    io.clampExportRange();
    EXPECT_EQ(0, io.getExportOptions().startFrame);
    EXPECT_EQ(98, io.getExportOptions().endFrame);
    EXPECT_EQ(0, io.getExportRequest().firstFrame);
    EXPECT_EQ(98, io.getExportRequest().lastFrame);
    EXPECT_EQ(options, io.getImportOptions());
}

// A format that notes the character each of its per-target states was made
// for.
class StateNotingIO : public OptionsOnlyIO {
public:
    // One entry for each call of the hook, in call order, so a state made again for the same
    // character shows up as a second entry.
    std::vector<QXData::CharacterData*> madeFor;

protected:
    void makeTargetState(QXData::CharacterData* target) override { madeFor.push_back(target); }
};

// An export lends its own character, cursor, range and rate: the import's
// stay as they were, and the next import into the same target reads into a
// state of its own again instead of the one made for the written character.
TEST(FileIOInterfaceTest, AnExportAndAnImportLendEachOtherNothing)
{
    QXData::CharacterData imported;
    QXData::CharacterData written;
    FrameBuffer importBuffer;
    // Each side has its own character and buffer, so anything taken from the other side shows as a
    // wrong pointer.
    FrameBuffer exportBuffer;
    StateNotingIO io;
    IOOptions options;
    options.startFrame = 3;
    options.endFrame = 7;
    options.frameRate = 25.0f;
    io.setExportOptions(options);
    ImportRequest request;
    request.target = &imported;
    request.cursor = &importBuffer.getRecordIterator();
    io.setImportRequest(request);

    // The character and the cursor come from the arguments, the range 3 to 7 and the rate 25 from
    // the export options set above.
    io.setExportRequest(io.makeExportRequest(&written, &exportBuffer.getRecordIterator()));
    // A copy, so the values compared below do not depend on the format's current request.
    const ExportRequest lent = io.getExportRequest();
    EXPECT_EQ(&written, lent.character);
    EXPECT_EQ(&exportBuffer.getRecordIterator(), lent.cursor);
    EXPECT_EQ(3, lent.firstFrame);
    EXPECT_EQ(7, lent.lastFrame);
    EXPECT_EQ(25.0f, lent.frameRate);
    EXPECT_EQ(request, io.getImportRequest());

    // An empty request takes the export back. Its character is null, and no state is made for
    // that.
    io.setExportRequest(ExportRequest());
    EXPECT_EQ((std::vector<QXData::CharacterData*>{&imported, &written}), io.madeFor)
        << "taking the export back leaves the state";
    // The request equals the one set at the start, yet a third state is needed, because the latest
    // one was made for the written character.
    io.setImportRequest(request);
    EXPECT_EQ((std::vector<QXData::CharacterData*>{&imported, &written, &imported}), io.madeFor);
    EXPECT_EQ(ExportRequest(), io.getExportRequest());
}

// The node chosen in the import dialog's tree is an import option: a record
// handed over brings its own, and the stored records hold none.
TEST(FileIOInterfaceTest, TheChosenRootNodeTravelsWithTheImportOptions)
{
    OptionsOnlyIO io;
    // The name goes into the import record, and the export record's name stays empty.
    io.setRootNodeName("Hips");
    EXPECT_EQ("Hips", io.getImportOptions().rootNodeName);
    EXPECT_EQ("", io.getExportOptions().rootNodeName);

    IOOptions chosen;
    chosen.rootNodeName = "Spine";
    // Replacing the import record replaces the chosen node with it, so "Hips" gives way to
    // "Spine".
    io.setImportOptions(chosen);
    EXPECT_EQ("Spine", io.getRootNodeName());

    AdvXMLParser::Document document("IOSessions");
    // "Spine" is still set while saving. That it is empty after the load shows that the name is
    // not stored and that loading clears it.
    io.saveToXML(document.getRootElement());
    io.loadFromXML(document.getRootElement().getElement(OptionsOnlyIO::kFormatName));
    EXPECT_EQ("", io.getRootNodeName());
}

// A format that notes each check and each read, refuses the files named
// "damaged" and warns of those named "cut".
class CheckedIO : public OptionsOnlyIO {
public:
    // Checks and reads share one list, which makes their order relative to each other testable.
    std::vector<std::string> events;

protected:
    void checkFileContent(const std::string& fileName, bool characterSelected) override
    {
        // The suffix makes the flag visible, so the expected lists can tell a check with a
        // character from one without.
        events.push_back("check " + fileName + (characterSelected ? " onto a character" : ""));
        // The words are looked for in the full path, so the directory must not contain them
        // either.
        if (fileName.find("damaged") != std::string::npos)
            throw QXException(fileName + " is damaged.");
        // A warning does not stop the check; the file still counts as passed and can be read.
        if (fileName.find("cut") != std::string::npos)
            addImportWarning({fileName, 3, "cut short"});
    }
    void loadCharacterFile(const std::string& fileName) override { events.push_back("character " + fileName); }
    void loadMotionFile(const std::string& fileName) override { events.push_back("motion " + fileName); }
};

// The files one import reads together are all checked before it changes
// anything, the later ones as read onto the character the first builds; an
// import of a file that passed checks nothing again, and the warnings of
// every file stay until the next check.
TEST(FileIOInterfaceTest, FilesImportedTogetherAreCheckedBeforeAnyIsRead)
{
    TempDir dir;
    const std::string skeleton = (dir / "walk.asf").string();
    const std::string motion = (dir / "walk_cut.amc").string();
    const std::string damaged = (dir / "walk_damaged.amc").string();
    const std::string other = (dir / "run.amc").string();
    // CheckedIO goes by the paths alone, so the same text does for all the files.
    for (const std::string& path : {skeleton, motion, damaged, other})
        TempDir::writeFile(path, "text\n");
    QXData::CharacterData character;
    ImportRequest request;
    request.target = &character;

    CheckedIO refused;
    // The flag false says that no character is selected yet, so the skeleton is checked without
    // one. The second file is checked as if the skeleton had already built it, and there the check
    // throws. The list of events then holds two checks and no read.
    EXPECT_THROW(refused.checkImportFiles({skeleton, damaged}, false), QXException);
    EXPECT_EQ((std::vector<std::string>{"check " + skeleton, "check " + damaged + " onto a character"}),
              refused.events);
    EXPECT_TRUE(refused.getImportWarnings().empty());

    CheckedIO io;
    io.checkImportFiles({skeleton, motion}, false);
    EXPECT_EQ((std::vector<ImportWarning>{{motion, 3, "cut short"}}), io.getImportWarnings());
    // Both files passed the joint check, so the two imports add reads and no further checks to the
    // list.
    io.importCharacter(skeleton, request);
    io.importMotion(motion, request);
    EXPECT_EQ((std::vector<std::string>{"check " + skeleton, "check " + motion + " onto a character",
                                        "character " + skeleton, "motion " + motion}),
              io.events);
    EXPECT_EQ((std::vector<ImportWarning>{{motion, 3, "cut short"}}), io.getImportWarnings());
    // A file not among them is checked on its own, and its warnings replace
    // the others'.
    io.events.clear();
    // This path was not in the joint check, so its own check comes directly before its read. It
    // causes no warning, and the one about the cut motion file is gone afterwards.
    io.importMotion(other, request);
    EXPECT_EQ((std::vector<std::string>{"check " + other + " onto a character", "motion " + other}), io.events);
    EXPECT_TRUE(io.getImportWarnings().empty());
}

} // namespace
