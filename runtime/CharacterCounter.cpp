/*
 * Keeps one plain integer for the whole process, without any locking.
 */
#include "runtime/CharacterCounter.h"

namespace {

int counter = 0;

} // namespace

int CharacterCounter::get()
{
    return counter;
}

void CharacterCounter::set(int count)
{
    counter = count;
}

int CharacterCounter::increment()
{
    return ++counter;
}
