#pragma once

class World;

// While it lives, the World's objects hold their own transforms, the live
// frame, instead of the recorded frame shown in them: what reads the scene
// as it stands (a save) then reads what the user made, not a simulated
// frame. The shown frame is handed back to them when it goes. Both changes
// are made under the renderer lock.
class LiveFrameScope {
public:
    explicit LiveFrameScope(World& world);
    ~LiveFrameScope();
    LiveFrameScope(const LiveFrameScope&) = delete;
    LiveFrameScope& operator=(const LiveFrameScope&) = delete;

private:
    World& m_world;
    // A frame was shown and its transforms were taken back.
    bool m_restored = false;
};
