#pragma once

#include <vector>

class FrameBufferIterator;

namespace QXData {
class RelationshipData;
}

// What a sever event does to each of its joints at its frame: one strategy
// class per way, made by its name through ClassFactory<SeverEvent>.
class SeverEvent {
public:
    static constexpr const char* kFactoryName = "SeverEvent";

    virtual ~SeverEvent() = default;

    virtual void execute() = 0;

    // The joints to act on, not owned.
    std::vector<QXData::RelationshipData*>& getJoints() { return m_joints; }

    // The seven strategies in the strategy factory; once per process.
    static void registerStrategies();

protected:
    SeverEvent() = default;
    SeverEvent(const SeverEvent&) = default;
    SeverEvent& operator=(const SeverEvent&) = default;

    // Marks the joint's child body as severed (or not) in the frame
    // recorded at the current position.
    static void markSevered(QXData::RelationshipData& joint, bool on);
    // Switches every run-time effector of the joint's character whose
    // run-time joint is this joint's.
    static void switchEffectorsOf(QXData::RelationshipData& joint, bool on);
    // The same for every joint below this one, depth first, children before
    // their parent; the joint itself is left alone.
    static void switchEffectorsBelow(QXData::RelationshipData& joint, bool on);

    std::vector<QXData::RelationshipData*> m_joints;
};
