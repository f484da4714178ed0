#pragma once

#include "base/core/commands/ContainerObserver.h"
#include "base/expr/properties/PropertySelectionListener.h"

#include <memory>

class RigEditor;
class RigEditorPaneLinks;

namespace QXData {
class CharacterData;
class TriggeredEventInterface;
} // namespace QXData

namespace platform::ui {
class DockPane;
class Widget;
} // namespace platform::ui

// The "Motion Transfer Editor" pane: a docking pane holding the rig
// editor, which it does not own. It listens to the scene's characters and
// timeline events and to the property selection for the editor.
class RigEditorFrame : public ContainerObserver<QXData::CharacterData>,
                       public ContainerObserver<QXData::TriggeredEventInterface>,
                       public PropertySelectionListener {
public:
    static constexpr const char* kCaption = "Motion Transfer Editor";

    // Registers with the three lists at once; without links the World, the
    // current scene document and the engine are used. Links are not owned.
    explicit RigEditorFrame(RigEditor& editor, RigEditorPaneLinks* links = nullptr);
    ~RigEditorFrame() override;
    RigEditorFrame(const RigEditorFrame&) = delete;
    RigEditorFrame& operator=(const RigEditorFrame&) = delete;

    // Makes the pane and the editor's window in it; false when made already
    // or the editor's window cannot be made.
    bool create(platform::ui::Widget& parent, int controlId);
    platform::ui::DockPane* pane() const { return m_pane.get(); }
    RigEditor& editor() const { return m_editor; }
    // Gives the editor the focus while its window exists.
    void focusContent();
    // Lays the editor out for the pane's client size now.
    void followPaneSize();

    // Both containers: any change or refresh goes to the editor.
    void containerChanged(int code) override;
    void containerRefreshed() override;
    void elementRemoved(QXData::CharacterData* character) override;
    void elementRemoved(QXData::TriggeredEventInterface* event) override;
    void propertySelectionChanged(const UnsortedSet<PropertySource*>* selection) override;

private:
    RigEditor& m_editor;
    std::unique_ptr<RigEditorPaneLinks> m_ownLinks;
    RigEditorPaneLinks* m_links = nullptr;
    std::unique_ptr<platform::ui::DockPane> m_pane;
};
