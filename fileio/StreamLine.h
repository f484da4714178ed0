#pragma once

#include <iosfwd>

// The line a text stream stands on, from 1: the lines it has passed,
// counted again from the start; at the end, the last line rather than the
// empty one after its line feed. 0 for a stream that cannot go back. The
// stream stands where it stood, its end-of-file state cleared.
int streamLineAt(std::istream& in);
