/*
 * Keeps one process-wide stack of files being read, guarded by a mutex: the constructor pushes,
 * the destructor pops and getCurrentFile reads the top. Scopes must end in the reverse of the
 * order they began, because the destructor pops the top without checking whose path it is.
 */
#include "behaviours/BehaviourReadScope.h"

#include "base/core/util/PathUtils.h"
#include "base/core/errors/QXException.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

std::mutex filesLock;
std::vector<std::string>& filesBeingRead()
{
    static std::vector<std::string> files;
    return files;
}

} // namespace

BehaviourReadScope::BehaviourReadScope(const std::string& path)
{
    // One file reached by two spellings is caught one step later, when the
    // same spelling comes round again.
    const std::string full = toFullPath(path);
    const std::string file = canonicalizePath(full.empty() ? path : full);
    std::lock_guard<std::mutex> guard(filesLock);
    auto& files = filesBeingRead();
    // Refusing before the push leaves the stack as it was, since no destructor runs for a scope
    // whose constructor threw.
    if (std::find(files.begin(), files.end(), file) != files.end())
        throw QXException("The behaviour file '" + file + "' refers back to itself through its file references.");
    files.push_back(file);
}

BehaviourReadScope::~BehaviourReadScope()
{
    std::lock_guard<std::mutex> guard(filesLock);
    filesBeingRead().pop_back();
}

std::string BehaviourReadScope::getCurrentFile()
{
    std::lock_guard<std::mutex> guard(filesLock);
    return filesBeingRead().empty() ? std::string() : filesBeingRead().back();
}
