#pragma once

#include "tools/ToolNumbers.h"

#include <array>
#include <memory>

class Renderer;
class Tool;

// The viewport input's tools by number, and which one is current. Each
// frame draws the current tool on the renderer's thread.
class ToolList {
public:
    explicit ToolList(Renderer& renderer);
    ~ToolList();
    ToolList(const ToolList&) = delete;
    ToolList& operator=(const ToolList&) = delete;

    // Puts the tool at its number. Throws std::invalid_argument for a null
    // tool, a number outside the list or a number that already has a tool.
    void addTool(int number, std::unique_ptr<Tool> tool);
    // Puts the tool at its number in place of the one there, which it
    // answers (null for none). Throws std::invalid_argument for a null tool,
    // a number outside the list or the current tool's number.
    std::unique_ptr<Tool> replaceTool(int number, std::unique_ptr<Tool> tool);
    // Null when the number has no tool.
    Tool* getTool(int number) const;

    // Tool n becomes current and is activated; the tool it replaces is
    // suspended (the replacement is temporary) or deactivated. A number
    // without a tool, or the current one, changes nothing. Only the switch
    // holds the renderer lock: activating a tool may take the engine lock,
    // which comes before it.
    void setCurrent(int n, bool suspend);
    Tool* getCurrent() const { return m_current; }
    int getCurrentIndex() const { return m_currentIndex; }

private:
    Renderer& m_renderer;
    int m_currentIndex = ToolNumbers::kNone;
    std::array<std::unique_ptr<Tool>, ToolNumbers::kCount> m_tools;
    Tool* m_current = nullptr;
};
