#pragma once

namespace QXData {

class RelationshipData;

// Makes a joint's standard stored effector. The effectors live in the
// control layer above this one, which registers the maker; without one the
// joints make none.
class DefaultEffectorMaker {
public:
    virtual ~DefaultEffectorMaker() = default;
    virtual void makeDefaultEffector(RelationshipData& joint) = 0;

    // The registered maker, or null.
    static DefaultEffectorMaker* getInstance();
    static void setInstance(DefaultEffectorMaker* maker);
};

} // namespace QXData
