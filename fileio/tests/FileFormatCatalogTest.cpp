/*
 * Checks how FileFormatCatalog turns format descriptions into dialog filters, export entries and
 * the Batch Mode list, and how it finds, refuses and removes formats by key and by class. The
 * tests work on catalogs of their own, mostly a new copy of the same four formats, so they can add
 * and remove entries without touching each other or the shared instance.
 */
#include "fileio/FileFormatCatalog.h"

#include "base/core/errors/DuplicateNameException.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

namespace {

using Road = FileFormatDescription::ImportRoad;

// Four formats entered out of their dialog order: each dialog lists its
// entries by place, the same place in the order of entry.
FileFormatCatalog catalogOfFour()
{
    FileFormatCatalog catalog;
    // Entered first but without a place, so it comes after the placed formats in both dialogs.
    catalog.add({.key = "LAST", .extensions = {"lst"}, .importRoad = Road::kWithOptions,
                 .importFilterPair = "L|*.lst|", .animationFile = true,
                 .exportEntries = {{"L|*.lst|", std::nullopt}}});
    // One format with two export entries: both stand at its single export place, in the order
    // given, and differ in their file version.
    catalog.add({.key = "TWO", .extensions = {"two", "tw2"}, .importRoad = Road::kWithOptions,
                 .importFilterPair = "T|*.two;*.tw2|", .importPlace = 2, .animationFile = true,
                 .offeredInCharacterDocument = true, .exportEntries = {{"T1|*.two|", 1}, {"T2|*.two|", 2}},
                 .exportPlace = 1});
    // Shares import place 1 with ONE and is entered before it, so N is listed before O. It has no
    // export entries and drops out of the import list when a character is selected.
    catalog.add({.key = "NEW", .extensions = {"new"}, .importRoad = Road::kWithoutOptions,
                 .importFilterPair = "N|*.new|", .importPlace = 1, .offeredWithSelection = false});
    // Not marked as an animation file, so *.one is missing from the combined animation entry
    // although the format has its own.
    catalog.add({.key = "ONE", .extensions = {"one"}, .importRoad = Road::kWithOptions,
                 .importFilterPair = "O|*.one|", .importPlace = 1, .offeredInCharacterDocument = true,
                 .exportEntries = {{"O|*.one|", std::nullopt}}, .exportPlace = 1});
    return catalog;
}

TEST(FileFormatCatalogTest, TheImportFiltersListTheAnimationFilesAndThenEachEntryByPlace)
{
    const FileFormatCatalog catalog = catalogOfFour();
    // The combined entry follows the order of entry, not the places: LAST's *.lst stands before
    // TWO's extensions, while its own entry comes last.
    const std::string animation = "Animation Files (*.lst;*.two;*.tw2)|*.lst;*.two;*.tw2|";
    struct Case {
        bool characterDocument;
        bool characterSelected;
        std::string pairs;
    };
    // With neither flag all four formats are listed after the animation entry. A selected
    // character removes NEW. A character document keeps only ONE and TWO, drops the animation
    // entry and gives the same list with or without a selection.
    const Case cases[] = {
        {false, false, animation + "N|*.new|O|*.one|T|*.two;*.tw2|L|*.lst|"},
        {false, true, animation + "O|*.one|T|*.two;*.tw2|L|*.lst|"},
        {true, false, "O|*.one|T|*.two;*.tw2|"},
        {true, true, "O|*.one|T|*.two;*.tw2|"},
    };
    for (const Case& c : cases) {
        // Labels a failure with both flags as digits, such as 01 for no character document and a
        // selected character.
        SCOPED_TRACE(std::to_string(c.characterDocument) + std::to_string(c.characterSelected));
        EXPECT_EQ(c.pairs, catalog.importFilterPairs(c.characterDocument, c.characterSelected));
    }
    EXPECT_EQ("", FileFormatCatalog().importFilterPairs(false, false)) << "no animation entry without formats";
}

TEST(FileFormatCatalogTest, TheExportEntriesFollowThePlacesWithTheirVersions)
{
    const FileFormatCatalog catalog = catalogOfFour();
    std::vector<std::string> pairs;
    std::vector<std::optional<int>> versions;
    for (const FileFormatDescription::ExportEntry& entry : catalog.exportEntries()) {
        pairs.push_back(entry.filterPair);
        versions.push_back(entry.fileVersion);
    }
    // TWO and ONE share export place 1, so the order of entry puts both T entries before O; LAST
    // has no place and ends the list.
    EXPECT_EQ((std::vector<std::string>{"T1|*.two|", "T2|*.two|", "O|*.one|", "L|*.lst|"}), pairs);
    EXPECT_EQ((std::vector<std::optional<int>>{1, 2, std::nullopt, std::nullopt}), versions);
}

TEST(FileFormatCatalogTest, BatchModeListsTheFormatsWithAnEntryAndFindsTheirKeys)
{
    FileFormatCatalog catalog = catalogOfFour();
    catalog.add({.key = "PAIR", .batchEntry = "PAIR/MOTION"});
    catalog.add({.key = "SOLO", .batchEntry = "SOLO"});
    // The four formats of the base catalog have no batch entry, so only the two added ones are
    // listed.
    EXPECT_EQ((std::vector<std::string>{"PAIR/MOTION", "SOLO"}), catalog.batchEntries());
    // A name that matches no batch entry comes back unchanged: the lower-case pair is not matched
    // to PAIR, and ONE is a key without a batch entry.
    const struct {
        const char* name;
        const char* key;
    } kCases[] = {{"PAIR/MOTION", "PAIR"}, {"SOLO", "SOLO"}, {"pair/motion", "pair/motion"}, {"ONE", "ONE"}, {"", ""}};
    for (const auto& c : kCases)
        EXPECT_EQ(c.key, catalog.keyOfBatchEntry(c.name)) << c.name;
}

TEST(FileFormatCatalogTest, AKeyIsEnteredOnceAndCanBeTakenOutAgain)
{
    FileFormatCatalog catalog = catalogOfFour();
    EXPECT_THROW(catalog.add({.key = "ONE", .importFilterPair = "X|*.x|"}), DuplicateNameException);
    ASSERT_NE(nullptr, catalog.find("ONE"));
    // The refused second ONE has not replaced the filter of the first.
    EXPECT_EQ("O|*.one|", catalog.find("ONE")->importFilterPair);
    EXPECT_EQ(nullptr, catalog.find("one")) << "keys are compared exactly";
    EXPECT_TRUE(catalog.remove("ONE"));
    // The result tells whether there was anything to remove, so a repeated removal is no error.
    EXPECT_FALSE(catalog.remove("ONE"));
    EXPECT_EQ(nullptr, catalog.find("ONE"));
    // Four formats less the one removed; the refused entry has added none.
    EXPECT_EQ(3u, catalog.getFormats().size());
}

// Two classes of format, one derived from the other.
struct CatalogedFormat {
    virtual ~CatalogedFormat() = default;
};
struct DerivedFormat : CatalogedFormat {};

TEST(FileFormatCatalogTest, AFormatClassFindsItsOwnDescriptionUntilItsKeyIsTakenOut)
{
    FileFormatCatalog catalog = catalogOfFour();
    EXPECT_EQ(nullptr, catalog.findByClass(typeid(CatalogedFormat))) << "entered without its class";
    // The second argument ties the class to the key, which is what findByClass looks up.
    catalog.add({.key = "CLS", .dialogs = {.selectTake = true}}, typeid(CatalogedFormat));
    const FileFormatDescription* found = catalog.findByClass(typeid(CatalogedFormat));
    ASSERT_NE(nullptr, found);
    EXPECT_EQ("CLS", found->key);
    EXPECT_TRUE(found->dialogs.selectTake);
    EXPECT_EQ(nullptr, catalog.findByClass(typeid(DerivedFormat))) << "a derived class is a class of its own";
    // The key is taken, so the entry is refused as a whole, although the class offered with it is
    // new.
    EXPECT_THROW(catalog.add({.key = "CLS"}, typeid(DerivedFormat)), DuplicateNameException);
    EXPECT_EQ(nullptr, catalog.findByClass(typeid(DerivedFormat))) << "a refused key enters no class";
    // Removal goes by key but must also drop the class tied to it.
    EXPECT_TRUE(catalog.remove("CLS"));
    EXPECT_EQ(nullptr, catalog.findByClass(typeid(CatalogedFormat)));
}

} // namespace
