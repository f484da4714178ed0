/*
 * Deletes display-list names on the thread that made them. A name released on another thread waits
 * in a map keyed by thread id until its owner collects it. One lock guards the map, and collected
 * names are deleted after it is let go. A thread's entry lasts from beginContext to endContext;
 * names released from elsewhere for a thread without an entry are dropped.
 */
#include "render/gl/DisplayListRelease.h"

#include "base/core/threads/RankedMutex.h"

#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// The names waiting for each context thread, by thread; a thread without an
// entry has no context that keeps names.
using PendingByThread = std::map<std::thread::id, std::vector<GLuint>>;

RankedMutex& pendingListsLock()
{
    // Never freed, so a release that runs during static destruction still finds its lock.
    static RankedMutex* const kLock = new RankedMutex(LockRank::kLeaf, "display-list release lock");
    return *kLock;
}

PendingByThread& pendingLists()
{
    static auto* const kLists = new PendingByThread;
    return *kLists;
}

std::vector<GLuint> takePendingOfThisThread(bool forget)
{
    std::lock_guard<RankedMutex> guard(pendingListsLock());
    PendingByThread& lists = pendingLists();
    const auto found = lists.find(std::this_thread::get_id());
    if (found == lists.end())
        return {};
    std::vector<GLuint> names = std::move(found->second);
    // Without forget the emptied entry stays, because its presence is what makes release keep
    // further names for this thread.
    if (forget)
        lists.erase(found);
    else
        found->second.clear();
    return names;
}

void deleteNames(const std::vector<GLuint>& names)
{
    for (const GLuint name : names)
        glDeleteLists(name, 1);
}

} // namespace

void DisplayListRelease::release(GLuint name, std::thread::id madeOn)
{
    if (name == 0)
        return;
    if (madeOn == std::this_thread::get_id()) {
        glDeleteLists(name, 1);
        return;
    }
    std::lock_guard<RankedMutex> guard(pendingListsLock());
    PendingByThread& lists = pendingLists();
    if (const auto found = lists.find(madeOn); found != lists.end())
        found->second.push_back(name);
}

void DisplayListRelease::beginContext()
{
    std::lock_guard<RankedMutex> guard(pendingListsLock());
    // The lookup itself creates the empty entry; an existing one keeps its names.
    pendingLists()[std::this_thread::get_id()];
}

void DisplayListRelease::deletePending()
{
    deleteNames(takePendingOfThisThread(false));
}

void DisplayListRelease::endContext()
{
    deleteNames(takePendingOfThisThread(true));
}

std::size_t DisplayListRelease::pendingCount(std::thread::id owner)
{
    std::lock_guard<RankedMutex> guard(pendingListsLock());
    const PendingByThread& lists = pendingLists();
    const auto found = lists.find(owner);
    return found == lists.end() ? 0 : found->second.size();
}
