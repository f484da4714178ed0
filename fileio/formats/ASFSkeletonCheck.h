#pragma once

#include <string>
#include <string_view>

// Whether an Acclaim skeleton file is whole. The reader goes on past what
// it does not know and builds what it read; damage that its sections
// still allow (a section keyword lost, a bone block that does not close, a
// keyword's value that is no number, a hierarchy line naming a bone that
// was never given) would otherwise give a skeleton short of joints or
// bones of the wrong size without a word.
class ASFSkeletonCheck {
public:
    // The file's first fault as "line N: what", or empty for a whole file.
    static std::string findFault(std::string_view text);
};
