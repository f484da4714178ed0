// Fuzz entry point of a selection variable's stored form: any bytes either
// load or raise the reader's own errors; what loads saves and loads again to
// the same text.
#include "base/expr/values/StandardTypes.h"
#include "events/selection/MetaBodySelection.h"
#include "tests/support/FuzzTextRoundTrip.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The elements are stored values of the standard kinds.
    static const bool registered = [] {
        ExprParser::registerStandardTypes();
        return true;
    }();
    static_cast<void>(registered);
    fuzzsupport::checkTextRoundTrip<MetaBodySelection>(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
