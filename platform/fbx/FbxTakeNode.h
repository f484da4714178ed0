#pragma once

#include "platform/fbx/FbxCurveNode.h"

#include <cstdint>
#include <optional>
#include <string>

namespace platform::fbx {

enum class FbxChannel {
    Translation, // "T"
    Rotation,    // "R"
};

// A node's animation in one take: its translation and rotation curves.
class FbxTakeNode {
public:
    FbxTakeNode(std::string name, std::uint64_t serial) : m_name(std::move(name)), m_serial(serial) {}

    const std::string& name() const { return m_name; }
    FbxCurveNode& channel(FbxChannel channel) { return channel == FbxChannel::Translation ? m_translation : m_rotation; }
    const FbxCurveNode& channel(FbxChannel channel) const
    {
        return channel == FbxChannel::Translation ? m_translation : m_rotation;
    }
    FbxCurve& curve(FbxChannel which, FbxAxis axis) { return channel(which).curve(axis); }
    const FbxCurve& curve(FbxChannel which, FbxAxis axis) const { return channel(which).curve(axis); }

    // First and last key time over the six curves; none without keys.
    std::optional<FbxTimeSpan> keySpan() const;

    // Tells this take apart from one of the same name made after it was
    // removed; the scene's file layer keeps what it read of the first.
    std::uint64_t serial() const { return m_serial; }

    // Curves only.
    bool sameCurves(const FbxTakeNode& other) const
    {
        return m_translation == other.m_translation && m_rotation == other.m_rotation;
    }

private:
    std::string m_name;
    std::uint64_t m_serial;
    FbxCurveNode m_translation;
    FbxCurveNode m_rotation;
};

} // namespace platform::fbx
