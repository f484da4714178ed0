#pragma once

#include "base/core/persist/DirtyOrCleanBase.h"

// Adds a modified flag to a base class.
template <typename Base>
class DirtyOrClean : public Base, public DirtyOrCleanBase {
};
