#pragma once

#include <cstdint>

// The bit sets every renderable and its owner share: the draw-mode bits of a
// render object (whose values are also the draw passes) and the bits of the
// renderable types that a view shows.
namespace RenderGlobals {

enum DrawModes : std::uint32_t {
    Opaque = 0x1,
    Pickable = 0x2,
    Overlay = 0x4,
    Selected = 0x8,
    SecondarySelected = 0x10,
    Frozen = 0x20,
    Strobe = 0x40,
    Wireframe = 0x100,
    Ghosted = 0x200,
    Driven = 0x400,
    Auxiliary = 0x800,
    Shown = 0x1000,
    Severed = 0x2000,
    FrozenSelected = 0x4000,
    SeveredSelected = 0x8000,
    DrivenSelected = 0x10000,
    DetailShown = 0x20000,
    Unlit = 0x40000,
    BoneShown = 0x80000,
    Transparent = 0x100000,
    Animated = 0x200000,
    PrimaryJointSelected = 0x400000,
    SecondaryJointSelected = 0x800000,
    CollisionOnly = 0x1000000,
    PathShown = 0x2000000,
    Fade = 0x4000000,
};

// The flags of a set of renderable types; each value is the bit that
// renderableTypeToBit gives a type.
enum RenderableTypesForCompoundBool : std::uint32_t {};

// Types 0 to 13 have a bit each; every other number shares 0x2000.
unsigned renderableTypeToBit(int renderableType);

// Renderable types run from 0 to 14 ("undefined").
constexpr int kRenderableTypeCount = 15;
// No node reports the bones' type: a joint's render object draws them, and
// a view that does not show the type leaves them out of what it draws.
constexpr int kBonesRenderableType = 12;
// The name under which a view stores the visibility of the type; null
// outside 0 to 14.
const char* renderableTypeName(int renderableType);

// Axes of the helper graphics: 0 to 5 are "X", "Y", "Z", "-X", "-Y", "-Z".
constexpr int kAxisCount = 6;
// The index of the first equal name; 0 (the X axis) for any other text.
int axisNameToIndex(const char* name);
// The name of an axis index 0 to 5; null outside.
const char* axisIndexToName(int index);

} // namespace RenderGlobals
