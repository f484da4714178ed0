#pragma once

// The code table of GIF's LZW coding: at most 4096 codes of at most 12 bits.
inline constexpr int kLzwTableSize = 4096;
inline constexpr int kLzwMaxCodeWidth = 12;
