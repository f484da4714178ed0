#pragma once

#include "scene/model/characters/Character.h"

#include <string>
#include <vector>

namespace charactertest {

// The run-time half of an incarnated character, noting its resets and
// effector updates in a shared journal.
class TestRuntimeCharacter : public Character {
public:
    explicit TestRuntimeCharacter(std::vector<std::string>& journal) : m_journal(journal) {}
    void reset() override { m_journal.push_back("runtime reset"); }
    void updateEffectors() override { m_journal.push_back("runtime effectors"); }

private:
    std::vector<std::string>& m_journal;
};

} // namespace charactertest
