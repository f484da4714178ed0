/*
 * Checks the rig editor from the outside, once as a drawn picture and once through live widgets in
 * a form. The first test renders the dialog, compares its size and background pixels with the
 * dialog template and saves the picture. The second clicks, types and moves the focus, then reads
 * both the editor's state and the character's rig nodes to see that the input arrived.
 */
#include "app/views/panels/rig/tests/RigEditorTestSupport.h"

#include "app/controls/PanelLook.h"
#include "platform/ui/Color.h"
#include "platform/ui/dialogs/DialogTemplate.h"
#include "platform/ui/editing/EditField.h"
#include "platform/ui/Font.h"
#include "platform/ui/Form.h"
#include "platform/ui/lists/OwnerDrawListBox.h"
#include "platform/ui/PngFile.h"
#include "platform/ui/tests/support/Simulate.h"
#include "tests/support/ScreenshotFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class RigEditorRenderTest : public rigeditortest::RigEditorTest {};

TEST_F(RigEditorRenderTest, TheEditorIsDrawnWithItsControlsWhereTheTemplatePlacesThem)
{
    RigEditor& shown = editorFor(hero());
    shown.selectRows(RigEditor::kGroupListId, {1});
    const platform::ui::Image picture = shown.render();
    const platform::ui::DialogTemplate& layout = shown.dialog().dialogTemplate();
    // The template measures in its own units, so its size goes through toPixels before it is
    // compared. The picture may be larger than the client area but not smaller.
    const platform::ui::PixelBounds client = platform::ui::toPixels({0, 0, layout.width, layout.height});
    EXPECT_GE(picture.width(), client.width);
    EXPECT_GE(picture.height(), client.height);
    // The lists sit on the pane colour where the template puts them; the
    // mass object list's last rows are empty.
    for (int id : {RigEditor::kMassObjectListId, RigEditor::kConnectionListId}) {
        for (const platform::ui::DialogControlTemplate& control : layout.controls) {
            if (control.id != id)
                continue;
            const platform::ui::PixelBounds bounds = platform::ui::toPixels(control.bounds);
            // The sample lies in the middle column, 6 pixels above the lower edge: a list at top
            // 10 with height 100 is read at y 104, below its few rows.
            EXPECT_EQ(toUiColor(PanelLook::kBackground),
                      picture.pixel(bounds.left + bounds.width / 2, bounds.top + bounds.height - 6))
                << id;
        }
    }
    const std::filesystem::path folder = KESTROVA_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "rig-editor.png";
    platform::ui::savePngFile(picture, file);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(std::vector<std::string>{}, shown.dialog().unreadableTexts());
}

TEST_F(RigEditorRenderTest, WhatAPersonDoesInTheWindowReachesTheEditor)
{
    platform::ui::Form form("pane");
    form.setClientSize(500, 460);
    QXData::CharacterData& character = hero();
    RigEditor& shown = editorFor(character, &form);
    form.show();
    ASSERT_TRUE(shown.isInitialised());
    // The cast gives null for a missing control as well as for one of another class, so the
    // assertions below must come before the first use.
    auto* connections =
        dynamic_cast<platform::ui::OwnerDrawListBox*>(shown.dialog().shownControl(RigEditor::kConnectionListId));
    auto* massObjects =
        dynamic_cast<platform::ui::OwnerDrawListBox*>(shown.dialog().shownControl(RigEditor::kMassObjectListId));
    ASSERT_NE(nullptr, connections);
    ASSERT_NE(nullptr, massObjects);
    EXPECT_EQ(5, connections->count());
    EXPECT_TRUE(massObjects->enabled());

    // A click on the third row (Spine) selects the body part it drives.
    const int rowHeight = platform::ui::Font(PanelLook::kTypeface, PanelLook::kTextPoints).textExtent("Aj").height + 1;
    // The click aims at the middle of row 2, counted from 0: with a row height of 16 it lands at y
    // 41, and that row covers 32 to 47.
    platform::ui::clickMouse(*connections, 20, rowHeight * 2 + rowHeight / 2 + 1);
    EXPECT_EQ((std::vector<int>{2}), shown.list(RigEditor::kConnectionListId).selectedRows());
    EXPECT_EQ((std::vector<int>{1}), shown.list(RigEditor::kMassObjectListId).selectedRows());
    EXPECT_TRUE(massObjects->isItemSelected(1));

    // A changed strength is applied when the focus leaves its edit.
    // The strength edits are on the other tab.
    shown.selectTab(RigEditorTabs::Tab::Strengths);
    // Run's Hips must hold translation before the group is selected, since the hold mode decides
    // which strengths the edits show.
    node(character, "Run", "Hips")->setHoldMode(QXData::RigNode::TranslationHold);
    shown.selectRows(RigEditor::kGroupListId, {1});
    auto* positionX = dynamic_cast<platform::ui::EditField*>(shown.dialog().shownControl(RigEditor::kPositionXId));
    auto* positionY = dynamic_cast<platform::ui::EditField*>(shown.dialog().shownControl(RigEditor::kPositionYId));
    ASSERT_NE(nullptr, positionX);
    ASSERT_NE(nullptr, positionY);
    ASSERT_TRUE(positionX->enabled());
    positionX->setFocus();
    ASSERT_TRUE(waitFor([&] { return positionX->hasFocus(); }));
    ASSERT_EQ("4.0", positionX->text());
    // With the whole text selected, the typed 9 replaces 4.0 instead of being added to it.
    positionX->selectAll();
    platform::ui::typeCharacters(*positionX, "9");
    // No Enter is sent, so leaving the edit is what applies the value.
    positionY->setFocus();
    ASSERT_TRUE(waitFor([&] { return positionY->hasFocus(); }));
    EXPECT_FLOAT_EQ(9.0f, node(character, "Run", "Hips")->getPositionStrength()[0]);
    EXPECT_FLOAT_EQ(4.0f, node(character, "Run", "Hips")->getPositionStrength()[1]);
    EXPECT_EQ("9.0", shown.strengthText(RigEditor::kPositionXId));
    EXPECT_EQ(RigEditor::kPositionYId, shown.focusedControlId());
}

} // namespace
