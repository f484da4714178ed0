#pragma once

#include <cstdint>
#include <vector>

class PropertySource;

// Decides which scene objects a selection may hold: by the selection
// category every scene object reports, a count limit and an optional
// ancestor. A plain value; it owns nothing.
class SelectionFilter {
public:
    // Control bits of the mask. anyCategory (also the base's category)
    // skips the category test; without keepParts an object of a character
    // that is not edited stands for that character; with climbToOwner an
    // object outside the mask is replaced by its nearest owner the mask
    // takes (character, joint or body part, in that order).
    static constexpr std::uint32_t kAnyCategory = 1;
    static constexpr std::uint32_t kKeepParts = 4096;
    static constexpr std::uint32_t kClimbToOwner = 8192;
    static constexpr std::uint32_t kAllCategories = 0xFFFFFFFFu;
    // The categories an object may be replaced by.
    static constexpr std::uint32_t kEditedCharacterCategory = 64;
    static constexpr std::uint32_t kOtherCharacterCategory = 64 | 128;
    static constexpr std::uint32_t kJointCategory = 32;
    static constexpr std::uint32_t kBodyPartCategory = 8;

    SelectionFilter() { reset(); }
    SelectionFilter(std::uint32_t categoryMask, std::uint32_t maxCount, PropertySource* ancestor)
        : m_categoryMask(categoryMask), m_maxCount(maxCount), m_ancestor(ancestor)
    {
    }

    // Everything, no limit, anywhere.
    void reset();
    bool operator==(const SelectionFilter& other) const = default;
    void toggle(std::uint32_t bits) { m_categoryMask ^= bits; }
    // Toggles the bits when whether the mask holds any of them differs
    // from on.
    void set(std::uint32_t bits, bool on);
    // The input entries the filter lets through, in input order, each
    // possibly replaced by an owner; duplicates stay. climbToCharacter makes
    // every object of a character that is not edited stand for it.
    void apply(const std::vector<PropertySource*>& input, std::vector<PropertySource*>& output,
               bool climbToCharacter) const;

    std::uint32_t getCategoryMask() const { return m_categoryMask; }
    std::uint32_t getMaxCount() const { return m_maxCount; }
    PropertySource* getAncestor() const { return m_ancestor; }

private:
    std::uint32_t m_categoryMask = kAllCategories;
    std::uint32_t m_maxCount = 0;
    PropertySource* m_ancestor = nullptr;
};

// The object or its nearest ancestor whose category holds all the bits;
// null when there is none. A parent that is not a property source ends the
// walk.
PropertySource* findSelfOrAncestorWithCategory(std::uint32_t bits, PropertySource* object);
