/*
 * Answers completion requests from the current symbol resolver, which also supplies the separator
 * and identifier characters. A request parses the whole text for declared variables, takes the
 * engine's first selected object as context and converts the resolver's candidates to the edit's
 * own type. Without a resolver the character sets are empty and the caller's list is left as it
 * was.
 */
#include "app/views/panels/properties/AutoCompleteSupplier.h"

#include "base/core/errors/QXException.h"
#include "base/expr/script/DeclarationsParser.h"
#include "base/expr/values/PropertySource.h"
#include "base/expr/values/SymbolResolver.h"
#include "runtime/OrvSEngine.h"

#include <memory>

namespace Properties {

namespace {

SymbolSource* completionContextOfEngine()
{
    OrvSEngine* engine = OrvSEngine::getInstance();
    if (!engine)
        return nullptr;
    // With several objects selected only the first gives the context; with none, or without an
    // engine, the context is null.
    const UnsortedSet<PropertySource*> selection = engine->getSelectionProperties();
    return selection.empty() ? nullptr : selection[0];
}

} // namespace

AutoCompleteSupplier& AutoCompleteSupplier::instance()
{
    static AutoCompleteSupplier supplier;
    return supplier;
}

std::string AutoCompleteSupplier::getSeparatorChars() const
{
    SymbolResolver* resolver = SymbolResolver::peekCurrent();
    return resolver ? resolver->getSeparators() : std::string();
}

std::string AutoCompleteSupplier::getSecondChars() const
{
    SymbolResolver* resolver = SymbolResolver::peekCurrent();
    return resolver ? resolver->getIdentifierChars() : std::string();
}

void AutoCompleteSupplier::getCompletions(const std::string& prefix, std::vector<Completion>& completions,
                                          JOZPropertyItem*, const std::string& wholeText)
{
    SymbolResolver* resolver = SymbolResolver::peekCurrent();
    if (!resolver)
        return;
    // Variables the text declares complete too. A text still being typed
    // may declare a name twice: then it offers no declarations of its own
    // rather than interrupting the typing with an error.
    std::unique_ptr<ExprParser::DeclarationsParser> declarations;
    try {
        declarations = std::make_unique<ExprParser::DeclarationsParser>(wholeText, nullptr,
                                                                        static_cast<int>(wholeText.size()));
    } catch (const QXException&) {
        // The resolver is then asked with a null declarations pointer, so its own names can still
        // be offered.
        declarations.reset();
    }
    // The global Completion is the resolver's type; the unqualified one in the parameter list
    // belongs to the supplier.
    std::vector<::Completion> candidates;
    resolver->getCompletions(prefix, candidates, completionContextOfEngine(), false, declarations.get());
    completions.clear();
    for (const ::Completion& candidate : candidates)
        completions.push_back({candidate.name, candidate.isSymbol ? kMemberKind : kNameKind});
}

} // namespace Properties
