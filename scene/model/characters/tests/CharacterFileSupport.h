/*
 * Gives a character stored kinds of joint, sensor, effector and connector that write and read
 * their own XML, so a whole character can go through a file without the real kinds. Joints come
 * from a creator that installs itself while it lives; the others come from class factories that
 * registerOnce fills by name. A test needs both in place before it loads a character. A joint
 * finds its body part and files its child joints through its character, so the character must be
 * set, and hold its body parts, before the joint is read.
 */
#pragma once

#include "base/core/containers/ClassFactory.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/ElementIterator.h"
#include "base/expr/values/ValuePtr.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/characters/ControllerConnectorData.h"
#include "scene/model/characters/EffectorBaseData.h"
#include "scene/model/characters/tests/StoredEffectorDouble.h"
#include "scene/model/characters/SensorData.h"
#include "scene/nodes/bodies/StoredJointCreator.h"
#include "scene/nodes/tree/tests/NodeTestSupport.h"
#include "scene/nodes/bodies/tests/TestStoredJoint.h"

#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

namespace characterfile {

// A joint kind of the scene's own tests that stores itself like the joint
// library's kinds: its element named by its kind, a "metaBody" attribute
// naming its body part, and "ChildJoints" holding its child joints. The root
// kind writes into the element it is given.
class FileJoint : public nodetest::TestStoredJoint {
public:
    // A root starts out named "root", any other joint unnamed until it is read or named. The kind
    // is the element name on saving, which a root doesn't use.
    FileJoint(const std::string& kind, bool root) : TestStoredJoint(root ? "root" : ""), m_kind(kind), m_root(root) {}

    bool isRootJoint() const override { return m_root; }
    void reset() override
    {
        // The root's name is set after the base reset, so a reset root answers to "root" whatever
        // the base does to the name.
        TestStoredJoint::reset();
        if (m_root)
            setName("root");
    }
    void postLoad() override { ++postLoads; }

    AdvXMLParser::Element& saveToXMLElement(AdvXMLParser::Element& parent) override
    {
        // For a root this is the caller's own element, so whoever saves a root must have made the
        // element for it.
        AdvXMLParser::Element& own = m_root ? parent : parent.addElement(m_kind);
        AdvXMLParser::writeStringAttributeIfNotEmpty(own, "name", getName());
        AdvXMLParser::writeStringAttributeIfNotEmpty(own, "metaBody", getMetaBodyName1());
        // A joint without children gets no empty "ChildJoints", which keeps a leaf a single closed
        // element.
        if (getNumChildJoints() > 0) {
            AdvXMLParser::Element& children = own.addElement("ChildJoints");
            for (int i = 0; i < getNumChildJoints(); ++i)
                getChildJoint(i)->saveToXMLElement(children);
        }
        return own;
    }
    void loadFromXMLElement(AdvXMLParser::Element& element) override
    {
        setName(element.getAttribute("name").getValue());
        QXData::CharacterData* character = getCharacter();
        const std::string bodyName = element.getAttribute("metaBody").getValue();
        // An unknown body name, or a joint without a character, leaves the joint without a body
        // and raises no error.
        if (QXData::MetaBodyData* body = character ? character->findMetaBody(bodyName) : nullptr) {
            setMetaBody1(body);
            addChild(body, false);
        }
        // Without a character nothing could own the child joints, so they are skipped.
        const AdvXMLParser::Element& children = element.getElement("ChildJoints");
        if (AdvXMLParser::XMLNode::isNull(children) || !character)
            return;
        for (AdvXMLParser::ElementIterator it(children); !it.atEnd(); ++it) {
            auto child = std::make_unique<FileJoint>(it->getName(), false);
            // Set before the read, which takes the body part and the grandchildren's owner from
            // the character.
            child->setCharacter(character);
            child->loadFromXMLElement(*it);
            // The pointer is kept because the move hands the child to the character; the links
            // below then use it. Grandchildren were already added during the child's own read.
            FileJoint* added = child.get();
            character->addRelationship(std::move(child));
            addChildJoint(added);
            addChild(added, false);
        }
    }

    // Public so that a test can cast a character's joint to FileJoint and tell one post-load pass
    // from two.
    int postLoads = 0;

private:
    std::string m_kind;
    bool m_root;
};

// Installs a creator of FileJoint for its lifetime: "Root" and "Null" by
// kind, any tag from an element.
class FileJointCreator : public QXData::StoredJointCreator {
public:
    FileJointCreator() { StoredJointCreator::setInstance(this); }
    // Clears the instance and doesn't restore an earlier one, so the lifetimes of two creators
    // must not overlap.
    ~FileJointCreator() override { StoredJointCreator::setInstance(nullptr); }
    // A copy's destructor would clear the instance while the first creator still lives.
    FileJointCreator(const FileJointCreator&) = delete;
    FileJointCreator& operator=(const FileJointCreator&) = delete;

    std::unique_ptr<QXData::StoredJoint> create(const std::string& kindName) override
    {
        if (kindName != "Root" && kindName != "Null")
            throw std::invalid_argument("no joint kind " + kindName);
        return std::make_unique<FileJoint>(kindName, kindName == "Root");
    }
    std::unique_ptr<QXData::StoredJoint> createFromElement(AdvXMLParser::Element& element,
                                                           QXData::CharacterData* character,
                                                           QXData::StoredJoint*) override
    {
        // The tag becomes the kind, so an element read as "Hinge" is saved as "Hinge" again. The
        // joint made here is not a root, whatever its tag.
        auto joint = std::make_unique<FileJoint>(element.getName(), false);
        joint->setCharacter(character);
        joint->loadFromXMLElement(element);
        return joint;
    }
};

// A sensor kind stored as "Sensor" with its name and a raw reading.
class FileSensor : public QXData::SensorData {
public:
    FileSensor() = default;
    FileSensor(const FileSensor&) = default;
    Sensor* incarnate(QXData::CharacterData&, int) override { return nullptr; }
    ExprParser::ValuePtr getSymbol(const std::string& name) override
    {
        // The raw reading is answered here; other names go to the base class.
        return name == "UnNormalized" ? ExprParser::ValuePtr(reading) : QXData::SensorData::getSymbol(name);
    }
    AdvXMLParser::Element& saveToXMLElement(AdvXMLParser::Element& parent) override
    {
        AdvXMLParser::Element& own = parent.addElement("Sensor");
        own.addAttribute("name").setValue(getName());
        own.addAttribute("reading").setFloatValue(reading);
        return own;
    }
    void loadFromXMLElement(AdvXMLParser::Element& element) override
    {
        setName(element.getAttribute("name").getValue());
        reading = element.getAttribute("reading").getFloatValue();
    }
    float reading = 0.0f;
};

// An effector kind of one joint, stored as "Effector" of type "Single".
class FileEffector : public charactertest::StoredEffectorDouble {
public:
    void load(const AdvXMLParser::Element& element) override
    {
        // The type isn't read: it has already picked this class in the factory.
        setName(element.getAttribute("name").getValue());
        setJointName(element.getAttribute("jointName").getValue());
    }
    AdvXMLParser::Element& save(AdvXMLParser::Element& parent) const override
    {
        AdvXMLParser::Element& own = parent.addElement("Effector");
        own.addAttribute("name").setValue(getEffectorName());
        own.addAttribute("jointName").setValue(getJointName());
        own.addAttribute("type").setValue("Single");
        return own;
    }
};

// The group kind an empty type names; stored without a type.
class FileGroupEffector : public charactertest::StoredEffectorDouble {
public:
    bool isGroup() const override { return true; }
    void load(const AdvXMLParser::Element& element) override { setName(element.getAttribute("name").getValue()); }
    AdvXMLParser::Element& save(AdvXMLParser::Element& parent) const override
    {
        AdvXMLParser::Element& own = parent.addElement("Effector");
        own.addAttribute("name").setValue(getEffectorName());
        return own;
    }
};

// A connector that stores its device alone. The "controllerName" attribute, the key a character
// holds it under, is not handled here.
class FileConnector : public QXData::ControllerConnectorData {
public:
    FileConnector() = default;
    FileConnector(const FileConnector&) = default;
    void loadFromXMLElement(AdvXMLParser::Element& element) override
    {
        device = element.getAttribute("device").getValue();
    }
    AdvXMLParser::Element& saveToXMLElement(AdvXMLParser::Element& parent) override
    {
        AdvXMLParser::Element& own = parent.addElement("ControllerConnector");
        own.addAttribute("device").setValue(device);
        return own;
    }
    std::string device;
};

// The scene's registration and the stored kinds above, once per process.
inline void registerOnce()
{
    // One flag serves the whole program, since a static in an inline function is shared between
    // source files. Nothing is unregistered, so the kinds stay for later tests.
    static std::once_flag once;
    nodetest::registerOnce();
    std::call_once(once, [] {
        ClassFactory<QXData::SensorData>::getInstance().registerClass<FileSensor>("Sensor");
        ClassFactory<QXData::EffectorBaseData>::getInstance().registerClass<FileEffector>("Single");
        ClassFactory<QXData::EffectorBaseData>::getInstance().registerClass<FileGroupEffector>("Group");
        ClassFactory<QXData::ControllerConnectorData>::getInstance().registerClass<FileConnector>(
            "ControllerConnector");
    });
}

} // namespace characterfile
