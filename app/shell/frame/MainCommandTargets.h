#pragma once

#include "platform/ui/commands/CommandTarget.h"

#include <functional>

class RenderView;
namespace platform::ui {
class Document;
}

// The stops of the main window's command route around the frame's own map:
// the viewport view before it, the document and the application after it.
// Each asks for its object at every call, since the view and the document
// come and go.

// The viewport view's commands and their check marks: what the command
// table's rows bind the view to (`MainCommandRow::viewRun`).
class RenderViewCommandTarget : public platform::ui::CommandTarget {
public:
    explicit RenderViewCommandTarget(std::function<RenderView*()> view) : m_view(std::move(view)) {}

    bool onCommand(int id) override;
    bool onUpdateCommand(int id, platform::ui::CommandUpdate& update) override;
    bool hasCommand(int id) const override;

private:
    std::function<RenderView*()> m_view;
};

// The framework's document commands: Save and Save As.
class DocumentCommandTarget : public platform::ui::CommandTarget {
public:
    explicit DocumentCommandTarget(std::function<platform::ui::Document*()> document)
        : m_document(std::move(document))
    {
    }

    bool onCommand(int id) override;
    bool onUpdateCommand(int, platform::ui::CommandUpdate&) override { return false; }
    bool hasCommand(int id) const override;

private:
    std::function<platform::ui::Document*()> m_document;
};

// The application object's commands, handed to its command sink.
class ApplicationCommandTarget : public platform::ui::CommandTarget {
public:
    explicit ApplicationCommandTarget(std::function<std::function<void(int)>()> sink) : m_sink(std::move(sink)) {}

    bool onCommand(int id) override;
    bool onUpdateCommand(int, platform::ui::CommandUpdate&) override { return false; }
    bool hasCommand(int id) const override;

private:
    std::function<std::function<void(int)>()> m_sink;
};
