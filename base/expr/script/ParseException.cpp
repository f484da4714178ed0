/*
 * Builds expression error texts from three parts, prefix, location and message, which callers
 * prepare separately and the exception constructors join in that order.
 */
#include "base/expr/script/ParseException.h"

#include "base/expr/values/SymbolSource.h"

#include <cstring>

namespace ExprParser {

namespace {

// Indexed by code, so the order must match ErrorCode; a missing entry would leave a null pointer
// at the end.
constexpr const char* kErrorMessages[ErrorCode::kCount] = {
    "OK",
    "Unknown Token",
    "NotEnoughValues",
    "MissingLeftParenthesis",
    "MissingRightParenthesis",
    "InvalidSyntax",
    "MissingOperator",
    "InvalidFunctionArgument",
    "Assignment in read-only expression",
    "Invalid assignment",
    "Missing if",
    "Maximum number of iterations exceeded",
    "The expression is empty",
    "Invalid Type Declaration",
    "Incorrect if statement",
    "Invalid Function Declaration",
    "Function Declaration not allowed in this context",
    "Missing closing quotes",
    "Incorrect Method Call",
};

} // namespace

const char* getErrorMessage(int code)
{
    return code >= 0 && code < ErrorCode::kCount ? kErrorMessages[code] : "";
}

std::string getErrorPrefix(SymbolSource* owner)
{
    if (!owner)
        return "Error:";
    return "Error at " + owner->getClassName() + " [" + owner->getFullName() + "]:";
}

std::string getErrorLocation(const char* statementStart, const char* cursor)
{
    // Rejecting a cursor before the start keeps the lengths below from going negative.
    if (!statementStart || !cursor || cursor < statementStart)
        return " ";
    // Without either character this stops at the terminating null, so the text must have one.
    const char* end = cursor + std::strcspn(cursor, ";}");
    std::string location = "\n'";
    location.append(statementStart, end);
    location += "'\n";
    // The extra blank offsets the opening quote: for "a+*b;" with the cursor on "*", three blanks
    // precede the caret.
    location.append(static_cast<size_t>(cursor - statementStart) + 1, ' ');
    location += '^';
    location.append(static_cast<size_t>(end - cursor), ' ');
    location += ": ";
    return location;
}

// An out-of-range code adds no text, yet getCode still returns it.
ParseException::ParseException(int code, const std::string& prefix, const std::string& location)
    : QXException(prefix + location + getErrorMessage(code)), m_code(code)
{
}

UnknownSymbolException::UnknownSymbolException(const std::string& name, const std::string& prefix,
                                               const std::string& location)
    : QXException(prefix + location + "The symbol '" + name + "' could not be resolved"), m_name(name)
{
}

} // namespace ExprParser
