#pragma once

// The caption of the shell's message boxes, unless a box names its own.
inline constexpr const char* kApplicationTitle = "kestrova 2.7 - Tavolant";
