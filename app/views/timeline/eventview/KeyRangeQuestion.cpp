/*
 * Holds the one program-wide pointer to the installed question, null at first.
 */
#include "app/views/timeline/eventview/KeyRangeQuestion.h"

#include <utility>

namespace MultiTrackView {

namespace {

KeyRangeQuestion*& installedKeyRangeQuestion()
{
    static KeyRangeQuestion* question = nullptr;
    return question;
}

} // namespace

KeyRangeQuestion* KeyRangeQuestion::installed()
{
    return installedKeyRangeQuestion();
}

// Passing the returned pointer back in later restores the earlier question; null removes the
// current one.
KeyRangeQuestion* KeyRangeQuestion::install(KeyRangeQuestion* question)
{
    return std::exchange(installedKeyRangeQuestion(), question);
}

} // namespace MultiTrackView
