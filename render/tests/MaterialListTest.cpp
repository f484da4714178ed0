/*
 * Checks a named list of render materials from three sides: the built-in defaults, lookup by name,
 * and the XML it is saved to and read from. The helpers turn a list or a document into names or
 * text, so that lists can be compared as strings. Much rests on the modified mark: materials made
 * in code carry it, materials read without the local flag do not, and saveModifiedMaterials
 * chooses what to write by it. Some tests hold pointers across a reload, because the list has to
 * refill its materials where they lie.
 */
#include "render/materials/MaterialList.h"

#include "base/core/errors/DuplicateNameException.h"
#include "base/core/errors/NotFoundException.h"
#include "base/core/errors/QXException.h"
#include "base/core/persist/StoredNumbers.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/InvalidXMLException.h"
#include "base/core/xml/XMLFormatter.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string kData = std::string(KESTROVA_TEST_DATA_DIR) + "/materials/";

const QX::Color kDefaultColour(0.7f, 0.7f, 0.7f, 1.0f);

std::vector<std::string> names(const MaterialList& list)
{
    std::vector<std::string> result;
    for (const auto& entry : list.getMaterials())
        result.push_back(entry.first);
    return result;
}

std::string render(const AdvXMLParser::Document& document)
{
    std::string text;
    XMLFormatter formatter(text);
    document.write(formatter);
    return text;
}

// Serves as a snapshot: equal texts are taken as equal content, which is how a failed load is
// shown to have changed nothing.
std::string saved(MaterialList& list)
{
    std::string text;
    list.saveToString(text, true);
    return text;
}

// A list whose defaults count as read from the user's file: none modified.
void setCleanDefaults(MaterialList& list)
{
    // Defaults set in code are marked as modified. Reading the same names and values back from the
    // text of a second list drops the mark, so afterwards just what a test adds or changes itself
    // is modified.
    list.setDefaults();
    MaterialList source;
    source.setDefaults();
    list.loadFromString(saved(source));
}

TEST(MaterialListTest, DefaultsAreEightyMaterialsInNameOrder)
{
    MaterialList list;
    list.setDefaults();
    const std::vector<std::string> all = names(list);
    ASSERT_EQ(all.size(), 80u);
    // std::string compares by character code, so an upper-case B (66) comes before a lower-case a
    // (97).
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
    EXPECT_EQ(all.front(), "Behaviour") << "capitals sort first, byte by byte";
    EXPECT_EQ(all.back(), "yellow");
    for (const auto& [name, material] : list.getMaterials()) {
        EXPECT_TRUE(material.texture.empty()) << name;
        EXPECT_TRUE(material.isDirty()) << name;
    }
}

TEST(MaterialListTest, DefaultsComeBackInPlaceSoHeldMaterialsStayValid)
{
    MaterialList list;
    list.setDefaults();
    Material* held = &list.getMaterial("background");
    const QX::Color original = held->colour;
    // Overwritten through the held pointer, so the comparison after the second setDefaults
    // succeeds only if the value was really put back.
    held->colour = QX::Color(0.1f, 0.2f, 0.3f, 0.4f);
    Material* own = &list.addMaterial("sceneOwn", Material(0.5f, 0.5f, 0.5f, 1.0f));

    list.setDefaults();
    EXPECT_EQ(held, &list.getMaterial("background"));
    EXPECT_EQ(original, held->colour);
    EXPECT_EQ(own, &list.getMaterial("sceneOwn")) << "a material of the scene's own stays";
    EXPECT_EQ(81u, names(list).size());
}

TEST(MaterialListTest, LooksUpByNameFallingBackToDefault)
{
    MaterialList list;
    list.setDefaults();
    // The last four names miss: one is unknown, one is empty, and two differ from an existing name
    // by a capital or a trailing space.
    const struct {
        const char* name;
        QX::Color colour;
    } cases[] = {
        {"default", kDefaultColour},
        {"activeView", {1.0f, 0.0f, 0.0f, 1.0f}},
        {"TL: Selected Text", {0.0f, 0.0f, 0.0f, 1.0f}},
        {"Desired Pose", {0.435294f, 0.458824f, 0.933333f, 1.0f}},
        {"yellow", {1.0f, 1.0f, 0.0f, 1.0f}},
        {"no such material", kDefaultColour},
        {"", kDefaultColour},
        {"Yellow", kDefaultColour}, // names compare exactly
        {"selection ", kDefaultColour},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(list.getMaterial(c.name).colour, c.colour) << c.name;
        // Equal addresses show that getColour refers to the colour inside the material, not to a
        // copy. The save test further down changes "background" through it.
        EXPECT_EQ(&list.getColour(c.name), &list.getMaterial(c.name).colour) << c.name;
    }
    // A miss returns the shared default material itself, so writing to the result of a failed
    // lookup would recolour the default.
    EXPECT_EQ(&list.getMaterial("no such material"), &list.getMaterial("default"));
}

TEST(MaterialListTest, WithoutDefaultAMissingNameIsNotFound)
{
    MaterialList list;
    EXPECT_THROW(list.getMaterial("default"), NotFoundException);
    list.addMaterial("red", Material(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(list.getColour("red"), QX::Color(1.0f, 0.0f, 0.0f, 1.0f));
    try {
        // "blue" misses, then the fallback "default" misses too, and the exception names the
        // second one. A handler cannot learn the requested name from getName.
        list.getMaterial("blue");
        FAIL() << "no exception";
    } catch (const NotFoundException& e) {
        EXPECT_STREQ(e.what(), "Material with the name 'default' could not be found.");
        EXPECT_EQ(e.getName(), "default");
    }
}

TEST(MaterialListTest, RefusesADuplicateNameAndKeepsTheFirst)
{
    MaterialList list;
    list.setDefaults();
    Material& added = list.addMaterial("mine", Material(0.1f, 0.2f, 0.3f, 0.4f, true, "t.bmp"));
    EXPECT_EQ(&added, &list.getMaterial("mine"));
    EXPECT_THROW(list.addMaterial("mine", Material(1.0f, 1.0f, 1.0f, 1.0f)), DuplicateNameException);
    EXPECT_THROW(list.addMaterial("selection", Material(1.0f, 1.0f, 1.0f, 1.0f)), DuplicateNameException);
    EXPECT_EQ(list.getColour("mine"), QX::Color(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(list.getMaterial("mine").texture, "t.bmp");
    EXPECT_EQ(list.getMaterials().size(), 81u);
}

TEST(MaterialListTest, ReadsTheUserFileInPlaceWithBothColourForms)
{
    MaterialList list;
    list.setDefaults();
    // Both pointers are taken before the load and used after it, so they would dangle or show the
    // old colour if loading replaced the entry.
    Material* selection = &list.getMaterial("selection");
    QX::Color* selectionColour = &list.getColour("selection");

    ASSERT_TRUE(list.load(kData + "userMaterial.xml"));

    EXPECT_EQ(&list.getMaterial("selection"), selection) << "read in place";
    EXPECT_EQ(*selectionColour, QX::Color(0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_FALSE(selection->isDirty());
    const Material& wood = list.getMaterial("wood");
    EXPECT_EQ(wood.colour, QX::Color(0.6f, 0.4f, 0.2f, 0.5f));
    EXPECT_EQ(wood.texture, "wood.bmp");
    EXPECT_FALSE(wood.editable);
    EXPECT_FALSE(wood.isDirty());
    EXPECT_EQ(list.getMaterials().size(), 81u) << "one added, the other children skipped";
    EXPECT_EQ(list.getMaterial("Note").colour, kDefaultColour);
}

TEST(MaterialListTest, AMalformedFileIsReportedByNameAndChangesNothing)
{
    MaterialList list;
    list.setDefaults();
    const std::string before = saved(list);
    try {
        list.load(kData + "broken.xml");
        FAIL() << "no exception";
    } catch (const QXException& e) {
        EXPECT_NE(std::string(e.what()).find("broken.xml"), std::string::npos) << e.what();
    }
    EXPECT_EQ(saved(list), before);
    EXPECT_THROW(list.load(kData + "missing.xml"), QXException);
    EXPECT_EQ(saved(list), before);
}

TEST(MaterialListTest, SavesEveryMaterialAndReadsItBackByteForByte)
{
    TempDir dir;
    MaterialList list;
    list.setDefaults();
    // A bare ampersand is not legal in XML text, so it must be escaped on writing and restored on
    // reading.
    list.addMaterial("textured", Material(0.5f, 0.25f, 0.125f, 1.0f, true, "stone & moss.bmp"));
    list.getColour("background") = QX::Color(0.2f, 0.3f, 0.4f, 1.0f);
    list.save((dir / "userMaterial.xml").string());
    const std::string first = TempDir::readFile(dir / "userMaterial.xml");
    EXPECT_NE(first.find("<Materials name=\"Tavolant\""), std::string::npos);

    MaterialList again; // no defaults: everything comes from the file
    ASSERT_TRUE(again.load((dir / "userMaterial.xml").string()));
    EXPECT_EQ(names(again), names(list));
    EXPECT_EQ(again.getMaterial("textured").texture, "stone & moss.bmp");
    EXPECT_TRUE(again.getMaterial("textured").editable);
    EXPECT_FALSE(again.getMaterial("collision").editable);
    again.save((dir / "again.xml").string());
    // Writing what was read has to give the same bytes; a number that lost digits on the way would
    // show here.
    EXPECT_EQ(TempDir::readFile(dir / "again.xml"), first);
}

TEST(MaterialListTest, WritesOnlyMaterialsMarkedLocalAndReadsThemBackByteForByte)
{
    MaterialList list;
    setCleanDefaults(list);
    AdvXMLParser::Document scene("Materials");
    Material local(0.9f, 0.1f, 0.1f, 1.0f, true, "");
    // The name is the key in the list and not part of the material, so it is added to the element
    // separately. Here it comes after the values, in the second element before them, so both
    // orders are read.
    local.saveToXML(scene.getRootElement().addElement("Material"));
    scene.getRootElement().getElement("Material").addAttribute("name").setValue("scenery");
    AdvXMLParser::Element& changed = scene.getRootElement().addElement("Material");
    changed.addAttribute("name").setValue("selection");
    Material(0.0f, 1.0f, 0.0f, 1.0f, true, "").saveToXML(changed);
    StoredNumbers numbers;
    // True marks what is read as modified, which makes saveModifiedMaterials write it later.
    // "scenery" is new to the list, while "selection" overrides a default.
    list.loadMaterials(scene.getRootElement(), true, numbers);

    AdvXMLParser::Document written("Materials");
    list.saveModifiedMaterials(written.getRootElement());
    EXPECT_EQ(written.getRootElement().getAttribute("name").getValue(), "Local");
    std::vector<std::string> writtenNames;
    for (int i = 0; !AdvXMLParser::XMLNode::isNull(written.getRootElement().getElement("Material", i)); ++i)
        writtenNames.push_back(written.getRootElement().getElement("Material", i).getAttribute("name").getValue());
    // The other 79 defaults are clean and stay out.
    EXPECT_EQ(writtenNames, (std::vector<std::string>{"scenery", "selection"}));
    const std::string first = render(written);

    MaterialList reopened;
    setCleanDefaults(reopened);
    reopened.loadMaterials(written.getRootElement(), true, numbers);
    // The same StoredNumbers went through both loads, so the empty refused list covers the scene
    // and the written copy.
    EXPECT_TRUE(numbers.refused().empty());
    AdvXMLParser::Document rewritten("Materials");
    reopened.saveModifiedMaterials(rewritten.getRootElement());
    EXPECT_EQ(render(rewritten), first);
}

TEST(MaterialListTest, AMaterialReadUnmarkedIsNotWrittenAsLocal)
{
    MaterialList list;
    setCleanDefaults(list);
    // The file overrides "selection" and adds "wood", but load reads them without the mark, so
    // neither goes into the scene.
    list.load(kData + "userMaterial.xml");
    AdvXMLParser::Document written("Materials");
    list.saveModifiedMaterials(written.getRootElement());
    EXPECT_TRUE(AdvXMLParser::XMLNode::isNull(written.getRootElement().getElement("Material")));
}

TEST(MaterialListTest, ListsTheEditableNamesInOrderAfterWhatIsThere)
{
    MaterialList list;
    list.setDefaults();
    std::vector<std::string> editable{"already here"};
    list.getEditableMaterialNames(editable);
    ASSERT_EQ(editable.front(), "already here");
    // One entry from before, then the 80 defaults less the 14 fixed names listed below: 80 - 14 =
    // 66.
    EXPECT_EQ(editable.size(), 1u + 66u);
    // The first entry is left out because "already here" would break the order: the appended names
    // start with a capital, which sorts before a lower-case a.
    EXPECT_TRUE(std::is_sorted(editable.begin() + 1, editable.end()));
    for (const char* fixed : {"collision", "rpro", "sensors", "Primary Behaviour", "Secondary Behaviour", "black",
                              "blue", "brown", "cyan", "green", "magenta", "red", "white", "yellow"})
        EXPECT_EQ(std::count(editable.begin(), editable.end(), fixed), 0) << fixed;
    for (const char* open : {"default", "selection", "TL: Background", "background"})
        EXPECT_EQ(std::count(editable.begin(), editable.end(), open), 1) << open;
}

TEST(MaterialListTest, TheNewestLiveListIsCurrent)
{
    EXPECT_EQ(MaterialList::current(), nullptr);
    {
        MaterialList first;
        EXPECT_EQ(MaterialList::current(), &first);
        {
            // Held by pointer so that it can be destroyed while the later list still lives; plain
            // locals would go in reverse order.
            auto second = std::make_unique<MaterialList>();
            EXPECT_EQ(MaterialList::current(), second.get());
            MaterialList third;
            second.reset();
            EXPECT_EQ(MaterialList::current(), &third) << "an older list going keeps the newest";
        }
        // The first list is still alive, but current does not go back to it: once the newest list
        // goes, there is no current one.
        EXPECT_EQ(MaterialList::current(), nullptr);
    }
    EXPECT_EQ(MaterialList::current(), nullptr);
}

TEST(MaterialTest, EveryMadeOrCopiedMaterialStartsModified)
{
    Material plain(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_TRUE(plain.isDirty());
    EXPECT_FALSE(plain.editable);
    // Cleared so that the mark on the copy cannot have been carried over from the source.
    plain.markClean();
    const Material copy(plain);
    EXPECT_TRUE(copy.isDirty());
    EXPECT_EQ(copy.colour, plain.colour);

    AdvXMLParser::Document document("Material");
    Material(0.5f, 0.5f, 0.5f, 0.5f, true, "t").saveToXML(document.getRootElement());
    StoredNumbers numbers;
    // False reads the material as clean; the same XML read with true further down comes out
    // modified.
    const Material clean(document.getRootElement(), false, numbers);
    EXPECT_FALSE(clean.isDirty());
    EXPECT_TRUE(clean.editable);
    EXPECT_EQ(clean.texture, "t");
    EXPECT_TRUE(Material(document.getRootElement(), true, numbers).isDirty());
    EXPECT_TRUE(numbers.refused().empty());
}

} // namespace
