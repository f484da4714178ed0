#include "fileio/formats/BVHIO.h"

#include "base/core/errors/IOException.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "events/animation/AnimationEventData.h"
#include "platform/os/FileReplace.h"
#include "physics/joints/NullRelationshipData.h"
#include "physics/joints/RelationshipData.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/tree/AnimationData.h"
#include "scene/nodes/tree/RealChannel.h"

#include <algorithm>
#include <locale>
#include <ostream>
#include <sstream>
#include <vector>

// The export: the chosen character's skeleton and its recorded frames.

void BVHIO::exportFile(const std::string& path)
{
    // A root alone would be written as an end site, and no frame as an
    // empty motion row: neither reads back.
    requireRecordedMotion(path, kKey, kExportNeeds);
    if (!dynamic_cast<QXData::RelationshipData*>(getCharacter()->getRoot()))
        throw QXException("The BVH file " + path + kNotWrittenText + kNoCharacterToWrite);
    // Built in full first and then written through the safe replace, so a
    // full disk or a size limit never leaves the old file cut short.
    std::ostringstream text;
    writeFile(text);
    std::string reason;
    if (!platform::os::replaceFileContents(path, text.str(), reason))
        throw IOException(kCannotSaveText + path + kCannotSaveEnd + reason + "\n", reason);
}

void BVHIO::writeFile(std::ostream& out)
{
    QXData::CharacterData& character = *getCharacter();
    FrameBufferIterator& cursor = *getExportRequest().cursor;
    auto& root = dynamic_cast<QXData::RelationshipData&>(*character.getRoot());
    out.imbue(std::locale::classic());
    clampExportRange();
    const int start = getExportRequest().firstFrame;
    const int end = getExportRequest().lastFrame;
    findMovedJoints(root);
    cursor.goToStart();
    cursor.goToFrame(1);
    reportMessage(kSkeletonExportText);

    out << kHierarchyWord << '\n' << kRootWord << ' ';
    writeJoint(root, out, "");

    std::ostringstream period;
    period.imbue(std::locale::classic());
    period << cursor.getFramePeriod();
    out << kMotionWord << '\n';
    out << kFramesWord << '\t' << end - start + 1 << '\n';
    out << kFrameTimeLabel << period.str() << '\n';

    reportRange(start, end);
    reportMessage(kMotionExportText);
    cursor.goToFrame(start + 1);
    for (;;) {
        reportPosition(cursor.getFrameNumber());
        std::string line;
        writeFrame(root, line);
        out << line << '\n';
        if (cursor.getFrameNumber() >= end + 1 || !cursor.goOneStepForwardUnbounded())
            break;
    }
}

bool BVHIO::isWrittenAsEndSite(const QXData::RelationshipData& joint)
{
    return !joint.isRootJoint() && joint.getNumChildJoints() == 0 &&
           dynamic_cast<const QXData::NullRelationshipData*>(&joint) != nullptr;
}

namespace {

// The keys of the channel spread further than the length.
bool keysSpread(const QXData::Channel* channel, float length)
{
    const auto* real = dynamic_cast<const QXData::RealChannel*>(channel);
    if (!real || real->getKeys().empty())
        return false;
    const auto [least, most] = std::minmax_element(
        real->getKeys().begin(), real->getKeys().end(),
        [](const RealKey& a, const RealKey& b) { return a.value < b.value; });
    return most->value - least->value > length;
}

// A translation channel of the joint in the set moves it.
bool translationKeyed(const QXData::AnimationData& channels, QXData::RelationshipData& joint, float length)
{
    for (int degree : {AnimatableTransform::TX, AnimatableTransform::TY, AnimatableTransform::TZ})
        if (keysSpread(channels.findChannel(joint.getChannelName(degree)), length))
            return true;
    return false;
}

} // namespace

void BVHIO::findMovedJoints(QXData::RelationshipData& root)
{
    m_movedJoints.clear();
    // The sets of keys that pose the character: the scene's, and those of
    // its animation events, whose copy of the character bears its name.
    std::vector<const QXData::AnimationData*> keySets;
    World* world = World::getInstance();
    if (!world)
        return;
    if (const QXData::AnimationData* scene = world->getAnimationData())
        keySets.push_back(scene);
    for (const auto& event : world->getScene().getEvents()) {
        auto* animation = dynamic_cast<QXData::AnimationEventData*>(event.get());
        if (animation && animation->getCharacter() == getCharacter())
            keySets.push_back(&animation->getAnimation());
    }
    std::vector<QXData::RelationshipData*> joints;
    root.collectSubtree(joints);
    for (QXData::RelationshipData* joint : joints) {
        if (!joint || joint->isRootJoint() || isWrittenAsEndSite(*joint))
            continue;
        for (const QXData::AnimationData* keys : keySets)
            if (translationKeyed(*keys, *joint, kLeastMovedLength))
                m_movedJoints.insert(joint);
    }
}

std::string BVHIO::formatTriple(const QX::Vector3& values) const
{
    const NumberFormat& format = getNumberFormat();
    return format.formatFloat(values[0]) + ' ' + format.formatFloat(values[1]) + ' ' + format.formatFloat(values[2]);
}

void BVHIO::writeJoint(QXData::RelationshipData& joint, std::ostream& out, const std::string& indent)
{
    const bool endSite = isWrittenAsEndSite(joint);
    if (!endSite) {
        if (joint.getParentJoint())
            out << indent << kJointWord << ' ';
        out << joint.getName() << '\n';
    } else {
        out << indent << kEndSiteLine << '\n';
    }
    out << indent << kOpenBrace << '\n';
    const std::string inner = indent + kIndentStep;

    QX::Vector3 offset(0.0f, 0.0f, 0.0f);
    if (!joint.isRootJoint()) {
        // Read at the recording's first frame, where the cursor stands: the
        // joint's own transform holds the last frame a run left, its joints
        // giving a little under load.
        const QX::Matrix4& own = joint.getTMForBuffer(getExportRequest().cursor);
        offset = QX::Vector3(own(3, 0), own(3, 1), own(3, 2));
    }
    out << inner << kOffsetWord << formatTriple(getExportOptions().exportLength(offset)) << '\n';
    if (!endSite) {
        out << inner;
        writeChannels(joint, out);
    }
    for (QXData::RelationshipData* child : joint.getChildJoints())
        writeJoint(*child, out, inner);
    if (!endSite && joint.getNumChildJoints() == 0)
        writeLeafEndSite(joint, out, inner);
    out << indent << kCloseBrace << '\n';
}

void BVHIO::writeLeafEndSite(QXData::RelationshipData& joint, std::ostream& out, const std::string& indent)
{
    // A joint without an end joint of its own ends where its body part
    // does: the import pipeline centres a bone's body part halfway along
    // the bone. Without a body part on the joint the bone has no length.
    QX::Vector3 bone(0.0f, 0.0f, 0.0f);
    QXData::MetaBodyData* body = joint.getMetaBody1();
    if (body && body->getParent() == &joint && body->getRefFrame() == ObjectNode::ParentFrame) {
        const QX::Matrix4& placed = body->getTMForBuffer(getExportRequest().cursor);
        bone = QX::Vector3(2.0f * placed(3, 0), 2.0f * placed(3, 1), 2.0f * placed(3, 2));
    }
    const std::string inner = indent + kIndentStep;
    out << indent << kEndSiteLine << '\n' << indent << kOpenBrace << '\n';
    out << inner << kOffsetWord << formatTriple(getExportOptions().exportLength(bone)) << '\n';
    out << indent << kCloseBrace << '\n';
}

void BVHIO::writeChannels(const QXData::RelationshipData& joint, std::ostream& out)
{
    const bool positioned = joint.isRootJoint() || m_movedJoints.count(&joint) > 0;
    out << (positioned ? kRootChannelsLine : kJointChannelsLine) << '\n';
}

void BVHIO::writeFrame(QXData::RelationshipData& joint, std::string& line)
{
    if (isWrittenAsEndSite(joint))
        return;
    Channels channels;
    makeDefaultChannels(joint, channels);
    if (!joint.isRootJoint() && m_movedJoints.count(&joint) > 0)
        channels.insert(channels.begin(), {ChannelValue{ChannelValue::kTranslationX, 0.0f},
                                           ChannelValue{ChannelValue::kTranslationY, 0.0f},
                                           ChannelValue{ChannelValue::kTranslationZ, 0.0f}});
    getChannelsFromNodeTM(joint, channels, ChannelValue::kRotatingAxesFlag);
    for (const ChannelValue& channel : channels)
        line += getNumberFormat().formatFloat(channel.value);
    for (QXData::RelationshipData* child : joint.getChildJoints())
        writeFrame(*child, line);
}
