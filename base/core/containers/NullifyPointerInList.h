#pragma once

#include <algorithm>
#include <vector>

// Every entry of the list that holds the pointer becomes null; the list
// keeps its length, so indices others hold into it stay valid.
template <typename T>
void nullifyPointerInList(std::vector<T*>& list, const T* pointer)
{
    std::replace(list.begin(), list.end(), const_cast<T*>(pointer), static_cast<T*>(nullptr));
}
