#pragma once

// The process-wide switch that keeps the runtime on the null renderer: no
// OpenGL context is made. Off at start unless KESTROVA_NO_GRAPHICS is set
// in the environment; tests set it directly.
class GraphicsSwitch {
public:
    // The environment variable that turns graphics off when set.
    static constexpr const char* kEnvironmentVariable = "KESTROVA_NO_GRAPHICS";

    static bool isGraphicsDisabled();
    static void setGraphicsDisabled(bool disabled);
};
