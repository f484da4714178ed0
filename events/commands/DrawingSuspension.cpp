#include "events/commands/DrawingSuspension.h"

#include "scene/model/document/World.h"
#include "scene/nodes/renderer/RenderGlobals.h"

namespace Commands {

static_assert(DrawingSuspension::shownFlag == RenderGlobals::Shown);

namespace {

void setShown(bool on)
{
    if (World* world = World::getInstance())
        world->setBufferedDrawModeFlag(DrawingSuspension::shownFlag, on, world->getSimulationCursor());
}

} // namespace

DrawingSuspension::DrawingSuspension()
{
    setShown(false);
}

DrawingSuspension::~DrawingSuspension()
{
    setShown(true);
}

} // namespace Commands
