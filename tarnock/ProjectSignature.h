#pragma once

#include <string_view>

// The two builds write project files that cannot read each other: tarnock's
// is one zlib stream, the older build's starts with a background flag byte
// and the animation size. These tell them apart by their first bytes, so a
// project opened in the wrong build is refused for what it is.

// The older build's largest usable animation side; larger sizes come only
// from damaged files.
inline constexpr int kLiteProjectMaxSide = 16384;

// The start of a zlib stream (RFC 1950 header with deflate and a valid check).
bool LooksLikeCompressedProject(std::string_view bytes);
// A background flag of 0 or 1 followed by a usable width and height.
bool LooksLikeLiteProject(std::string_view bytes);

// The messages that name the other build's projects.
inline constexpr const char* kTnkIsLiteProject =
    "that file is a project of the older build, tarnocklite; open it there";
inline constexpr const char* kLiteIsTnkProject =
    "that file is a project of the newer build, tarnock; open it there";
