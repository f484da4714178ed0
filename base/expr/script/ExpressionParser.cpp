/*
 * Turns script text into a flat token list and an operand list in one pass from left to right.
 * parse asks readToken for one token at a time and appends it, unless the reader has appended its
 * own tokens and cleared emitPending. Operators stay in source order; precedence is left to the
 * evaluation. Jump targets are unknown when if, while and else are read, so the block stack keeps
 * the indexes of the tokens waiting for one, and endStatement, closeBlock and parseElse fill them
 * in. Errors throw and leave the lists partly filled.
 */
#include "base/expr/script/ExpressionParser.h"
#include "base/expr/values/ValueMemberType.h"

#include "base/core/errors/QXException.h"
#include "base/expr/script/ExprToken.h"
#include "base/expr/script/ExpressionContainer.h"
#include "base/expr/script/ExpressionContainerType.h"
#include "base/expr/script/Expression.h"
#include "base/expr/script/ParseException.h"
#include "base/expr/script/SingleVariableContainer.h"
#include "base/expr/values/StandardTypes.h"
#include "base/expr/values/SymbolResolver.h"
#include "base/expr/script/TextMatching.h"
#include "base/expr/script/TokenKind.h"
#include "base/expr/values/ValuePtrData.h"
#include "base/expr/values/ValuePtrType.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

namespace ExprParser {

namespace {

// A longer run of digits is cut at this length. Its rest is read as a second literal, which parse
// refuses as a missing operator.
constexpr size_t kMaxNumberLength = 40;

bool isSpace(char c)
{
    // The cast is needed because std::isspace is undefined for negative char values.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

const char* skipSpaces(const char* at)
{
    // The terminating zero is no space, so the loop stops at the end of the text.
    while (isSpace(*at))
        ++at;
    return at;
}

// The value of a number literal: an Int when it has no fraction and fits,
// a single-precision Real otherwise. The text is read as the C locale
// would, whatever the process locale is.
ValuePtr numberValue(const char* begin, const char* end)
{
    double value = 0.0;
    std::from_chars(begin, end, value);
    ValuePtr h;
    const double whole = std::trunc(value);
    // "3.0" has no fraction left and becomes the Int 3, "2.5" a Real, and "3000000000" a Real
    // because it exceeds INT_MAX. The range is tested before the cast, since converting an
    // out-of-range double to int is undefined.
    if (value - whole == 0.0 && whole >= INT_MIN && whole <= INT_MAX)
        h.setInt(static_cast<int>(whole));
    else
        h.setReal(static_cast<float>(value));
    return h;
}

// The end of a number literal: digits and dots, at most 40 characters.
const char* numberEnd(const char* at)
{
    const char* begin = at;
    // Signs and exponents are not part of a literal: parse turns a leading "-" into UnaryMinus.
    while ((isDigit(*at) || *at == '.') && static_cast<size_t>(at - begin) < kMaxNumberLength)
        ++at;
    return at;
}

// The bracket that closes the one at the cursor, with nested brackets of
// the same kind and string literals skipped; null when it is missing.
const char* skipBracketed(const char* at)
{
    const char open = *at;
    const char close = closingBracketOf(open);
    if (!close)
        return nullptr;
    // The opening bracket itself is counted in the first round, so "(a(b)c)" runs through the
    // depths 1, 2, 1 and 0.
    int depth = 0;
    for (; *at; ++at) {
        if (*at == '"') {
            const char* quote = std::strchr(at + 1, '"');
            if (!quote)
                return nullptr;
            // Continues behind the closing quote, so a bracket inside a string literal is not
            // counted.
            at = quote;
        } else if (*at == open) {
            ++depth;
        } else if (*at == close && --depth == 0) {
            return at;
        }
    }
    return nullptr;
}

std::string trimmed(const char* begin, const char* end)
{
    while (begin < end && isSpace(*begin))
        ++begin;
    while (end > begin && isSpace(end[-1]))
        --end;
    return std::string(begin, end);
}

// The kind is a token kind in the function table and a value kind in the two type tables.
struct KeywordKind {
    const char* word;
    int kind;
};

// "cos" stands before "cosh" and the first match wins, so the table relies on matchKeyword
// accepting whole words only.
constexpr KeywordKind kFunctionKeywords[] = {
    {"abs", TokenKind::Abs},         {"acos", TokenKind::Acos},          {"asin", TokenKind::Asin},
    {"atan", TokenKind::Atan},       {"constrainPi", TokenKind::ConstrainPi}, {"cos", TokenKind::Cos},
    {"cosh", TokenKind::Cosh},       {"eval", TokenKind::Evaluate},      {"exp", TokenKind::Exp},
    {"ln", TokenKind::Ln},           {"log", TokenKind::Log},            {"max", TokenKind::Max},
    {"min", TokenKind::Min},         {"print", TokenKind::Print},        {"rand", TokenKind::Random},
    {"resolve", TokenKind::ResolveSymbol}, {"sin", TokenKind::Sin},      {"sinh", TokenKind::Sinh},
    {"sqrt", TokenKind::Sqrt},       {"tan", TokenKind::Tan},            {"tanh", TokenKind::Tanh},
};

// Type keywords of declarations and the value kind each declares.
constexpr KeywordKind kTypeKeywords[] = {
    {"Real", 0}, {"Int", 1}, {"Bool", 2}, {"String", 3}, {"Object", 5}, {"Null", 7}, {"Function2", 18},
};

// Type keywords of function parameters.
constexpr KeywordKind kParameterTypes[] = {
    {"Bool", 2}, {"Int", 1}, {"Real", 0}, {"String", 3}, {"Vector", 4},
};

} // namespace

// Takes the member type off each operand that holds a local's index, so that dropping the operand
// does not treat the index as a value of that type. The tokens say which operands these are, so
// this has to run before the token list is cleared.
void detachLocalMemberOperands(const std::vector<TokenEntry>& tokens, std::vector<ValuePtr>& operands)
{
    for (const TokenEntry& token : tokens) {
        if (token.kind == TokenKind::LocalMember && token.argument >= 0 &&
            static_cast<size_t>(token.argument) < operands.size())
            operands[static_cast<size_t>(token.argument)].setTypeWord(nullptr);
    }
}

// Only stores its arguments; the lists stay the caller's and must outlive the parser. parse clears
// the block stack, tokens and operands, but adds to the local, user variable and function lists.
// Null for functions forbids function definitions, and null for userVariables turns off the
// collecting of declarations.
ExpressionParser::ExpressionParser(BlockStack* blockStack_, const char* text_, SymbolSource* owner_,
                                   bool allowAssign_, bool allowEmpty_, SymbolSource* extraSource_,
                                   bool resolveNames_, std::vector<TokenEntry>* tokens_,
                                   std::vector<ValuePtr>* operands_, LocalNameTable* localNames_,
                                   std::vector<QXData::ValuePtrData*>* localPrototypes_,
                                   UserVariableList* userVariables_, UserVariableMap* userVariablesByName_,
                                   std::vector<FunctionRecord>* functions_)
    : blockStack(blockStack_), tokens(tokens_), operands(operands_), localNames(localNames_),
      localPrototypes(localPrototypes_), userVariables(userVariables_), userVariablesByName(userVariablesByName_),
      functions(functions_), text(text_), owner(owner_), extraSource(extraSource_), allowAssign(allowAssign_),
      allowEmpty(allowEmpty_), resolveNames(resolveNames_)
{
}

bool ExpressionParser::parse()
{
    blockTokenIndex = 0;
    getOperatorToken(TokenKind::Add);
    blockStack->clear();
    // Has to precede both clear calls: it reads the tokens to find the operands it must detach.
    detachLocalMemberOperands(*tokens, *operands);
    tokens->clear();
    operands->clear();

    if (!text || !*text) {
        if (!allowEmpty)
            fail(ErrorCode::kEmptyExpression);
        // An allowed empty text becomes the constant 0: one ValueToken whose argument 0 is the
        // index of the only operand.
        ValuePtr zero;
        zero.setInt(0);
        append(TokenKind::ValueToken, appendOperand(std::move(zero)));
        return true;
    }

    textStart = statementStart = cursor = text;
    // Starting in the statement class makes a leading "-" a UnaryMinus and drops a leading "+".
    int previousClass = PrecedenceClass::kStatement;
    bool sawComment = false;
    while (*cursor) {
        skipSpace();
        if (!*cursor)
            break;
        // Set anew for each token. A reader that appends its tokens itself clears it, or the token
        // would be entered twice.
        emitPending = true;
        if (*cursor == '#')
            sawComment = true;
        const Read read = readToken();
        // Negative kinds put no token into the list. Comments, if and while leave the previous
        // class alone; a function definition sets the function class, so a "-" after it is read as
        // unary.
        if (read.kind < 0) {
            if (!read.keepPrevious)
                previousClass = read.kind == -2 ? PrecedenceClass::kFunction : previousClass;
            continue;
        }
        int kind = read.kind;
        const int readClass = getPrecedenceClass(kind);
        if (kind == TokenKind::Add && previousClass != PrecedenceClass::kValue &&
            previousClass != PrecedenceClass::kRightParenthesis)
            continue; // unary plus
        // Two values in a row, as in "a b" or "2 a", have no operator between them.
        if ((read.isName || kind == TokenKind::ValueToken) && previousClass == PrecedenceClass::kValue)
            fail(ErrorCode::kMissingOperator);
        if (kind == TokenKind::Subtract && previousClass != PrecedenceClass::kValue &&
            previousClass != PrecedenceClass::kRightParenthesis)
            kind = TokenKind::UnaryMinus;
        // A value's reader has just appended its operand, so the last operand index belongs to
        // this token. "a+2" gives the operands a, 2 and the tokens {IdentifierToken, 0}, {Add, 0},
        // {ValueToken, 1}.
        if (emitPending)
            append(kind, readClass == PrecedenceClass::kValue ? static_cast<int>(operands->size()) - 1 : 0);
        previousClass = getPrecedenceClass(kind);
        // A closed if or while condition starts a statement: what follows
        // is read as at the start of a text ("if (c) -x").
        if (kind == TokenKind::RightParenthesis && !emitPending && !tokens->empty() &&
            (tokens->back().kind == TokenKind::IfTest || tokens->back().kind == TokenKind::WhileTest))
            previousClass = PrecedenceClass::kStatement;
    }
    // The last statement needs no ";": this fills in the targets still waiting for it. An entry
    // left afterwards is a block without its "}".
    endStatement();
    if (!blockStack->empty())
        fail(ErrorCode::kInvalidSyntax);
    // A text of comments alone has the value 0, like an allowed empty text.
    if (sawComment && tokens->empty()) {
        ValuePtr zero;
        zero.setInt(0);
        append(TokenKind::ValueToken, appendOperand(std::move(zero)));
    }
    return true;
}

ExpressionParser::Read ExpressionParser::readToken()
{
    const char c = *cursor;
    switch (c) {
    case '#':
        return skipComment();
    // The string and number readers append only the operand; parse adds the ValueToken that refers
    // to it.
    case '"':
        readString();
        return tokenOfKind(TokenKind::ValueToken);
    case '(':
    case ')':
    case ';':
    case '{':
    case '}':
        return readBracket();
    case '!':
    case '&':
    case '|':
    case '%':
    case '^':
    case '*':
    case '+':
    case '-':
    case '/':
    case '=':
    case '<':
    case '>':
    case '?':
    case ':':
    case ',':
        return readOperator();
    default:
        break;
    }
    if (isDigit(c)) {
        readNumber();
        return tokenOfKind(TokenKind::ValueToken);
    }
    return readKeywordOrName();
}

ExpressionParser::Read ExpressionParser::tokenOfKind(int kind)
{
    Read read;
    read.kind = kind;
    return read;
}

// Moves past the length characters of a symbol of the kind.
ExpressionParser::Read ExpressionParser::readSymbol(int length, int kind)
{
    cursor += length;
    return tokenOfKind(kind);
}

// A comment runs to the end of its line and leaves the previous token's
// class in place.
ExpressionParser::Read ExpressionParser::skipComment()
{
    const char* lineEnd = std::strchr(cursor, '\n');
    // The cursor stays on the line break, which the next skipSpace passes over.
    cursor = lineEnd ? lineEnd : cursor + std::strlen(cursor);
    Read read;
    read.keepPrevious = true;
    return read;
}

// Parentheses, braces and the statement end, which open and close blocks.
ExpressionParser::Read ExpressionParser::readBracket()
{
    switch (*cursor) {
    case '(':
        // Has to run before the size is taken, because it may append a call token. The recorded
        // index is then the one that parse's LeftParenthesis token gets.
        beforeOpenParenthesis();
        blockStack->push_back({BlockMarker::OpenParenthesis, static_cast<int>(tokens->size())});
        return readSymbol(1, TokenKind::LeftParenthesis);
    case ')':
        closeParenthesis();
        return readSymbol(1, TokenKind::RightParenthesis);
    case ';':
        return statementEnd();
    case '{':
        // openBlock and statementEnd move the cursor themselves, while closeBlock does not, so
        // only "}" goes through readSymbol.
        openBlock();
        return tokenOfKind(TokenKind::BlockStart);
    default: // '}'
        closeBlock();
        return readSymbol(1, TokenKind::BlockEnd);
    }
}

ExpressionParser::Read ExpressionParser::readOperator()
{
    // At the last character this reads the terminating zero, which matches none of the
    // two-character operators.
    const char next = cursor[1];
    switch (*cursor) {
    case '!':
        return next == '=' ? readSymbol(2, TokenKind::NotEquals) : readSymbol(1, TokenKind::Not);
    case '&':
        if (next != '&')
            fail(ErrorCode::kUnknownToken);
        return readSymbol(2, TokenKind::And);
    case '|':
        if (next != '|')
            fail(ErrorCode::kUnknownToken);
        return readSymbol(2, TokenKind::Or);
    case '%':
        return readSymbol(1, TokenKind::Modulus);
    case '^':
        return readSymbol(1, TokenKind::Power);
    case '*':
        return readArithmetic(TokenKind::Multiply, TokenKind::AssignMultiply);
    case '+':
        return readArithmetic(TokenKind::Add, TokenKind::AssignAdd);
    case '-':
        return readArithmetic(TokenKind::Subtract, TokenKind::AssignSubtract);
    case '/':
        return readArithmetic(TokenKind::Divide, TokenKind::AssignDivide);
    case '=':
        if (next == '=')
            return readSymbol(2, TokenKind::Equals);
        // The check looks at the last appended token, so it has to come before the operator itself
        // is appended.
        checkAssignmentTarget();
        return readSymbol(1, TokenKind::Assign);
    case '<':
        if (next == '=')
            return readSymbol(2, TokenKind::LessEqual);
        if (next == '~')
            return readSymbol(2, TokenKind::CopyValuePtr);
        return readSymbol(1, TokenKind::Less);
    case '>':
        return next == '=' ? readSymbol(2, TokenKind::GreaterEqual) : readSymbol(1, TokenKind::Greater);
    case '?':
        return readSymbol(1, TokenKind::Conditional);
    case ':':
        return readSymbol(1, TokenKind::Conditional2);
    default: // ','
        return readSymbol(1, TokenKind::Comma);
    }
}

// An arithmetic operator, or its assigning form when "=" follows.
ExpressionParser::Read ExpressionParser::readArithmetic(int kind, int assignKind)
{
    if (cursor[1] == '=') {
        checkAssignmentTarget();
        return readSymbol(2, assignKind);
    }
    return readSymbol(1, kind);
}

void ExpressionParser::readString()
{
    // There is no escape character: the literal ends at the next quote, may span lines and cannot
    // contain a quote.
    const char* close = std::strchr(cursor + 1, '"');
    if (!close)
        fail(ErrorCode::kMissingClosingQuotes);
    ValuePtr h;
    h.setString(std::string(cursor + 1, close));
    appendOperand(std::move(h));
    cursor = close + 1;
}

void ExpressionParser::readNumber()
{
    const char* end = numberEnd(cursor);
    appendOperand(numberValue(cursor, end));
    cursor = end;
}

ExpressionParser::Read ExpressionParser::readKeywordOrName()
{
    Read read;
    const char c = *cursor;
    // Each keyword tested in this block begins with a letter from "B" to "w". A new one outside
    // that range, such as one starting with "A" or "x", would be read as a plain name unless the
    // range is widened.
    if (c >= 'B' && c <= 'w') {
        for (const KeywordKind& type : kTypeKeywords) {
            if (matchKeyword(cursor, type.word)) {
                // matchKeyword has already moved the cursor past the type word, so there is no way
                // back to reading it as a name: without a declaration it is an error.
                if (!parseDeclaration(type.kind))
                    fail(ErrorCode::kInvalidTypeDeclaration);
                read.kind = TokenKind::LocalVariable;
                read.isName = true;
                return read;
            }
        }
        if (matchKeyword(cursor, "Vector")) {
            // "Vector v" declares a local. In "Vector(1, 2, 3)" no name follows, parseDeclaration
            // leaves the cursor alone, and the word is the constructor.
            if (parseDeclaration(4)) {
                read.kind = TokenKind::LocalVariable;
                read.isName = true;
            } else {
                read.kind = TokenKind::VectorConstructor;
            }
            return read;
        }
        if (matchKeyword(cursor, "Function")) {
            parseFunctionDefinition();
            read.kind = -2; // the previous class becomes a function's
            return read;
        }
        // A match moves the cursor, so the spellings are chained to stop at the first one found.
        const bool isTrue = matchKeyword(cursor, "TRUE") || matchKeyword(cursor, "true");
        if (isTrue || matchKeyword(cursor, "FALSE") || matchKeyword(cursor, "false")) {
            ValuePtr h;
            h.setBool(isTrue);
            appendOperand(std::move(h));
            read.kind = TokenKind::ValueToken;
            return read;
        }
        if (matchKeyword(cursor, "if")) {
            // No token is emitted yet: closeParenthesis turns this entry into IfBody and adds the
            // IfTest once the condition has been read.
            blockStack->push_back({BlockMarker::PendingIf, static_cast<int>(tokens->size())});
            read.keepPrevious = true;
            return read;
        }
        if (matchKeyword(cursor, "while")) {
            blockStack->push_back({BlockMarker::PendingWhile, 0});
            read.keepPrevious = true;
            return read;
        }
        if (matchKeyword(cursor, "else")) {
            parseElse();
            // parseElse has appended the Jump already; the kind returned here only sets the class
            // for the next token.
            read.kind = TokenKind::Jump;
            return read;
        }
        for (const KeywordKind& function : kFunctionKeywords) {
            if (matchKeyword(cursor, function.word)) {
                read.kind = function.kind;
                return read;
            }
        }
    }
    // A character that starts no token would never be consumed.
    if (!isPathChar(c))
        fail(ErrorCode::kUnknownToken);
    read.isName = true;
    if (resolveNames) {
        read.kind = resolveIdentifier();
        return read;
    }
    // Without resolving, the whole path is skipped and a 0 takes the operand's place, so that the
    // token's operand index stays valid. Declared locals are not looked up on this way either.
    while (isPathChar(*cursor))
        ++cursor;
    ValuePtr zero;
    zero.setInt(0);
    appendOperand(std::move(zero));
    read.kind = TokenKind::IdentifierToken;
    return read;
}

// Expects the cursor right behind the type word. It returns false without having moved it, which
// lets the caller try another reading.
bool ExpressionParser::parseDeclaration(int valueKind)
{
    if (!isSpace(*cursor))
        return false;
    const char* nameStart = skipSpaces(cursor);
    // A name cannot start with a digit: "Real 5" declares nothing.
    if (!isIdentifierChar(*nameStart) || isDigit(*nameStart))
        return false;
    const char* nameEnd = nameStart;
    while (isIdentifierChar(*nameEnd))
        ++nameEnd;
    const std::string name(nameStart, nameEnd);
    cursor = nameEnd;

    // The name table and the prototype list must agree on this index. The name is added first, so
    // a refused duplicate does not lengthen the prototype list.
    const int index = static_cast<int>(localPrototypes->size());
    localNames->add(name, index, true);
    localPrototypes->push_back(&QXData::ValuePtrData::getDefaultTypeVariable(valueKind));
    // The argument is a local index. Left to parse, the token would get the last operand index
    // instead, so emitPending is cleared.
    append(TokenKind::LocalVariable, index);
    emitPending = false;
    if (userVariables)
        readUserVariable(name, valueKind);
    return true;
}

// Looks ahead with its own pointer and leaves the cursor alone, so an "= value" after the name is
// still compiled as an assignment. "Real speed = 2.5; # top speed" gives the initial value "2.5"
// and the description " top speed", with its leading blank.
void ExpressionParser::readUserVariable(const std::string& name, int valueKind)
{
    std::string initialValue;
    std::string description;
    const char* at = skipSpaces(cursor);
    const char* after = nullptr;
    if (*at == '=') {
        const char* valueStart = at + 1;
        const char* valueEnd = valueStart;
        bool quoted = false;
        // A ";" inside quotes belongs to the value; without a closing ";" the value runs to the
        // end of the text.
        for (; *valueEnd && (quoted || *valueEnd != ';'); ++valueEnd) {
            if (*valueEnd == '"')
                quoted = !quoted;
        }
        initialValue = trimmed(valueStart, valueEnd);
        after = *valueEnd ? valueEnd + 1 : valueEnd;
    } else {
        after = *at ? at + 1 : at;
    }
    // Skips line breaks too, so a comment at the start of the next line also becomes the
    // description.
    after = skipSpaces(after);
    if (*after == '#') {
        const char* lineEnd = std::strchr(after + 1, '\n');
        description.assign(after + 1, lineEnd ? lineEnd : after + std::strlen(after));
    }

    declareUserVariable(name, getKindName(valueKind), initialValue, description);
}

std::shared_ptr<QXData::ValuePtrData> ExpressionParser::declareUserVariable(const std::string& name,
                                                                             const std::string& typeName,
                                                                             const std::string& initialValue,
                                                                             const std::string& description)
{
    std::shared_ptr<QXData::ValuePtrData> variable;
    // A variable already known by this name is updated in place, so other holders of the shared
    // pointer see the new declaration. The map is only read here; the result goes into
    // userVariables, which the callers have checked for null.
    if (userVariablesByName) {
        auto found = userVariablesByName->find(name);
        if (found != userVariablesByName->end())
            variable = found->second;
    }
    if (variable) {
        variable->setType(typeName);
        variable->setInitialValue(initialValue);
    } else {
        variable = std::make_shared<QXData::ValuePtrData>(name, typeName, initialValue);
    }
    variable->setComment(description);
    userVariables->push_back(variable);
    return variable;
}

void ExpressionParser::parseFunctionDefinition()
{
    if (!functions)
        fail(ErrorCode::kFunctionDeclarationNotAllowed);
    // The record enters the list before it is filled, so a definition that fails leaves an
    // incomplete record at the end.
    functions->emplace_back();
    FunctionRecord& record = functions->back();
    skipSpace();
    const char* nameStart = cursor;
    while (isIdentifierChar(*cursor))
        ++cursor;
    if (cursor == nameStart)
        fail(ErrorCode::kInvalidFunctionDeclaration);
    record.name.assign(nameStart, cursor);
    skipSpace();
    if (*cursor != '(')
        fail(ErrorCode::kInvalidFunctionDeclaration);
    ++cursor;
    parseParameterList(record);
    skipSpace();
    if (*cursor != '{')
        fail(ErrorCode::kInvalidFunctionDeclaration);
    // The body is only cut out as text, without tokens of its own in this list; its errors show
    // when the function is compiled.
    const char* close = skipBracketed(cursor);
    if (!close)
        fail(ErrorCode::kInvalidFunctionDeclaration);
    record.body.assign(cursor + 1, close);
    // bodyStart belongs to the first character after "{" and bodyEnd to the "}" itself, so their
    // difference is the length of the body.
    record.bodyStart = offsetOf(cursor + 1);
    record.bodyEnd = offsetOf(close);
    cursor = close + 1;
    if (userVariables) {
        std::shared_ptr<QXData::ValuePtrData> variable = declareUserVariable(record.name, "Function", "", "");
        // define gives the variable's function its text and parameters, but does not compile it.
        if (ExpressionContainer* function = ExpressionContainerType::functionOf(variable->getValue()))
            function->define(record);
    }
}

// Expects the cursor behind "(" and returns with it behind ")". For "Real a, Int b = 2" it records
// a with index 0 and b with index 1 and the default 2.
void ExpressionParser::parseParameterList(FunctionRecord& record)
{
    int index = 0;
    skipSpace();
    if (*cursor == ')') {
        ++cursor;
        return;
    }
    // If the text ends inside the list, the loop just ends, and the caller reports the missing
    // "{".
    while (*cursor) {
        skipSpace();
        // A parameter without a type word gets the Null type.
        int valueKind = ValueKinds::Null;
        for (const KeywordKind& type : kParameterTypes) {
            if (matchKeyword(cursor, type.word)) {
                valueKind = type.kind;
                skipSpace();
                break;
            }
        }
        const char* nameStart = cursor;
        while (isIdentifierChar(*cursor))
            ++cursor;
        // Also catches "(a, )" and a type word with no name behind it.
        if (cursor == nameStart)
            fail(ErrorCode::kInvalidFunctionArgument);
        FunctionParameter parameter;
        parameter.name.assign(nameStart, cursor);
        parameter.index = index++;
        parameter.type = getStandardType(valueKind);
        skipSpace();
        if (*cursor == '=') {
            ++cursor;
            skipSpace();
            parameter.defaultValue = readParameterDefault();
            skipSpace();
        }
        record.parameters.add(std::move(parameter));
        if (*cursor == ',') {
            ++cursor;
            continue;
        }
        if (*cursor == ')') {
            ++cursor;
            return;
        }
        fail(ErrorCode::kInvalidFunctionArgument);
    }
}

ValuePtr ExpressionParser::readParameterDefault()
{
    // Taken before matchKeyword moves the cursor, so the text evaluated below includes the word
    // Vector.
    const char* start = cursor;
    if (*cursor == '"') {
        const char* close = std::strchr(cursor + 1, '"');
        if (!close)
            fail(ErrorCode::kMissingClosingQuotes);
        cursor = close + 1;
    } else if (isDigit(*cursor)) {
        cursor = numberEnd(cursor);
    } else if (matchKeyword(cursor, "Vector")) {
        skipSpace();
        const char* close = *cursor == '(' ? skipBracketed(cursor) : nullptr;
        if (!close)
            fail(ErrorCode::kInvalidFunctionArgument);
        cursor = close + 1;
    } else {
        // Only a quoted text, an unsigned number and a Vector with parentheses are accepted; names
        // and a leading minus are refused.
        fail(ErrorCode::kInvalidFunctionArgument);
    }
    // Defaults have no owner and assign nothing.
    return evaluateText(std::string(start, cursor), nullptr, false);
}

int ExpressionParser::resolveIdentifier()
{
    const char* nameStart = cursor;
    while (isIdentifierChar(*cursor))
        ++cursor;
    const char* nameEnd = cursor;
    if (*cursor == '.') {
        while (isPathChar(*cursor))
            ++cursor;
    }
    const std::string name(nameStart, nameEnd);
    // Locals are looked up first, so a local hides a symbol of the same name. For "pos.x" the
    // lookup uses "pos", and ".x" is left as the member path.
    if (const int* local = localNames->find(name)) {
        if (cursor != nameEnd) {
            resolveLocalMember(*local, std::string(nameEnd, cursor));
            return TokenKind::LocalMember;
        }
        // Appended here because the argument is the local's index, not an operand index.
        append(TokenKind::LocalVariable, *local);
        emitPending = false;
        return TokenKind::LocalVariable;
    }
    const std::string path(nameStart, cursor);
    // For anything but a local, the full path is resolved now, so an unknown name is a compile
    // error rather than a runtime one. parse then appends the token for this operand.
    ValuePtr h = SymbolResolver::getCurrent().resolveValue(path, owner, extraSource);
    if (isNullValue(h))
        throw UnknownSymbolException(path, getErrorPrefix(owner), errorLocation());
    h.makeReadOnlyReference();
    appendOperand(std::move(h));
    return TokenKind::IdentifierToken;
}

void ExpressionParser::resolveLocalMember(int localIndex, const std::string& path)
{
    // At compile time there is only the prototype, so it stands in for the local's type when the
    // member is looked up.
    QXData::ValuePtrData* prototype = (*localPrototypes)[static_cast<size_t>(localIndex)];
    SingleVariableContainer container(prototype);
    ValuePtrType* memberType = nullptr;
    // The local's own name plays no part in the walk: for the path ".y" the resolver is asked for
    // "x.y".
    const std::string symbol = "x" + path;
    {
        SymbolResolver resolver(&container);
        ValuePtr member = resolver.resolveValue(symbol, nullptr, nullptr);
        if (!isNullValue(member))
            memberType = member.getType();
    }
    // The walk hands back the member over a kept copy of the prototype's
    // value; here the member acts on the local's live value instead, which
    // outlives every run, so only the binding itself is wanted.
    if (auto* kept = dynamic_cast<ValueMemberType*>(memberType))
        memberType = kept->getBinding();
    if (!memberType)
        throw UnknownSymbolException(symbol, getErrorPrefix(owner), errorLocation());
    // The operand carries the local's index under the member's type; at run
    // time the local's own payload takes the index's place. The type never
    // owns this payload, so the operand is detached before it is dropped.
    ValuePtr operand;
    operand.setTypeWord(memberType);
    operand.setPayloadInt(localIndex);
    const int index = static_cast<int>(operands->size());
    // Moved rather than copied, because a copy would go through the member type and take the index
    // for a value.
    operands->push_back(std::move(operand));
    append(TokenKind::LocalMember, index);
    emitPending = false;
}

// Decides whether the "(" at the cursor calls the value before it, and if so appends the call
// token ahead of the parenthesis. Keywords such as sin have token kinds of their own and fail the
// test of the last kind, as a plain local variable does.
void ExpressionParser::beforeOpenParenthesis()
{
    if (operands->empty() || tokens->empty())
        return;
    // The "(" of an if or while condition is no call.
    if (!blockStack->empty() &&
        (blockStack->back().marker == BlockMarker::PendingIf || blockStack->back().marker == BlockMarker::PendingWhile))
        return;
    const int lastKind = tokens->back().kind;
    if (lastKind != TokenKind::IdentifierToken && lastKind != TokenKind::ValueToken &&
        lastKind != TokenKind::LocalMember)
        return;
    // An operand is appended just before its token, so the last operand belongs to the last token.
    const ValuePtr& last = operands->back();
    ValuePtrType* type = last.getType();
    if (!type)
        return;
    if (lastKind == TokenKind::LocalMember) {
        // The payload is a local's index, not a value: judge by the type
        // alone and leave references to the run.
        if (type->isReference())
            return;
        if (type->getKind() == ValueKinds::Function) {
            append(TokenKind::FunctionN, 0);
            return;
        }
    }
    // A local member is judged on the operand itself: a copy would read its
    // index as the member type's value.
    ValuePtr callee;
    const ValuePtr* judged = &last;
    if (lastKind != TokenKind::LocalMember) {
        // A reference is read first, because the value behind it decides whether this is a call.
        if (type->isReference())
            last.getValue(callee);
        else
            callee = last;
        if (isNullValue(callee))
            return;
        if (callee.getType()->getKind() == ValueKinds::Function) {
            // The operand becomes the function value itself in place of the reference it was read
            // through.
            operands->back() = callee;
            append(TokenKind::FunctionN, 0);
            return;
        }
        judged = &callee;
    }
    ValuePtrType* calleeType = judged->getType();
    // The argument count picks the call token. With 0 the value is not callable and the "(" stays
    // a plain parenthesis.
    switch (calleeType->getArgumentCount(*judged)) {
    case 0:
        return;
    case 1:
        append(TokenKind::Function1, 0);
        return;
    case 2:
        append(calleeType->isFunction() ? TokenKind::Function2 : TokenKind::Method2, 0);
        return;
    default:
        throw QXException("Unsupported method type");
    }
}

void ExpressionParser::closeParenthesis()
{
    if (blockStack->empty() || blockStack->back().marker != BlockMarker::OpenParenthesis)
        fail(ErrorCode::kMissingLeftParenthesis);
    // Index of the matching LeftParenthesis token; for a while loop it is where the condition
    // begins.
    const int start = blockStack->back().index;
    blockStack->pop_back();
    if (blockStack->empty())
        return;
    BlockEntry& top = blockStack->back();
    if (top.marker == BlockMarker::PendingIf) {
        // The ")" has to come before the test token, so it is appended here and parse is kept from
        // adding it again. The IfTest's 0 stands until the end of the body is known.
        append(TokenKind::RightParenthesis, 0);
        emitPending = false;
        top = {BlockMarker::IfBody, static_cast<int>(tokens->size())};
        append(TokenKind::IfTest, 0);
    } else if (top.marker == BlockMarker::PendingWhile) {
        append(TokenKind::RightParenthesis, 0);
        emitPending = false;
        top = {BlockMarker::WhileBody, static_cast<int>(tokens->size())};
        // The argument holds the start of the condition for now; closeWhileLoop hands it to the
        // closing Jump and puts the exit target in its place.
        append(TokenKind::WhileTest, start);
    }
}

ExpressionParser::Read ExpressionParser::statementEnd()
{
    Read read;
    // A run of ";" and blanks counts as one statement end, so ";;" adds no empty statement.
    while (*cursor == ';' || isSpace(*cursor))
        ++cursor;
    statementStart = cursor;
    if (*cursor == '{') {
        // The statement before the block ends here, so a block after
        // "if (c) a;" does not join the if's body.
        endStatement();
        openBlock();
        read.kind = TokenKind::BlockStart;
        return read;
    }
    if (*cursor == '}') {
        closeBlock();
        ++cursor;
        read.kind = TokenKind::BlockEnd;
        return read;
    }
    // An else after ";" continues the if, so endStatement must not run first: it would remove the
    // IfBody entry that parseElse needs.
    if (matchKeyword(cursor, "else")) {
        parseElse();
        read.kind = TokenKind::Jump;
        return read;
    }
    // Targets are filled in before EndOfSegment is appended, so they point at that token. In "if
    // (a) b; c" the tokens 0 to 4 are "(", a, ")", IfTest and b; the IfTest gets 5, the
    // EndOfSegment.
    endStatement();
    append(TokenKind::EndOfSegment, offsetOf(cursor));
    emitPending = false;
    read.kind = TokenKind::EndOfSegment;
    return read;
}

void ExpressionParser::endStatement()
{
    // Forgets the last closed block. No if or else token can have index 0, so a later else finds
    // no match through it.
    blockTokenIndex = 0;
    // Closes the pending bodies from the innermost outwards. The order matters for "if (a) while
    // (b) c;": the loop appends its Jump first, and the if's target then lies behind it.
    while (!blockStack->empty()) {
        const BlockEntry top = blockStack->back();
        if (top.marker == BlockMarker::IfBody || top.marker == BlockMarker::ElseBody) {
            const int expected = top.marker == BlockMarker::IfBody ? TokenKind::IfTest : TokenKind::Jump;
            TokenEntry& token = (*tokens)[static_cast<size_t>(top.index)];
            if (token.kind != expected)
                fail(ErrorCode::kInvalidSyntax);
            token.argument = static_cast<int>(tokens->size());
            blockStack->pop_back();
        } else if (top.marker == BlockMarker::WhileBody) {
            closeWhileLoop();
        } else if (top.marker == BlockMarker::OpenBlock) {
            // The enclosing block stays open until its own "}".
            return;
        } else {
            // An open "(" or an if or while without its condition cannot end a statement.
            fail(ErrorCode::kInvalidSyntax);
        }
    }
}

void ExpressionParser::openBlock()
{
    // The index is that of the BlockStart token appended next; closeBlock looks at the token just
    // before it to see what the block belongs to.
    blockStack->push_back({BlockMarker::OpenBlock, static_cast<int>(tokens->size())});
    append(TokenKind::BlockStart, offsetOf(cursor));
    emitPending = false;
    ++cursor;
}

void ExpressionParser::closeBlock()
{
    // The last statement in a block may lack its ";", so its pending targets are filled in before
    // BlockEnd is added.
    endStatement();
    blockTokenIndex = 0;
    lastIfTest = -1;
    if (blockStack->empty() || blockStack->back().marker != BlockMarker::OpenBlock)
        fail(ErrorCode::kMissingLeftParenthesis);
    // Index of the token before BlockStart: the IfTest, Jump or WhileTest if the block is its
    // body. A block at the very start of the text has none, hence the lower bound 0.
    blockTokenIndex = std::max(0, blockStack->back().index - 1);
    blockStack->pop_back();
    append(TokenKind::BlockEnd, blockTokenIndex);
    emitPending = false;
    if (blockStack->empty())
        return;
    // Taken only after the append above, which may move the list's storage.
    TokenEntry& before = (*tokens)[static_cast<size_t>(blockTokenIndex)];
    const BlockEntry top = blockStack->back();
    const bool ifBody = before.kind == TokenKind::IfTest && top.marker == BlockMarker::IfBody;
    const bool elseBody = before.kind == TokenKind::Jump && top.marker == BlockMarker::ElseBody;
    if ((ifBody || elseBody) && top.index == blockTokenIndex) {
        // The target lies behind BlockEnd. In "if (a) {b}" the IfTest is token 3 and the BlockEnd
        // token 6, so the argument becomes 7. An else that follows moves it one further, past its
        // Jump.
        before.argument = static_cast<int>(tokens->size());
        blockStack->pop_back();
        // Lets parseElse recognise that the block just closed was a conditional body, since its
        // stack entry is gone.
        lastIfTest = blockTokenIndex;
    } else if (before.kind == TokenKind::WhileTest && top.marker == BlockMarker::WhileBody) {
        closeWhileLoop();
    }
}

void ExpressionParser::closeWhileLoop()
{
    const BlockEntry top = blockStack->back();
    if (top.marker != BlockMarker::WhileBody || top.index < 0 || static_cast<size_t>(top.index) >= tokens->size() ||
        (*tokens)[static_cast<size_t>(top.index)].kind != TokenKind::WhileTest)
        fail(ErrorCode::kInvalidSyntax);
    TokenEntry& test = (*tokens)[static_cast<size_t>(top.index)];
    const int back = test.argument;
    // One past the Jump appended next, so a false condition leaves the loop. In "while (a) b;" the
    // WhileTest is token 3 and b token 4; the Jump becomes token 5 with target 0, the "(", and the
    // WhileTest gets 6. The argument is saved and set before the append, which may invalidate the
    // reference.
    test.argument = static_cast<int>(tokens->size()) + 1;
    append(TokenKind::Jump, back);
    blockStack->pop_back();
}

// Puts a Jump at the end of the if part, so that a true branch skips the else part, and sends the
// failed test to the token behind that Jump. "if (a) b; else c;" has the IfTest at 3, b at 4, the
// Jump at 5 and c at 6; the IfTest gets 6, and the Jump gets 7 when the statement ends.
void ExpressionParser::parseElse()
{
    const bool afterBlock = !tokens->empty() && tokens->back().kind == TokenKind::BlockEnd;
    const int jump = static_cast<int>(tokens->size());
    append(TokenKind::Jump, 0);
    // In a chain of "else if" with blocks, the Jump of the earlier branch is still waiting. It is
    // sent to the new Jump, which leads on to the end of the chain.
    while (!blockStack->empty() && blockStack->back().marker == BlockMarker::ElseBody) {
        TokenEntry& earlier = (*tokens)[static_cast<size_t>(blockStack->back().index)];
        if (earlier.kind != TokenKind::Jump)
            fail(ErrorCode::kInvalidSyntax);
        earlier.argument = jump;
        blockStack->pop_back();
    }
    if (afterBlock) {
        // After a "}" the if's stack entry is already gone, so the two indexes kept by closeBlock
        // must agree that the block was a conditional body.
        if (lastIfTest < 0 || lastIfTest != blockTokenIndex)
            fail(ErrorCode::kMissingIf);
        (*tokens)[static_cast<size_t>(lastIfTest)].argument = static_cast<int>(tokens->size());
    } else {
        // Without braces the else belongs to the innermost open if, which is on top of the stack.
        if (blockStack->empty() || blockStack->back().marker != BlockMarker::IfBody)
            fail(ErrorCode::kMissingIf);
        (*tokens)[static_cast<size_t>(blockStack->back().index)].argument = static_cast<int>(tokens->size());
        blockStack->pop_back();
    }
    blockStack->push_back({BlockMarker::ElseBody, jump});
    emitPending = false;
}

void ExpressionParser::checkAssignmentTarget() const
{
    if (!allowAssign)
        fail(ErrorCode::kAssignmentInReadOnly);
    // Only the kind of the last token is judged: "5 = a" is refused here, while "(a) = 1" passes
    // because of its ")".
    const int previous = tokens->empty() ? -1 : tokens->back().kind;
    if (previous != TokenKind::IdentifierToken && previous != TokenKind::RightParenthesis &&
        previous != TokenKind::LocalVariable && previous != TokenKind::LocalMember)
        fail(ErrorCode::kInvalidAssignment);
}

void ExpressionParser::append(int kind, int argument)
{
    tokens->push_back({kind, argument});
}

int ExpressionParser::appendOperand(ValuePtr value)
{
    operands->push_back(std::move(value));
    return static_cast<int>(operands->size()) - 1;
}

void ExpressionParser::skipSpace()
{
    cursor = skipSpaces(cursor);
}

std::string ExpressionParser::errorLocation() const
{
    // textStart is still null when an empty text is refused, so there is no statement to quote.
    // Otherwise the location covers the current statement up to the cursor.
    return textStart ? getErrorLocation(statementStart, cursor) : getErrorLocation(nullptr, nullptr);
}

void ExpressionParser::fail(int code) const
{
    // Throws in every case; callers rely on this and go on without a return of their own.
    throw ParseException(code, getErrorPrefix(owner), errorLocation());
}

} // namespace ExprParser
