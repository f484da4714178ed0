/*
 * Gives each added object a 32-bit id and maps it back; the table stores plain pointers, so an
 * object must remove its name before it dies.
 */
#include "render/renderer/PickNameTable.h"

#include "tools/handles/ToolGraphicPickName.h"

PickNameTable& PickNameTable::getInstance()
{
    static PickNameTable table;
    return table;
}

std::uint32_t PickNameTable::add(RenderObject* object)
{
    // Hit records with the marker as second name are read as tool handles.
    while (m_next == 0 || m_next == ToolGraphicPickName::kMarker)
        ++m_next;
    // The loop tests both reserved values after every step, so neighbouring ones are skipped too.
    const std::uint32_t name = m_next++;
    m_objects[name] = object;
    return name;
}

void PickNameTable::remove(std::uint32_t name)
{
    m_objects.erase(name);
}

RenderObject* PickNameTable::find(std::uint32_t name) const
{
    const auto found = m_objects.find(name);
    return found == m_objects.end() ? nullptr : found->second;
}
