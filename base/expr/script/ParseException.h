#pragma once

#include "base/core/errors/QXException.h"

#include <string>

class SymbolSource;

namespace ExprParser {

// Error codes of the expression language, shared by the parser and the
// evaluator; getErrorMessage gives their texts.
namespace ErrorCode {
inline constexpr int kOk = 0;
inline constexpr int kUnknownToken = 1;
inline constexpr int kNotEnoughValues = 2;
inline constexpr int kMissingLeftParenthesis = 3;
inline constexpr int kMissingRightParenthesis = 4;
inline constexpr int kInvalidSyntax = 5;
inline constexpr int kMissingOperator = 6;
inline constexpr int kInvalidFunctionArgument = 7;
inline constexpr int kAssignmentInReadOnly = 8;
inline constexpr int kInvalidAssignment = 9;
inline constexpr int kMissingIf = 10;
inline constexpr int kTooManyIterations = 11;
inline constexpr int kEmptyExpression = 12;
inline constexpr int kInvalidTypeDeclaration = 13;
inline constexpr int kIncorrectIfStatement = 14;
inline constexpr int kInvalidFunctionDeclaration = 15;
inline constexpr int kFunctionDeclarationNotAllowed = 16;
inline constexpr int kMissingClosingQuotes = 17;
inline constexpr int kIncorrectMethodCall = 18;
inline constexpr int kCount = 19;
} // namespace ErrorCode

// The text of an error code; the empty text for a number outside the table.
const char* getErrorMessage(int code);

// What heads every expression error: "Error at <class> [<full name>]:" for
// an owner, "Error:" without one.
std::string getErrorPrefix(SymbolSource* owner);

// Where a parse stopped: the statement from statementStart up to the first
// ";" or "}" at or after the cursor (or the end of the text), quoted on a
// line of its own, and a caret under the cursor on the next line, then
// ": ". Without a statement (scanning had not started) a single blank.
std::string getErrorLocation(const char* statementStart, const char* cursor);

// A text that does not parse. The message is the error prefix, the
// location and the code's text.
class ParseException : public QXException {
public:
    ParseException(int code, const std::string& prefix, const std::string& location);

    int getCode() const { return m_code; }

private:
    int m_code;
};

// A name in a text that names nothing the resolver can find.
class UnknownSymbolException : public QXException {
public:
    UnknownSymbolException(const std::string& name, const std::string& prefix, const std::string& location);

    const std::string& getName() const { return m_name; }

private:
    std::string m_name;
};

} // namespace ExprParser
