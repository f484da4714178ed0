/*
 * Narrows a list of scene objects by category bits, count and ancestor, climbing parent links
 * where something above an object may take its place. Entries pass through the steps of apply in
 * turn: replacement by a character, the category test with its climb to an owner, then the
 * ancestor test, which sees the replacement and not the original entry.
 */
#include "scene/model/editing/SelectionFilter.h"

#include "base/expr/values/PropertySource.h"

namespace {

PropertySource* parentOf(PropertySource* object)
{
    return dynamic_cast<PropertySource*>(object->getParent(false));
}

bool isAtOrBelow(PropertySource* object, const PropertySource* ancestor)
{
    for (PropertySource* o = object; o; o = parentOf(o))
        if (o == ancestor)
            return true;
    return false;
}

} // namespace

PropertySource* findSelfOrAncestorWithCategory(std::uint32_t bits, PropertySource* object)
{
    // All the bits must be present: a search for 192 passes over a category of 64 alone, which
    // tells an edited character from the others.
    for (PropertySource* o = object; o; o = parentOf(o))
        if ((o->getSelectionCategory() & bits) == bits)
            return o;
    return nullptr;
}

void SelectionFilter::reset()
{
    m_categoryMask = kAllCategories;
    m_maxCount = 0;
    m_ancestor = nullptr;
}

void SelectionFilter::set(std::uint32_t bits, bool on)
{
    if (((m_categoryMask & bits) != 0) != on)
        toggle(bits);
}

void SelectionFilter::apply(const std::vector<PropertySource*>& input, std::vector<PropertySource*>& output,
                            bool climbToCharacter) const
{
    const bool anything = (m_categoryMask & kAnyCategory) != 0;
    if (anything && m_maxCount == 0 && !m_ancestor && !climbToCharacter) {
        output = input;
        return;
    }
    // The output is emptied before the input is read, so the two must be different vectors.
    output.clear();
    if (m_categoryMask == 0)
        return;
    output.reserve(input.size());
    for (PropertySource* entry : input) {
        if (m_maxCount != 0 && output.size() >= m_maxCount)
            return;
        if (!entry)
            continue;
        PropertySource* o = entry;
        if ((m_categoryMask & kKeepParts) == 0 || climbToCharacter) {
            if (PropertySource* character = findSelfOrAncestorWithCategory(kOtherCharacterCategory, o))
                o = character;
        }
        if (!anything && (o->getSelectionCategory() & m_categoryMask) == 0) {
            if ((m_categoryMask & kClimbToOwner) == 0)
                continue;
            std::uint32_t owner = 0;
            // The first candidate in the mask decides alone. With joint and body part both set,
            // owner is 32, and an entry with no joint at or above it is dropped without a try for
            // a body part.
            for (std::uint32_t candidate : {kEditedCharacterCategory, kJointCategory, kBodyPartCategory})
                if ((m_categoryMask & candidate) != 0) {
                    owner = candidate;
                    break;
                }
            if (owner == 0)
                continue;
            o = findSelfOrAncestorWithCategory(owner, o);
            if (!o)
                continue;
        }
        if (m_ancestor && !isAtOrBelow(o, m_ancestor))
            continue;
        output.push_back(o);
    }
}
