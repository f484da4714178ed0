#include "scene/model/document/World.h"

#include <algorithm>

void World::addRefreshGraphicsClient(RefreshGraphicsClient* client)
{
    if (!client)
        return;
    if (std::find(m_refreshGraphicsClients.begin(), m_refreshGraphicsClients.end(), client) == m_refreshGraphicsClients.end())
        m_refreshGraphicsClients.push_back(client);
}

void World::removeRefreshGraphicsClient(RefreshGraphicsClient* client)
{
    std::erase(m_refreshGraphicsClients, client);
}

void World::notifyRefreshGraphicsClients()
{
    // A copy: a client may withdraw itself (or another) while it is told.
    const std::vector<RefreshGraphicsClient*> clients = m_refreshGraphicsClients;
    for (RefreshGraphicsClient* client : clients) {
        if (std::find(m_refreshGraphicsClients.begin(), m_refreshGraphicsClients.end(), client) != m_refreshGraphicsClients.end())
            client->refreshGraphics();
    }
}
