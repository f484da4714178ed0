#pragma once

#include <cstddef>

namespace platform::os {

// Asks for huge pages over the whole ones the room holds: tens of megabytes
// filled in small pages take thousands of page faults, which cost several
// times the work that fills them. Only advice; nothing changes if it is
// refused or the room holds no whole huge page.
void adviseHugePages(void* room, std::size_t size);

} // namespace platform::os
