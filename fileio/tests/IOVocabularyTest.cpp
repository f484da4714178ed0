/*
 * Compares the fixed word lists behind the options entry by entry, then looks for the reference
 * character that belongs to a file, using real files in temporary folders.
 */
#include "fileio/IOVocabulary.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// Copies a list into strings, so that gtest compares and prints the lists in one form whatever
// container or element type they use.
template <typename Table>
Texts texts(const Table& table)
{
    return Texts(table.begin(), table.end());
}

// The lists are what the option dialogs show, in the order whose index the
// option records store.
TEST(IOVocabularyTest, DialogListsInTheirStoredOrder)
{
    EXPECT_EQ(Texts({"Metres", "Centimetres", "Millimetres", "Inches", "Feet"}), texts(IOVocabulary::kLengthUnits));
    EXPECT_EQ(Texts({"Degrees", "Radians", "Revolutions"}), texts(IOVocabulary::kAngleUnits));
    EXPECT_EQ(Texts({"Fast", "Medium", "Accurate"}), texts(IOVocabulary::kAccuracies));
    EXPECT_EQ(Texts({"Y-Axis Up", "Z-Axis Up"}), texts(IOVocabulary::kUpAxes));
    EXPECT_EQ(Texts({"LightWave", "MotionBuilder", "Maya", "3ds max", "SOFTIMAGE| XSI"}),
              texts(IOVocabulary::kProfileApplications));
}

TEST(IOVocabularyTest, TheReferenceCharacterIsFoundBesideTheFileWhateverItsCase)
{
    TempDir folder;
    const std::string walk = (folder / "walk.kpc").string();
    TempDir::writeFile(walk, "<Character/>");
    // Absent: nothing is taken.
    EXPECT_EQ("", IOVocabulary::findReferenceCharacterFile(walk));

    TempDir::writeFile(folder / "walk_ref.kpc", "<Character/>");
    EXPECT_EQ((folder / "walk_ref.kpc").string(), IOVocabulary::findReferenceCharacterFile(walk));
    // A wildcard in the name matches nothing but itself.
    TempDir::writeFile(folder / "takeA_ref.kpc", "<Character/>");
    // No take?.kpc is written. Read as a pattern, take?_ref.kpc would match takeA_ref.kpc, which
    // lies in the folder.
    EXPECT_EQ("", IOVocabulary::findReferenceCharacterFile((folder / "take?.kpc").string()));

    TempDir other;
    TempDir::writeFile(other / "Run_REF.Kpc", "<Character/>");
    // Asked for run.kpc, the search accepts Run_REF.Kpc and returns the path as it is spelled on
    // disk, not as run_ref.kpc.
    EXPECT_EQ((other / "Run_REF.Kpc").string(), IOVocabulary::findReferenceCharacterFile((other / "run.kpc").string()));
    EXPECT_EQ("", IOVocabulary::findReferenceCharacterFile((other / "walk.kpc").string()));
}

} // namespace
