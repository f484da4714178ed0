/*
 * Keeps one process-wide engine pointer that setInstance replaces and getInstance reads
 * atomically; nothing here deletes it.
 */
#include "events/RuntimeEngineRanges.h"

#include <atomic>

namespace {

std::atomic<RuntimeEngineRanges*> installed{nullptr};

} // namespace

RuntimeEngineRanges* RuntimeEngineRanges::getInstance()
{
    return installed.load();
}

void RuntimeEngineRanges::setInstance(RuntimeEngineRanges* engine)
{
    installed.store(engine);
}
