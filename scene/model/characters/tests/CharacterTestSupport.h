#pragma once

#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/bodies/StoredJointCreator.h"
#include "scene/nodes/tree/tests/NodeTestSupport.h"
#include "scene/nodes/bodies/tests/TestStoredJoint.h"

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace charactertest {

// A stored joint that notes the level changes, resets, scalings and
// follow-ups it is given, by its name, in a shared journal.
class JournalJoint : public nodetest::TestStoredJoint {
public:
    JournalJoint(const std::string& name, std::vector<std::string>& journal) : TestStoredJoint(name), m_journal(journal)
    {
    }
    void setPhysicsLevel(int level, FrameBufferIterator*) override
    {
        m_journal.push_back(getName() + " " + std::to_string(level));
    }
    void resetSubtree() override { m_journal.push_back(getName() + " reset"); }
    void scaleSubtree(const QX::Vector4& ratios) override
    {
        std::string line = getName() + " scale";
        for (int i = 0; i < 4; ++i)
            line += " " + std::to_string(ratios[i]);
        m_journal.push_back(line);
    }
    void updateVirtualMuscle() override { m_journal.push_back(getName() + " follow"); }

private:
    std::vector<std::string>& m_journal;
};

// The root kind as the joint library makes it: named "root", and named so
// again by its reset.
class RootJoint : public JournalJoint {
public:
    explicit RootJoint(std::vector<std::string>& journal) : JournalJoint("root", journal) {}
    bool isRootJoint() const override { return true; }
    void reset() override
    {
        JournalJoint::reset();
        setName("root");
    }
};

// The joint library's creator for the scene's tests: makes root joints that
// write to `journal`; installed for its lifetime, then the one before is put
// back (a program's tests may have registered the joint library).
class JointCreatorScope : public QXData::StoredJointCreator {
public:
    JointCreatorScope() : m_previous(StoredJointCreator::getInstance()) { StoredJointCreator::setInstance(this); }
    ~JointCreatorScope() override { StoredJointCreator::setInstance(m_previous); }
    JointCreatorScope(const JointCreatorScope&) = delete;
    JointCreatorScope& operator=(const JointCreatorScope&) = delete;

    std::unique_ptr<QXData::StoredJoint> create(const std::string& kindName) override
    {
        kinds.push_back(kindName);
        if (kindName != "Root")
            throw std::invalid_argument("no joint kind " + kindName);
        return std::make_unique<RootJoint>(journal);
    }
    std::unique_ptr<QXData::StoredJoint> createFromElement(AdvXMLParser::Element&, QXData::CharacterData*,
                                                           QXData::StoredJoint*) override
    {
        throw std::logic_error("the character tests read no joints");
    }

    std::vector<std::string> kinds;
    std::vector<std::string> journal;

private:
    QXData::StoredJointCreator* m_previous;
};

// The live scene with a list of characters and a character-editing state;
// what the World is told is written to `log`.
class CharacterWorld : public nodetest::FakeWorld {
public:
    bool hasCharacterNamed(const std::string& name) override
    {
        return std::any_of(characters.begin(), characters.end(),
                           [&name](QXData::CharacterData* c) { return c->getName() == name; });
    }
    bool hasCharacterWithDisplayName(const std::string& name) override
    {
        return std::any_of(characters.begin(), characters.end(),
                           [&name](QXData::CharacterData* c) { return c->getDisplayName() == name; });
    }
    // The list's order stands for the slots here.
    int getCharacterSlot(const QXData::CharacterData& character) override
    {
        auto it = std::find(characters.begin(), characters.end(), &character);
        return it == characters.end() ? -1 : static_cast<int>(it - characters.begin());
    }
    void forgetCharacterName(const std::string& name) override { log.push_back("forget " + name); }
    void registerCharacterName(QXData::CharacterData& character) override
    {
        log.push_back("register " + character.getName());
    }
    void characterDisplayNameChanged(QXData::CharacterData& character) override
    {
        log.push_back("display " + character.getDisplayName());
    }
    void deleteCharacter(const std::string& name) override { log.push_back("delete " + name); }
    bool isCharacterEditingInactive() override { return !editing; }
    bool isEditingCharacterPair() override { return editing && pair; }
    QXData::CharacterData* getFirstEditedCharacter() override { return editing ? firstEdited : nullptr; }

    float getChannelValue(const std::string& name) override
    {
        auto it = channels.find(name);
        return it == channels.end() ? 0.0f : it->second;
    }
    void setChannelValue(const std::string& name, float value) override
    {
        if (channels.count(name))
            channels[name] = value;
    }

    std::map<std::string, float> channels;
    std::vector<QXData::CharacterData*> characters;
    bool editing = false;
    bool pair = false;
    QXData::CharacterData* firstEdited = nullptr;
    std::vector<std::string> log;
};

// A character with its own name set without the World's numbering, placed in
// the World's list.
inline std::unique_ptr<QXData::CharacterData> namedCharacter(CharacterWorld& world, const std::string& name)
{
    auto character = std::make_unique<QXData::CharacterData>();
    character->setName(name);
    world.characters.push_back(character.get());
    return character;
}

} // namespace charactertest
