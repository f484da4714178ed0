/*
 * Switches the World's shown flag off for the lifetime of a scope object, at the simulation
 * cursor's frame.
 */
#include "events/commands/DrawingSuspension.h"

#include "scene/model/document/World.h"
#include "scene/nodes/renderer/RenderGlobals.h"

namespace Commands {

// Stops the build if the header's literal and the renderer's flag differ.
static_assert(DrawingSuspension::kShownFlag == RenderGlobals::Shown);

namespace {

void setShown(bool on)
{
    if (World* world = World::getInstance())
        world->setBufferedDrawModeFlag(DrawingSuspension::kShownFlag, on, world->getSimulationCursor());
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
