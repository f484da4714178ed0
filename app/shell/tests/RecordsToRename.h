#pragma once

#include "behaviours/Chromosome.h"
#include "behaviours/Individual.h"
#include "behaviours/ThreeLayerNet.h"
#include "behaviours/TopLevelState.h"
#include "behaviours/Transition.h"

#include <algorithm>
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
        for (const char* name : {"Net", "OtherNet"}) {
            auto net = std::make_unique<ThreeLayerNet>();
            net->setType("ThreeLayerNet");
            net->setName(name);
            m_individual.addInterpreter(std::move(net));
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

    // Whether the record is one of these.
    bool holds(PropertySource& record)
    {
        const std::vector<PropertySource*> all = records();
        return std::find(all.begin(), all.end(), &record) != all.end();
    }

    // The record's name once its holder is written and read back anew; for
    // a state, also what its machine's transitions lead to.
    std::string reopenedName(PropertySource& record)
    {
        if (&record == &m_descriptor) {
            Chromosome::Descriptor reopened;
            reopen(m_descriptor, reopened);
            return reopened.getNameText();
        }
        if (&record == &m_individual.getInterpreter(0)) {
            Individual reopened;
            reopen(m_individual, reopened);
            return reopened.getNumInterpreters() ? reopened.getInterpreter(0).getName() : std::string();
        }
        QXData::TopLevelState reopened;
        reopen(m_machine, reopened);
        if (reopened.getSubStates().size() != 2)
            return std::string();
        return reopened.getSubStates().back().getName() + " from " +
               reopened.getSubStates().front().getTransitions().front().getResultantStateID() + " and " +
               reopened.getInitialTransitions().front().getResultantStateID();
    }

private:
    static void reopen(LoadableFromXMLBase& from, LoadableFromXMLBase& into)
    {
        std::string text;
        from.saveToString(text, false);
        into.loadFromString(text);
    }

    QXData::TopLevelState m_machine;
    Individual m_individual;
    Chromosome::Descriptor m_descriptor;
};

} // namespace appshelltest
