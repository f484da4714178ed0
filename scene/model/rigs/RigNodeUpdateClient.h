#pragma once

namespace QXData {

// The user of a rig (the motion-transfer event) hears of edits of its rig
// nodes and says whether they may be edited at all.
class RigNodeUpdateClient {
public:
    virtual ~RigNodeUpdateClient() = default;

    // A rig node of the client's rig changed.
    virtual void rigNodeChanged() = 0;
    // False while the rig's nodes must stay as they are.
    virtual bool isRigEditable() = 0;
};

} // namespace QXData
