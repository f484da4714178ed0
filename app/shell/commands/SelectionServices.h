#pragma once

// The calls on the current mode's selection tool, the engine's selection and
// the edited pair's active member that the main frame and every family of
// its commands may make alike, declared once: MainFrameServices and
// CommandServices both extend it. Without a mode or an engine they do
// nothing.
class SelectionServices {
public:
    virtual ~SelectionServices() = default;

    virtual void selectSelectionTool() = 0;
    virtual void deselectAll() = 0;
    // Makes pair member 0 or 1 the active one; select: it becomes the
    // selection too.
    virtual void setActiveEditCharacter(int member, bool select) = 0;
};
