#pragma once

#include "app/propgrid/GridMessages.h"
#include "app/propgrid/JOZCategoryItem.h"
#include "app/propgrid/JOZPropertiesCtrl.h"
#include "app/propgrid/JOZPropertyFeel.h"
#include "app/propgrid/JOZPropertyItem.h"
#include "app/propgrid/JOZPropertyValue.h"
#include "platform/ui/ChildWindow.h"
#include "platform/ui/Form.h"
#include "platform/ui/editing/LineEdit.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <memory>
#include <functional>
#include <string>
#include <vector>

// A grid that writes down, in order, the change and focus-loss messages it
// gets with their parameters, and whether they came while the test was
// acting (sent) or only once the event loop ran (posted).
class MessageLogGrid : public JOZPropertiesCtrl {
public:
    MessageLogGrid()
    {
        const GridMessages& messages = GridMessages::get();
        onMessage(messages.propertyChanged, [this](platform::ui::MessageWord w, platform::ui::MessageWord l) {
            log.push_back("changed " + std::to_string(w.toNumber()) + " " + std::to_string(l.toNumber()) + " " +
                          phase());
            onPropertyChanged(static_cast<std::uint32_t>(w.toNumber()));
            if (owner)
                owner(static_cast<std::uint32_t>(w.toNumber()));
            return platform::ui::MessageWord();
        });
        onMessage(messages.inPlaceLooseFocus, [this](platform::ui::MessageWord w, platform::ui::MessageWord) {
            auto* to = w.toPointer<platform::ui::Widget>();
            const bool inGrid = to && getWindow() && (to == getWindow() || to->isChildOf(*getWindow()));
            log.push_back(std::string("loose ") + (to ? (inGrid ? "grid" : "outside") : "none") + " " + phase());
            // As the grid does: editing goes on while the focus stays in it.
            if (!inGrid) {
                setFocusWithin(false);
                hideEditor();
            }
            return platform::ui::MessageWord();
        });
        onMessage(messages.inPlaceShow, [this](platform::ui::MessageWord w, platform::ui::MessageWord l) {
            auto* editor = w.toPointer<platform::ui::Widget>();
            shownEditors.push_back(editor);
            shownWhileHidden.push_back(editor && !editor->visible());
            showParameters.push_back(l.toNumber());
            if (getSelectedItem())
                onInPlaceShow(editor, getSelectedItem()->getID());
            return platform::ui::MessageWord();
        });
    }
    std::string phase() const { return acting ? "sent" : "posted"; }

    bool acting = false;
    // The grid's owner hearing of the change, as the property editor does.
    std::function<void(std::uint32_t)> owner;
    std::vector<std::string> log;
    std::vector<platform::ui::Widget*> shownEditors;
    std::vector<bool> shownWhileHidden;
    std::vector<long long> showParameters;
};

// An active form holding a grid window and, outside the grid, a line edit
// the focus can leave for.
class EditorGridTest : public UiTest {
protected:
    static constexpr int kEditorFormSize = 500;
    static constexpr int kEditorGridWidth = 400;
    static constexpr int kEditorGridHeight = 300;

    void SetUp() override
    {
        UiTest::SetUp();
        form = std::make_unique<platform::ui::Form>("Editors");
        form->setBounds(0, 0, kEditorFormSize, kEditorFormSize);
        form->show();
        grid = std::make_unique<MessageLogGrid>();
        window = &grid->create(*form);
        window->setBounds(0, 0, kEditorGridWidth, kEditorGridHeight);
        grid->onSize(kEditorGridWidth, kEditorGridHeight);
        grid->onSize(kEditorGridWidth, kEditorGridHeight);
        outside = std::make_unique<platform::ui::LineEdit>(*form);
        outside->setBounds(0, kEditorGridHeight + 20, 100, 24);
        category = grid->addCategory(1, "Editors", JOZCategoryItem::kNoImage);
        form->activate();
        app().processEvents();
    }
    void TearDown() override
    {
        grid.reset();
        outside.reset();
        form.reset();
        UiTest::TearDown();
    }

    // A row of the keyword's feel, bound to the variable.
    JOZPropertyItem* addRow(std::uint32_t id, const std::string& name, const std::string& keyword, int typeCode,
                            PropertyStorage storage)
    {
        JOZPropertyItem* row = category->addPropertyItem(id, name, typeCode, storage);
        row->setFeel(grid->findFeel(keyword));
        return row;
    }
    // Selects the row and gives its editor the focus; the editor shown.
    platform::ui::Widget* openEditor(JOZPropertyItem* row)
    {
        window->setFocus();
        app().processEvents();
        grid->setSelectedItem(row);
        platform::ui::Widget* editor = grid->getEditor();
        if (editor) {
            editor->setFocus();
            app().processEvents();
        }
        grid->log.clear();
        return editor;
    }
    // Runs the action as the test's own, then lets the event loop deliver
    // what was posted meanwhile.
    template <class Action>
    void act(Action action)
    {
        grid->acting = true;
        action();
        grid->acting = false;
        app().processEvents();
    }

    std::unique_ptr<platform::ui::Form> form;
    std::unique_ptr<MessageLogGrid> grid;
    platform::ui::ChildWindow* window = nullptr;
    std::unique_ptr<platform::ui::LineEdit> outside;
    JOZCategoryItem* category = nullptr;
};
