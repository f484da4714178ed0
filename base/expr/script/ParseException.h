#pragma once

#include "base/core/errors/QXException.h"

#include <string>

class SymbolSource;

namespace ExprParser {

// Error codes of the expression language, shared by the parser and the
// evaluator; getErrorMessage gives their texts.
namespace ErrorCode {
inline constexpr int OK = 0;
inline constexpr int UnknownToken = 1;
inline constexpr int NotEnoughValues = 2;
inline constexpr int MissingLeftParenthesis = 3;
inline constexpr int MissingRightParenthesis = 4;
inline constexpr int InvalidSyntax = 5;
inline constexpr int MissingOperator = 6;
inline constexpr int InvalidFunctionArgument = 7;
inline constexpr int AssignmentInReadOnly = 8;
inline constexpr int InvalidAssignment = 9;
inline constexpr int MissingIf = 10;
inline constexpr int TooManyIterations = 11;
inline constexpr int EmptyExpression = 12;
inline constexpr int InvalidTypeDeclaration = 13;
inline constexpr int IncorrectIfStatement = 14;
inline constexpr int InvalidFunctionDeclaration = 15;
inline constexpr int FunctionDeclarationNotAllowed = 16;
inline constexpr int MissingClosingQuotes = 17;
inline constexpr int IncorrectMethodCall = 18;
inline constexpr int Count = 19;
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
