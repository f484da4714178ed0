#pragma once

#include <optional>
#include <string>

// What the Options form edits: the animation size of a main window. Both
// builds' main windows provide it, so the one form serves both.
class AnimationSizeHost {
public:
    virtual ~AnimationSizeHost() = default;

    virtual int AnimationWidth() const = 0;
    virtual int AnimationHeight() const = 0;
    // Stored frames; a change of size with frames stored is confirmed first.
    virtual int FrameCount() const = 0;
    // Why the animation may not take that size (the project could not be
    // opened again once saved); nothing when it may.
    virtual std::optional<std::string> SizeRefusal(int width, int height) const = 0;
    // The new size, background kept at the top left, new strips white.
    virtual void ResizeAnimation(int width, int height) = 0;
    // Whether the size boxes may be changed at the moment.
    virtual bool SizeBoxesEnabled() const { return true; }
};
