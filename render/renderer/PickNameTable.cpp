#include "render/renderer/PickNameTable.h"

PickNameTable& PickNameTable::getInstance()
{
    static PickNameTable table;
    return table;
}

std::uint32_t PickNameTable::add(RenderObject* object)
{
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
