/*
 * Sends messages to a replaceable process-wide hook, or to standard error when none is set, with
 * one mutex guarding the hook.
 */
#include "platform/os/MessageHook.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace platform::os {

namespace {

std::mutex& hookLock()
{
    static std::mutex lock;
    return lock;
}

MessageHook& currentHook()
{
    static MessageHook hook;
    return hook;
}

} // namespace

void showMessage(const std::string& caption, const std::string& text, MessageIcon icon)
{
    MessageHook hook;
    {
        // Copies the hook and calls it after unlocking, so a hook may itself call showMessage or
        // setMessageHook without deadlock.
        std::lock_guard<std::mutex> guard(hookLock());
        hook = currentHook();
    }
    if (hook) {
        hook(caption, text, icon);
        return;
    }
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
}

MessageHook setMessageHook(MessageHook hook)
{
    std::lock_guard<std::mutex> guard(hookLock());
    return std::exchange(currentHook(), std::move(hook));
}

} // namespace platform::os
