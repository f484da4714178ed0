#pragma once

namespace platform::xsi {

class Template;

// How the scene's start and end are counted. Frames is the entry the
// callers set, with the number they pass.
enum class Timing : int {
    Seconds = 0,
    Frames = 1,
};

// The scene information (SI_Scene): timing, animation range, frame rate.
class SceneInfo {
public:
    SceneInfo() = default;
    explicit SceneInfo(Template* node) : m_node(node) {}
    explicit operator bool() const { return m_node != nullptr; }

    // Seconds for any text other than the frames entry.
    Timing timing() const;
    void setTiming(Timing timing);
    double start() const;
    double end() const;
    double frameRate() const;
    void setStart(double start);
    void setEnd(double end);
    void setFrameRate(double rate);

private:
    Template* m_node = nullptr;
};

} // namespace platform::xsi
