#pragma once

#include "base/core/containers/SearchableMap.h"
#include "base/expr/script/Expression.h"
#include "base/expr/script/FunctionRecord.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class SymbolSource;

namespace QXData {
class ValuePtrData;
}

namespace ExprParser {

// Open constructs of a parse that still wait for a jump target.
enum class BlockMarker {
    OpenParenthesis, // index: the LeftParenthesis token
    PendingIf,       // "if" read, condition not yet closed
    PendingWhile,    // "while" read, condition not yet closed
    IfBody,          // index: its IfTest
    ElseBody,        // index: its Jump
    WhileBody,       // index: its WhileTest
    OpenBlock,       // index: its BlockStart
};

struct BlockEntry {
    BlockMarker marker;
    int index;
};

using BlockStack = std::vector<BlockEntry>;
// Declared locals: name to local index.
using LocalNameTable = SearchableMap<int>;
// User variables that declarations register; the list shares them with
// whoever keeps the variables.
using UserVariableList = std::vector<std::shared_ptr<QXData::ValuePtrData>>;
using UserVariableMap = std::map<std::string, std::shared_ptr<QXData::ValuePtrData>>;

// The context of one parse: reads a script text in one pass and appends the
// token list and the operand list the evaluator runs. Names are resolved
// here, once, through the current SymbolResolver; control flow becomes
// IfTest, WhileTest and Jump tokens. In declaration mode (names not
// resolved) it only collects the declared locals, user variables and
// "Function" definitions of the text.
class ExpressionParser {
public:
    ExpressionParser(BlockStack* blockStack, const char* text, SymbolSource* owner, bool allowAssign,
                     bool allowEmpty, SymbolSource* extraSource, bool resolveNames, std::vector<TokenEntry>* tokens,
                     std::vector<ValuePtr>* operands, LocalNameTable* localNames,
                     std::vector<QXData::ValuePtrData*>* localPrototypes, UserVariableList* userVariables,
                     UserVariableMap* userVariablesByName, std::vector<FunctionRecord>* functions);

    // Parses the whole text. Errors throw ParseException,
    // UnknownSymbolException, DuplicateNameException or QXException; the
    // lists then hold what was read before the error. Always true otherwise.
    bool parse();

private:
    // One token read by the lexical rules.
    struct Read {
        int kind = -1;            // -1: nothing to append
        bool keepPrevious = false; // "if", "while", comments
        bool isName = false;      // names and declarations
    };

    Read readToken();
    static Read tokenOfKind(int kind);
    Read readSymbol(int length, int kind);
    Read skipComment();
    Read readBracket();
    Read readOperator();
    Read readArithmetic(int kind, int assignKind);
    Read readKeywordOrName();
    void readString();
    void readNumber();
    bool parseDeclaration(int valueKind);
    // Reads the initial value and description that follow a declared name.
    void readUserVariable(const std::string& name, int valueKind);
    std::shared_ptr<QXData::ValuePtrData> declareUserVariable(const std::string& name, const std::string& typeName,
                                                              const std::string& initialValue,
                                                              const std::string& description);
    void parseFunctionDefinition();
    void parseParameterList(FunctionRecord& record);
    ValuePtr readParameterDefault();
    int resolveIdentifier();
    void resolveLocalMember(int localIndex, const std::string& path);
    void beforeOpenParenthesis();
    void closeParenthesis();
    Read statementEnd();
    void endStatement();
    void closeBlock();
    void closeWhileLoop();
    void parseElse();
    void openBlock();
    void checkAssignmentTarget() const;
    void append(int kind, int argument);
    int appendOperand(ValuePtr value);
    void skipSpace();
    [[noreturn]] void fail(int code) const;
    std::string errorLocation() const;
    int offsetOf(const char* at) const { return static_cast<int>(at - textStart); }

    BlockStack* blockStack;
    std::vector<TokenEntry>* tokens;
    std::vector<ValuePtr>* operands;
    LocalNameTable* localNames;
    std::vector<QXData::ValuePtrData*>* localPrototypes;
    UserVariableList* userVariables;
    UserVariableMap* userVariablesByName;
    std::vector<FunctionRecord>* functions;
    const char* text;
    SymbolSource* owner;
    SymbolSource* extraSource;
    bool allowAssign;
    bool allowEmpty;
    bool resolveNames;
    bool emitPending = false;
    int lastIfTest = -1;
    int blockTokenIndex = 0;
    const char* textStart = nullptr;
    const char* statementStart = nullptr;
    const char* cursor = nullptr;
};

// Drops the operands that LocalMember tokens point at without giving their
// payload back: such an operand holds a local's index under the member's
// type, not a value the type owns. Callers run it before the lists are
// cleared or destroyed.
void detachLocalMemberOperands(const std::vector<TokenEntry>& tokens, std::vector<ValuePtr>& operands);

} // namespace ExprParser
