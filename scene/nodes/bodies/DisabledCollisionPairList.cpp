/*
 * Keeps a character's disabled collision pairs sorted and free of duplicates, and beside them the
 * names of the collision models that the current selection implies. Each add or remove
 * notification sorts the pairs again, while each selection change rebuilds the names from the
 * scene tree. Property iteration reaches both lists by name, and the registered bindings expose
 * the character's name and the two selection commands to scripts.
 */
#include "scene/nodes/bodies/DisabledCollisionPairList.h"

#include "base/core/containers/TypeName.h"
#include "base/expr/bindings/Method0Type.h"
#include "base/expr/bindings/ReadMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "scene/nodes/tree/ObjectNode.h"
#include "scene/nodes/tree/SelectionEventSource.h"

namespace QXData {

namespace {

using L = DisabledCollisionPairList;
using CharacterBinding = ExprParser::ReadMethodType<L, std::string, &L::getCharacterName>;
using AddSelectedBinding = ExprParser::Method0Type<L, &L::addSelectedCollisionModels>;
using RemoveSelectedBinding = ExprParser::Method0Type<L, &L::removeSelectedCollisionModels>;

// The standard iterator kind of a read-only text.
constexpr int kTextIteratorKind = 2;

struct GetText {
    static PropertyIterator get(std::string* text) { return PropertyIterator(kTextIteratorKind, text); }
};
using TextSequence = Properties::SequenceType<std::vector<std::string>, GetText, Properties::DeRefValue>;

// Depth first, parents before children. The walk goes on below a model it has found, so nested
// models are collected too.
void collectCollisionModelsBelow(ObjectNode* node, std::vector<ObjectNode*>& models)
{
    for (ObjectNode* child : node->getChildren()) {
        if (child->isCollisionModel())
            models.push_back(child);
        collectCollisionModelsBelow(child, models);
    }
}

// Tries the node itself, then its nearest collision model ancestor, and only then all models below
// it. A shape inside a model thus yields that one model, while a body part with three models below
// it and none above yields all three.
void collectImpliedCollisionModels(ObjectNode* node, std::vector<ObjectNode*>& models)
{
    if (node->isCollisionModel()) {
        models.push_back(node);
        return;
    }
    for (ObjectNode* ancestor = node->getParent(); ancestor; ancestor = ancestor->getParent()) {
        if (ancestor->isCollisionModel()) {
            models.push_back(ancestor);
            return;
        }
    }
    collectCollisionModelsBelow(node, models);
}

} // namespace

DisabledCollisionPairList::DisabledCollisionPairList(ObjectNode* character) : m_character(character) {}

std::string DisabledCollisionPairList::getCharacterName() const
{
    return m_character ? m_character->getName() : std::string();
}

void DisabledCollisionPairList::updateDependentSelection(SelectionEventSource* selection)
{
    std::vector<ObjectNode*> models;
    if (selection) {
        for (ObjectNode* node : selection->getSelectedObjectNodes()) {
            if (node)
                collectImpliedCollisionModels(node, models);
        }
    }
    // Names are copied, not node pointers, so a later rename shows only after the next update. A
    // null selection leaves the list empty, and two selected nodes under one model list its name
    // twice.
    m_dependentSelection.clear();
    for (ObjectNode* model : models)
        m_dependentSelection.push_back(model->getName());
}

PropertyIterator DisabledCollisionPairList::getChildIteratorByName(const std::string& name)
{
    if (name == "DisabledCollisionPairs")
        return PairsType::iterate(m_pairs);
    // Every other name, known or not, gets the dependent selection.
    return PropertyIterator(TextSequence::instance(), &m_dependentSelection);
}

void DisabledCollisionPairList::elementAdded(DisabledCollisionPair*, std::size_t)
{
    // Sorting can move the new pair, so its index from before the call may no longer hold.
    sortAndRemoveDuplicates();
}

void DisabledCollisionPairList::elementRemoved(DisabledCollisionPair*, std::size_t)
{
    sortAndRemoveDuplicates();
}

void DisabledCollisionPairList::getSelectionSettings(SelectionFilter&, SelectionFilter&, int&, int&) {}

void DisabledCollisionPairList::setDependentSelection(SelectionEventSource* selection)
{
    updateDependentSelection(selection);
}

std::vector<std::string> DisabledCollisionPairList::getDependentNames()
{
    return getDependentSelection();
}

void DisabledCollisionPairList::registerBindings()
{
    ReflectionRegistry::SymbolTable& table =
        ReflectionRegistry::getInstance().getClassSymbols(getStaticTypeName<DisabledCollisionPairList>());
    addBinding(table, "character", CharacterBinding::instance());
    addBinding(table, "addSelectedCollisionModels", AddSelectedBinding::instance());
    addBinding(table, "removeSelectedCollisionModels", RemoveSelectedBinding::instance());
}

void DisabledCollisionPairList::sortAndRemoveDuplicates()
{
    // Must come before the removal, which compares neighbours only: (a,b), (c,d), (a,b) becomes
    // (a,b), (a,b), (c,d) and then (a,b), (c,d).
    m_pairs.sort([](const DisabledCollisionPair& a, const DisabledCollisionPair& b) { return a < b; });
    m_pairs.removeAdjacentDuplicates(
        [](const DisabledCollisionPair& a, const DisabledCollisionPair& b) { return a == b; });
}

} // namespace QXData
