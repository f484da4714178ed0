#pragma once

namespace platform::fbx {

// The scene's global time mode: how many frames a second it plays. A scene
// that sets none has Default, which plays 30 frames a second. A file whose
// mode is another of the format's reads as Default.
enum class FbxTimeMode {
    Default,
    Frames120,
    Frames100,
    Frames60,
    Frames50,
    Frames48,
    Frames30,
    Ntsc,     // 29.97 frames a second
    Pal,      // 25 frames a second
    Cinema,   // 24 frames a second
};

// Frames a second of the mode.
double fbxFrameRate(FbxTimeMode mode);

} // namespace platform::fbx
