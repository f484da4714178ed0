#pragma once

#include <cstdio>
#include <string>

// Gives a name added to a name-keyed container a number that makes it free:
// the trailing decimal digits are dropped and a counter, written with at
// least two digits, is appended, counting up from 1 until isTaken answers
// false ("col" becomes col01, Arm7 becomes Arm01, col01 stays col01 while it
// is free; numbers from 100 on have three digits). An empty name stays empty
// while the empty name is free and otherwise becomes 02, 03 and so on.
template <typename IsTaken>
void makeUniqueName(std::string& name, const IsTaken& isTaken)
{
    const std::string stem = name.substr(0, name.find_last_not_of("0123456789") + 1);
    auto numbered = [&stem](int counter) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%02d", counter);
        return stem + digits;
    };
    int counter = 1;
    if (!name.empty())
        name = numbered(counter);
    while (isTaken(name))
        name = numbered(++counter);
}
