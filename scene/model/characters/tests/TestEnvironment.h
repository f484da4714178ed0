#pragma once

#include "scene/model/characters/CharacterData.h"

namespace charactertest {

// A character that is an environment: the kind the scene keeps apart.
class TestEnvironment : public QXData::CharacterData {
public:
    bool isEnvironment() const override { return true; }
};

} // namespace charactertest
