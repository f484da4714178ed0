#pragma once

#include "behaviours/Chromosome.h"
#include "behaviours/Individual.h"
#include "behaviours/ThreeLayerNet.h"
#include "behaviours/TopLevelState.h"
#include "behaviours/Transition.h"

#include <memory>
#include <string>
#include <vector>

namespace appshelltest {

// Records with a Name row that live inside a behaviour rather than in the
// scene's tree, each with a sibling whose name it may not take, and what
// finds each by its name: a machine's states, which its transitions name;
// an individual's interpreters, which scripts reach by name; a chromosome's
// descriptor, whose name only labels its messages.
class RecordsToRename {
public:
    RecordsToRename()
    {
        for (const char* state : {"Idle", "Walk"}) {
            m_machine.getSubStates().emplace_back();
            m_machine.getSubStates().back().setName(state);
        }
        m_machine.getSubStates().front().getTransitions().emplace_back().setResultantState("Walk");
        m_machine.getInitialTransitions().emplace_back().setResultantState("Walk");
        m_machine.setParentRecursively(nullptr);
        for (const char* net : {"Net", "OtherNet"}) {
            m_individual.addInterpreter(std::make_unique<ThreeLayerNet>());
            static_cast<ThreeLayerNet&>(m_individual.getInterpreter(m_individual.getNumInterpreters() - 1))
                .setName(net);
        }
        m_descriptor.setName("Genes");
    }
    RecordsToRename(const RecordsToRename&) = delete;
    RecordsToRename& operator=(const RecordsToRename&) = delete;

    // One record of each kind: the state the machine starts in, the first
    // net and the descriptor.
    std::vector<PropertySource*> records()
    {
        return {&m_machine.getSubStates().back(), &m_individual.getInterpreter(0), &m_descriptor};
    }

    // The sibling whose name the record may not take, or null.
    PropertySource* siblingOf(PropertySource& record)
    {
        if (&record == &m_machine.getSubStates().back())
            return &m_machine.getSubStates().front();
        for (std::size_t i = 0; i < 2; ++i)
            if (&record == &m_individual.getInterpreter(i))
                return &m_individual.getInterpreter(1 - i);
        return nullptr;
    }

    // True when what finds the record by name finds it under that name and
    // nothing under the other; true for a record nothing finds by name.
    bool foundUnder(PropertySource& record, const std::string& name, const std::string& other)
    {
        if (&record == &m_machine.getSubStates().back()) {
            const std::string& fromIdle =
                m_machine.getSubStates().front().getTransitions().front().getResultantStateID();
            const std::string& initial = m_machine.getInitialTransitions().front().getResultantStateID();
            return fromIdle == name && initial == name;
        }
        for (std::size_t i = 0; i < 2; ++i)
            if (&record == &m_individual.getInterpreter(i))
                return m_individual.getChildSymbol(name) == &record && !m_individual.getChildSymbol(other);
        return true;
    }

private:
    QXData::TopLevelState m_machine;
    Individual m_individual;
    Chromosome::Descriptor m_descriptor;
};

} // namespace appshelltest
