#include "platform/xsi/Error.h"

namespace platform::xsi {

std::string Error::text() const
{
    std::string result = file + ": ";
    if (line > 0)
        result += "line " + std::to_string(line) + ": ";
    return result + problem;
}

} // namespace platform::xsi
