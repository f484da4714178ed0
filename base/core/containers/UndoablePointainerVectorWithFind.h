#pragma once

#include "base/core/containers/UndoablePointainerVector.h"

#include <string>

// An undoable list whose elements answer getName(), found by that name.
template <typename T>
class UndoablePointainerVectorWithFind : public UndoablePointainerVector<T> {
public:
    // The first element of that name, or null.
    T* find(const std::string& name) const
    {
        for (const auto& element : *this)
            if (element->getName() == name)
                return element.get();
        return nullptr;
    }
};
