/*
 * Routes the physics layer's messages to one replaceable, process-wide receiver, which hook()
 * holds and hookMutex guards for both installing and reporting.
 */
#include "platform/physics/KitMessages.h"

#include <charconv>
#include <cstdio>
#include <mutex>

namespace platform::physics {
namespace {

std::mutex hookMutex;

void writeToStandardError(MessageLevel level, const std::string& text)
{
    static const char* const kPrefixes[] = {"physics info: ", "physics warning: ", "physics fatal error: "};
    std::fprintf(stderr, "%s%s\n", kPrefixes[static_cast<int>(level)], text.c_str());
}

MessageHook& hook()
{
    static MessageHook current = writeToStandardError;
    return current;
}

} // namespace

MessageHook setMessageHook(MessageHook replacement)
{
    std::lock_guard lock(hookMutex);
    MessageHook previous = std::move(hook());
    hook() = replacement ? std::move(replacement) : MessageHook(writeToStandardError);
    return previous;
}

void reportMessage(MessageLevel level, const std::string& text)
{
    // The receiver is copied under the lock but called outside it, so it may itself report or
    // replace the hook without deadlock.
    MessageHook receiver;
    {
        std::lock_guard lock(hookMutex);
        receiver = hook();
    }
    receiver(level, text);
}

std::string numberText(float value)
{
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    // to_chars writes no terminator, so result.ptr marks the end.
    return std::string(text, result.ptr);
}

} // namespace platform::physics
