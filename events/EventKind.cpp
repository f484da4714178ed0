/*
 * Maps the integer code of a timeline event to a fixed row of names, frame shape and default
 * priority, and to its entries in the shared name tables. find scans the rows and hands out a
 * pointer into the table; the two symbol methods then read only that row's frames field.
 * displayName and kindKey bypass the rows, so they can answer for a code that find does not know.
 */
#include "events/EventKind.h"

#include "base/expr/values/NameTables.h"
#include "scene/model/services/TriggeredEventInterface.h"

#include <array>

namespace QXData {

namespace {

using K = TriggeredEventInterface;
using F = EventKind::Frames;

// Rows are found by their code field, not by position, so their order carries no meaning.
constexpr std::array<EventKind, 9> kKinds = {{
    {K::INCARNATION, "IncarnationEventData", "IncarnationEvent", F::One, 0, "IncarnationEvent"},
    {K::BEHAVIOUR, "BehaviourData", "SecondaryBehaviour", F::Range, 1, "Behaviour"},
    {K::FORCE, "ForceEventData", "ForceEvent", F::One, 0, "ForceEvent"},
    {K::META_BODY_CONSTRAINT, "MetaBodyConstraintData", "TertiaryBehaviour", F::Range, 3, "MetaBodyConstraint"},
    {K::SEVER, "SeverEventData", "SeverEvent", F::One, 0, "SeverEvent"},
    {K::DESIRED_POSE, "DesiredPoseEventData", "DesiredPoseEvent", F::Range, 2, "DesiredPoseEvent"},
    {K::RIG, "RigEventData", "RigEvent", F::Range, 4, "RigEvent"},
    {K::ANIMATION, "AnimationEventData", "AnimationEvent", F::Range, EventKind::kKeepsPriority, "AnimationEvent"},
    {K::TRANSITION, "TransitionEventData", "TransitionEvent", F::Range, 0, "TransitionEvent"},
}};

std::string_view entryOf(const auto& table, int code)
{
    // A code of -1, or one equal to the table's size, yields an empty view instead of an
    // out-of-range read.
    if (code < 0 || code >= static_cast<int>(table.size()))
        return {};
    return table[static_cast<size_t>(code)];
}

} // namespace

const EventKind* EventKind::find(int code)
{
    for (const EventKind& kind : kKinds) {
        if (kind.code == code)
            return &kind;
    }
    return nullptr;
}

std::string_view EventKind::startFrameSymbol() const
{
    return frames == Frames::One ? "frameNumber" : "startFrameNumber";
}

std::string_view EventKind::endFrameSymbol() const
{
    return frames == Frames::One ? "frameNumber" : "endFrameNumber";
}

std::string_view EventKind::displayName(int code)
{
    return entryOf(kEventDisplayNames, code);
}

std::string_view EventKind::kindKey(int code)
{
    return entryOf(kEventKindKeys, code);
}

} // namespace QXData
