#pragma once

#include "base/core/commands/ListenerList.h"

#include <memory>
#include <utility>
#include <vector>

// Holds a fixed list of modes, keeps one of them current and tells its
// clients of every switch. It has no lock: it is used on one thread.
template <class Mode>
class ModeManager {
public:
    // Told of every switch, after the hooks ran.
    class Client {
    public:
        virtual ~Client() = default;
        virtual void modeChanged(Mode* mode) = 0;
    };

    ModeManager() = default;
    ModeManager(const ModeManager&) = delete;
    ModeManager& operator=(const ModeManager&) = delete;
    virtual ~ModeManager() = default;

    // Switching to the current mode does nothing. Otherwise the current
    // mode leaves, the new one becomes current and enters, and the clients
    // are told in order. The index must be one of the modes'.
    void setMode(int index)
    {
        if (index == m_currentIndex)
            return;
        m_requestedIndex = index;
        if (m_currentMode)
            m_currentMode->leave();
        m_currentMode = m_modes[index].get();
        m_currentIndex = index;
        m_currentMode->enter();
        Mode* current = m_currentMode;
        m_clients.forEachSnapshot([current](Client* client) { client->modeChanged(current); });
    }

    // Null until the first switch.
    Mode* getCurrentMode() const { return m_currentMode; }
    // -1 until the first switch.
    int getCurrentIndex() const { return m_currentIndex; }
    // The last index asked for that differed from the current one.
    int getRequestedIndex() const { return m_requestedIndex; }
    Mode* getMode(int index) const { return m_modes[index].get(); }
    int getModeCount() const { return static_cast<int>(m_modes.size()); }

    // Appended unless registered already; not owned.
    void addClient(Client* client) { m_clients.add(client); }
    // Removes the first occurrence.
    void removeClient(Client* client) { m_clients.remove(client); }

protected:
    // Appends the mode under the next index.
    void addMode(std::unique_ptr<Mode> mode) { m_modes.push_back(std::move(mode)); }

private:
    int m_currentIndex = -1;
    int m_requestedIndex = -1;
    Mode* m_currentMode = nullptr;
    ListenerList<Client> m_clients;
    std::vector<std::unique_ptr<Mode>> m_modes;
};
