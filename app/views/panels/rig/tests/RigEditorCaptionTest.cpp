/*
 * Checks that the editor's caption adds a dash and the character's name only when the editing flag
 * is off and the name is not empty.
 */
#include "app/views/panels/rig/RigEditorCaption.h"

#include <gtest/gtest.h>

namespace {

TEST(RigEditorCaptionTest, NamesTheCharacterOnlyOutsideCharacterEditing)
{
    struct {
        bool editing;
        const char* name;
        const char* caption;
    } const cases[] = {
        {false, "Hero", "Motion Transfer Editor - Hero"},
        {true, "Hero", "Motion Transfer Editor"},
        {false, "", "Motion Transfer Editor"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RigEditorCaption::text(c.editing, c.name), c.caption);
}

} // namespace
