#include "scene/model/document/World.h"

void World::addRefreshGraphicsClient(RefreshGraphicsClient* client)
{
    m_refreshGraphicsClients.add(client);
}

void World::removeRefreshGraphicsClient(RefreshGraphicsClient* client)
{
    m_refreshGraphicsClients.remove(client);
}

void World::notifyRefreshGraphicsClients()
{
    // A client may withdraw itself (or another) while it is told.
    m_refreshGraphicsClients.forEachSnapshot([](RefreshGraphicsClient* client) { client->refreshGraphics(); });
}
