/*
 * Keeps one creator function per shape kind in a fixed array and calls it to make a render object
 * on request.
 */
#include "scene/nodes/tree/PrimitiveFactory.h"

#include "base/core/errors/DuplicateNameException.h"

PrimitiveFactory& PrimitiveFactory::getInstance()
{
    // Never deleted, so the factory stays usable while other static objects are destroyed at exit.
    static PrimitiveFactory* const kFactory = new PrimitiveFactory;
    return *kFactory;
}

void PrimitiveFactory::registerCreator(Geometry::Kind kind, Creator creator)
{
    // A kind outside the array throws std::out_of_range here, whereas create returns null.
    Creator& slot = m_creators.at(static_cast<std::size_t>(kind));
    if (slot)
        throw DuplicateNameException("primitive", Geometry::kGeometryKindNames[kind]);
    slot = std::move(creator);
}

std::unique_ptr<Primitives::Primitive> PrimitiveFactory::create(Geometry::Kind kind) const
{
    if (kind < 0 || kind >= Geometry::kKindCount)
        return nullptr;
    const Creator& creator = m_creators[static_cast<std::size_t>(kind)];
    return creator ? creator() : nullptr;
}
