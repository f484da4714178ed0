/*
 * Checks that the adapter leaves the caller's values alone when its function returns null or is
 * itself empty.
 */
#include "app/views/panels/notes/OrvSSceneNotesEngine.h"

#include <gtest/gtest.h>

TEST(OrvSSceneNotesEngineTest, WithoutAnEngineNothingIsReadOrWrittenAndTheEngineIsAskedEachTime)
{
    int asked = 0;
    OrvSSceneNotesEngine notes([&asked]() -> OrvSEngine* {
        ++asked;
        return nullptr;
    });
    bool shown = true;
    std::string text = "kept";
    notes.getSceneNotes(shown, text);
    EXPECT_TRUE(shown);
    EXPECT_EQ("kept", text);
    notes.setSceneNotes(false, "lost");
    // One lookup for the read and one for the write: even a null result is not remembered.
    EXPECT_EQ(2, asked);

    OrvSSceneNotesEngine none{std::function<OrvSEngine*()>()};
    none.getSceneNotes(shown, text);
    none.setSceneNotes(true, "x");
    EXPECT_EQ("kept", text);
}
