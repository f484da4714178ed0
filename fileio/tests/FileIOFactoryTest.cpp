/*
 * Exercises the factory of file formats together with QXFileIO's registration and copying: objects
 * made from a key, from an XML element and from a source object. Two counting test kinds serve
 * most of the tests, and the last test runs the program's own registration. Factory and catalog
 * are shared by the whole process and refuse a key they already have. The test kinds are therefore
 * entered once, and the last test allows for the program's formats being there already.
 */
#include "fileio/FileFormatCatalog.h"
#include "fileio/FileIORegistration.h"
#include "fileio/QXFileIO.h"
#include "fileio/formats/QXCIO.h"

#include "base/core/containers/ClassFactory.h"
#include "base/core/errors/DuplicateNameException.h"
#include "base/core/errors/QXException.h"
#include "base/core/errors/UnregisteredTypeException.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"
#include "physics/joints/tests/JointTestSupport.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/SceneData.h"
#include "scene/nodes/tree/ProgressClient.h"
#include "tests/support/ThrownMessage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Two test format kinds; each counts the objects of its kind alive.
template <int Tag>
class CountedFormat : public QXFileIO {
public:
    // A static member of a template exists once for each Tag, so the two kinds are counted apart.
    static inline int alive = 0;
    // The key serves for registration and as the element's tag. Every Tag but 0 gives TESTTWO, so
    // a third kind would clash with the second at registration.
    static std::string key() { return Tag == 0 ? "TESTONE" : "TESTTWO"; }

    CountedFormat() { ++alive; }
    // The base must be named here, or it would be default-constructed and the copy would lose the
    // options and the import request. The count goes up as well, because the destructor takes one
    // off for copies too.
    CountedFormat(const CountedFormat& other) : QXFileIO(other) { ++alive; }
    ~CountedFormat() override { --alive; }

    void loadCharacterFile(const std::string&) override {}
    void loadMotionFile(const std::string&) override {}
    void exportFile(const std::string&) override {}
    int getContentKind() const override { return kMotionContent; }
    void saveToXML(AdvXMLParser::Element& parent) const override { saveOptions(parent.addElement(key())); }
    void loadFromXML(AdvXMLParser::Element& element) override { loadFromElement(element); }
};
using FirstKind = CountedFormat<0>;
using SecondKind = CountedFormat<1>;

// The static is initialized on the first call only, so later calls register nothing; a second
// registration of either key would throw.
void registerFactoryKindsOnce()
{
    static const bool kDone = [] {
        QXFileIO::registerFormat<FirstKind>({.key = FirstKind::key()});
        QXFileIO::registerFormat<SecondKind>({.key = SecondKind::key()});
        return true;
    }();
    (void)kDone;
}

ClassFactory<FileIOInterface>& formats()
{
    return ClassFactory<FileIOInterface>::getInstance();
}

// isYUp is the same in each of these records, so the frame offset is what tells two of them apart.
IOOptions optionsWithOffset(int offset)
{
    IOOptions options;
    options.frameOffset = offset;
    options.isYUp = false;
    return options;
}

// The copy test needs only the address of a progress client, so the calls do nothing.
class NullProgress : public ProgressClient {
public:
    void setText(const std::string&) override {}
    void step() override {}
    void setRange(int, int) override {}
    void setPosition(int) override {}
    void advance(int, const std::string&) override {}
};

class FileIOFactoryTest : public ::testing::Test {
protected:
    // GoogleTest calls this before the suite's first test and again when the run is repeated in
    // one process, so the helpers have to bear a second call.
    static void SetUpTestSuite()
    {
        jointtest::registerOnce();
        registerFactoryKindsOnce();
    }
};

TEST_F(FileIOFactoryTest, KeysMakeFreshObjectsOfTheirClassAndAreComparedExactly)
{
    // Without a source object the new format starts with default options, which is checked below.
    std::unique_ptr<FileIOInterface> first = formats().create(FirstKind::key(), nullptr, true);
    std::unique_ptr<FileIOInterface> second = formats().create(SecondKind::key(), nullptr, true);
    EXPECT_NE(nullptr, dynamic_cast<FirstKind*>(first.get()));
    EXPECT_NE(nullptr, dynamic_cast<SecondKind*>(second.get()));
    EXPECT_EQ(IOOptions(), first->getImportOptions());
    ASSERT_NE(nullptr, formats().findClassName(FirstKind::key()));

    // Neither case nor a trailing space is evened out: each of these differs from TESTONE and is
    // refused.
    for (const std::string key : {"testone", "Testone", "TESTONE ", "NOSUCHKEY", ""}) {
        SCOPED_TRACE(key);
        EXPECT_THROW(formats().create(key, nullptr, true), UnregisteredTypeException);
    }
    // A taken key is refused whatever class is offered for it.
    EXPECT_THROW(QXFileIO::registerFormat<SecondKind>({.key = FirstKind::key()}), DuplicateNameException);
}

TEST_F(FileIOFactoryTest, TheSceneDocumentMakesItsFormatObjectsThroughTheFactory)
{
    QXData::SceneData scene;
    FileIOInterface* io = scene.getFileIOOptions(SecondKind::key());
    EXPECT_NE(nullptr, dynamic_cast<SecondKind*>(io));
    // The second request returns the same object, so the scene keeps what it made and changes to
    // its options last between calls.
    EXPECT_EQ(io, scene.getFileIOOptions(SecondKind::key()));
    EXPECT_THROW(scene.getFileIOOptions("testtwo"), UnregisteredTypeException);
}

TEST_F(FileIOFactoryTest, AnElementMakesTheObjectOfItsTagWithTheOptionsItHolds)
{
    struct Case {
        const char* what;
        int children;
        IOOptions expectedImport;
        IOOptions expectedExport;
    };
    // The first options child is the import record and the second the export record. With a single
    // child of offset 3 both records take its values.
    const Case cases[] = {
        {"two children", 2, optionsWithOffset(3), optionsWithOffset(7)},
        {"one child", 1, optionsWithOffset(3), optionsWithOffset(3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AdvXMLParser::Document document("IOSessions");
        // The element's tag is the registered key; the factory picks the class by it.
        AdvXMLParser::Element& element = document.getRootElement().addElement(FirstKind::key());
        optionsWithOffset(3).saveToXML(element);
        if (c.children == 2)
            optionsWithOffset(7).saveToXML(element);

        std::unique_ptr<FileIOInterface> io = formats().createFromElement(element);

        ASSERT_NE(nullptr, dynamic_cast<FirstKind*>(io.get()));
        EXPECT_EQ(c.expectedImport, io->getImportOptions());
        EXPECT_EQ(c.expectedExport, io->getExportOptions());
    }
    AdvXMLParser::Document unknown("IOSessions");
    // Tags are compared as exactly as keys, so the lower-case tag finds no class.
    EXPECT_THROW(formats().createFromElement(unknown.getRootElement().addElement("testone")),
                 UnregisteredTypeException);
}

TEST_F(FileIOFactoryTest, ASourceOfAnotherClassIsRefusedAndNoObjectIsLeft)
{
    const FirstKind source;
    // Both counts are taken with the source alive. Equal counts after the exception mean that an
    // object made on the way has been destroyed again.
    const int firstAlive = FirstKind::alive;
    const int secondAlive = SecondKind::alive;

    EXPECT_EQ("Incorrect source type for cloning QXFileIO",
              testsupport::messageOf<QXException>([&] { formats().create(SecondKind::key(), &source, true); }));

    EXPECT_EQ(firstAlive, FirstKind::alive);
    EXPECT_EQ(secondAlive, SecondKind::alive);
}

TEST_F(FileIOFactoryTest, ACopySharesWhatItIsLentAndOwnsItsOptionsAndStore)
{
    // The character, the buffer, the cursor and the progress client are only lent to the formats.
    // They are declared before source and the copy, and so outlive both.
    QXData::CharacterData hero;
    FrameBuffer buffer;
    FrameBufferIterator cursor(&buffer);
    NullProgress progress;
    FirstKind source;
    source.setImportRequest({.target = &hero, .cursor = &cursor});
    source.setProgressClient(&progress);
    source.setImportOptions(optionsWithOffset(4));
    // Gives the store its one frame, which the copy has to bring along.
    source.getMotionStore().initFromCharacter(hero);

    std::unique_ptr<FileIOInterface> made = formats().create(FirstKind::key(), &source, true);
    // made keeps the ownership; copy is only a view of the same object as its own class.
    auto* copy = dynamic_cast<FirstKind*>(made.get());

    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(&hero, copy->getImportRequest().target);
    EXPECT_EQ(&hero, copy->getCharacter());
    EXPECT_EQ(&cursor, copy->getImportRequest().cursor);
    EXPECT_EQ(&progress, copy->getProgressClient());
    EXPECT_EQ(optionsWithOffset(4), copy->getImportOptions());
    // A store of its own at another address, but with the same content: the one frame has been
    // copied.
    EXPECT_NE(&source.getMotionStore(), &copy->getMotionStore());
    EXPECT_EQ(1, copy->getMotionStore().getNumFrames());
    // The copy's own records and store change without the source's.
    copy->getImportOptions().frameOffset = 9;
    // The copy's store grows while the source's stays at one frame; a shared store would show the
    // new frame in both.
    copy->getMotionStore().appendFrame();
    EXPECT_EQ(4, source.getImportOptions().frameOffset);
    EXPECT_EQ(1, source.getMotionStore().getNumFrames());
}

TEST_F(FileIOFactoryTest, TheRegistrationRoutineRunsOncePerProcess)
{
    try {
        // The routine throws when its classes are registered already, so this test works whether
        // or not another test ran it earlier.
        registerFileIOClasses();
    } catch (const QXException&) {
        // Another test of this process registered them first.
    }
    // Taken after the first registration, to be compared with the keys after the refused second
    // one.
    const std::vector<std::string> registered = formats().getKeys();
    // Each key makes its own format, which names its element after the key.
    for (const std::string key : {"BVH", "CSM", "FBX", "XSI", "OBJ"}) {
        std::unique_ptr<FileIOInterface> made = formats().create(key, nullptr, true);
        ASSERT_NE(nullptr, made) << key;
        AdvXMLParser::Document document("Formats");
        // The root is new and empty, so an element found under the key can only come from
        // saveToXML.
        AdvXMLParser::Element& parent = document.getRootElement();
        made->saveToXML(parent);
        EXPECT_FALSE(AdvXMLParser::XMLNode::isNull(parent.getElement(key))) << key;
    }
    // Stored characters keep no options in the scene.
    std::unique_ptr<FileIOInterface> characters = formats().create("KPC", nullptr, true);
    ASSERT_NE(nullptr, dynamic_cast<QXCIO*>(characters.get()));
    EXPECT_EQ(FileIOInterface::kCharacterContent, characters->getContentKind());
    // Batch Mode offers the four formats of an unattended export.
    const FileFormatCatalog& catalog = FileFormatCatalog::getInstance();
    EXPECT_EQ((std::vector<std::string>{"ASF/AMC", "BVH", "CSM", "FBX"}), catalog.batchEntries());
    // The batch name covers a pair of formats but leads to the single key ASF.
    EXPECT_EQ("ASF", catalog.keyOfBatchEntry("ASF/AMC"));
    // By now the classes are registered on either path through the try block above, so this call
    // must be refused and leave the list of keys as it was.
    EXPECT_THROW(registerFileIOClasses(), QXException);
    EXPECT_EQ(registered, formats().getKeys());
}

} // namespace
