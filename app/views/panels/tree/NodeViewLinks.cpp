/*
 * Forwards the pane's requests to the World and OrvSEngine singletons, apart from the Ctrl key,
 * which the platform answers. Nothing is cached: every use looks the singleton up and tests it
 * first, so without one a request does nothing and a query gives null or false.
 */
#include "app/views/panels/tree/NodeViewLinks.h"

#include "base/core/persist/Color.h"
#include "base/expr/values/PropertySource.h"
#include "platform/ui/keys/KeyState.h"
#include "runtime/OrvSEngine.h"

#include <algorithm>
#include <cmath>

World* NodeViewLinks::world()
{
    return World::getInstance();
}

// Relies on World being an ObjectNode: the pointer converts implicitly, and a null World stays
// null.
ObjectNode* NodeViewLinks::scene()
{
    return world();
}

World::CharacterDispatcher* NodeViewLinks::characterDispatcher()
{
    World* live = world();
    return live ? &live->getCharacterDispatcher() : nullptr;
}

void NodeViewLinks::addRefreshGraphicsClient(RefreshGraphicsClient* client)
{
    if (World* live = world())
        live->addRefreshGraphicsClient(client);
}

void NodeViewLinks::removeRefreshGraphicsClient(RefreshGraphicsClient* client)
{
    if (World* live = world())
        live->removeRefreshGraphicsClient(client);
}

bool NodeViewLinks::isEditingCharacterPair()
{
    World* live = world();
    return live && live->isEditingCharacterPair();
}

void NodeViewLinks::addPropertySelectionListener(PropertySelectionListener* listener)
{
    if (OrvSEngine* engine = OrvSEngine::getInstance())
        engine->addPropertySelectionListener(listener);
}

void NodeViewLinks::removePropertySelectionListener(PropertySelectionListener* listener)
{
    if (OrvSEngine* engine = OrvSEngine::getInstance())
        engine->removePropertySelectionListener(listener);
}

// The engine takes a collection, so the single object is wrapped in one.
void NodeViewLinks::selectObjects(PropertySource* object, EditingSelection::Change change)
{
    if (OrvSEngine* engine = OrvSEngine::getInstance())
        engine->selectObjects({object}, change);
}

void NodeViewLinks::deselectAll()
{
    if (OrvSEngine* engine = OrvSEngine::getInstance())
        engine->deselectAll();
}

bool NodeViewLinks::isControlKeyDown()
{
    return platform::ui::isControlKeyDown();
}

// Without a World or a renderer it returns false and leaves the three outputs as the caller set
// them.
bool NodeViewLinks::materialColour(const std::string& name, int& red, int& green, int& blue)
{
    World* live = world();
    if (!live || !live->getRenderer().renderer)
        return false;
    QX::Color colour;
    live->getRenderer().getMaterialColour(name, colour);
    // Clamping comes before scaling, so results stay within 0 to 255: 0.5 gives 127.5, rounded to
    // 128, and 1.7 gives 255.
    const auto channel = [](float value) { return static_cast<int>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); };
    red = channel(colour.red);
    green = channel(colour.green);
    blue = channel(colour.blue);
    return true;
}
