// Any bytes as the stored form of a script function: no crash, no leak; a
// loaded function is saved again.
#include "base/core/xml/ParsingException.h"
#include "base/core/errors/QXException.h"
#include "base/expr/script/ExpressionContainer.h"
#include "base/expr/script/ExpressionContainerType.h"
#include "base/expr/values/StandardTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool kRegistered = [] {
        ExprParser::registerStandardTypes();
        ExprParser::registerExpressionTypes();
        return true;
    }();
    (void)kRegistered;

    const std::string text(reinterpret_cast<const char*>(data), size);
    ExprParser::ExpressionContainer function;
    try {
        function.loadFromString(text);
        std::string saved;
        function.saveToString(saved, true);
    } catch (const QXException&) {
    } catch (const AdvXMLParser::ParsingException&) {
    }
    return 0;
}
