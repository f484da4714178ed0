/*
 * Holds the process-wide state behind the factory templates: a mutex-guarded list of family names
 * and an atomic hook that is handed each class and base name pair.
 */
#include "base/core/containers/ClassFactory.h"

#include <atomic>
#include <mutex>

namespace {

struct FactoryNames {
    std::mutex lock; // factories may first be used on any thread
    std::vector<std::string> names;
};

FactoryNames& factoryNames()
{
    // Built on the first call, so factories made during static initialisation already find it
    // usable.
    static FactoryNames names;
    return names;
}

std::atomic<BaseClassRecorder> baseClassRecorder{nullptr};

} // namespace

ClassFactoryBase::~ClassFactoryBase() = default;

std::vector<std::string> getFactoryNames()
{
    FactoryNames& list = factoryNames();
    std::lock_guard<std::mutex> guard(list.lock);
    return list.names;
}

void addFactoryName(std::string name)
{
    FactoryNames& list = factoryNames();
    std::lock_guard<std::mutex> guard(list.lock);
    list.names.push_back(std::move(name));
}

void setBaseClassRecorder(BaseClassRecorder recorder)
{
    baseClassRecorder.store(recorder);
}

void recordBaseClass(const std::string& className, const std::string& baseName)
{
    // A single load serves both test and call, so a concurrent change cannot null the pointer
    // between them.
    if (BaseClassRecorder recorder = baseClassRecorder.load())
        recorder(className, baseName);
}
