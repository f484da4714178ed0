/*
 * Owns at most one tool per number and tracks which one is current. Tools enter through addTool or
 * replaceTool, and setCurrent switches among them: the old tool is suspended or deactivated first,
 * the new one activated last.
 */
#include "tools/ToolList.h"

#include "scene/nodes/renderer/RendererLock.h"
#include "tools/Tool.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace {

void checkToolPlace(int number, const std::unique_ptr<Tool>& tool)
{
    if (!tool)
        throw std::invalid_argument("no tool given for tool number " + std::to_string(number));
    if (number < 0 || number >= ToolNumbers::kCount)
        throw std::invalid_argument("tool number " + std::to_string(number) + " is outside the tool list");
}

} // namespace

ToolList::ToolList(Renderer& renderer) : m_renderer(renderer) {}

ToolList::~ToolList() = default;

void ToolList::addTool(int number, std::unique_ptr<Tool> tool)
{
    checkToolPlace(number, tool);
    if (m_tools[number])
        throw std::invalid_argument("tool number " + std::to_string(number) + " already has a tool");
    m_tools[number] = std::move(tool);
}

std::unique_ptr<Tool> ToolList::replaceTool(int number, std::unique_ptr<Tool> tool)
{
    checkToolPlace(number, tool);
    // Handing out the current tool would leave m_current pointing at a tool the list no longer
    // owns.
    if (m_tools[number] && m_tools[number].get() == m_current)
        throw std::invalid_argument("tool number " + std::to_string(number) + " is current");
    std::swap(m_tools[number], tool);
    return tool;
}

Tool* ToolList::getTool(int number) const
{
    if (number < 0 || number >= ToolNumbers::kCount)
        return nullptr;
    return m_tools[number].get();
}

void ToolList::setCurrent(int n, bool suspend)
{
    Tool* tool = getTool(n);
    // An unknown number, an empty place or the tool already current changes nothing.
    if (!tool || tool == m_current)
        return;
    if (m_current) {
        if (suspend)
            m_current->suspend();
        else
            m_current->deactivate();
    }
    {
        // The lock covers just the pointer change; the tools' own calls run outside it.
        const RendererLock drawing(m_renderer);
        m_current = tool;
    }
    // The tool activates while the list still answers the number it
    // replaces.
    m_current->activate();
    m_currentIndex = n;
}
