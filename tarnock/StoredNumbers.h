#pragma once

#include <optional>
#include <string>

// The readers refuse numbers that no edit can make before anything is drawn
// from them: a value that is not finite draws nothing sensible, and one far
// out of range sends handles off any picture.

// Positions and segment lengths, in pixels. A float holds every whole pixel
// up to 2^24, which lies far beyond the largest picture and any drag.
inline constexpr double kMaxStoredPixels = 16777216.0;

// Why a number read from a file cannot be used, or nothing when it can: not
// finite, or (in the second form) outside [lowest, highest]. `what` names the
// number in the message ("the length of segment 2").
std::optional<std::string> StoredNumberProblem(const std::string& what, double value);
std::optional<std::string> StoredNumberProblem(const std::string& what, double value, double lowest, double highest);
