#pragma once

#include "base/expr/script/ValuePtrArrayObject.h"
#include "scene/nodes/tree/HasDependentSelection.h"

#include <cstdint>
#include <string>
#include <vector>

class NodeRename;

// A named selection of scene objects kept by their names: an array of
// string values that scripts index, and a dependent selection that the
// viewports edit through "Edit Target Objects". The elements are the truth;
// the name list is a cache refreshed from them.
class SelectionVariable : public ValuePtrArrayObject, public HasDependentSelection {
public:
    // Told when the variable's value changes through an edited selection.
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void onSelectionVariableChanged() = 0;
    };

    // Both selection filters and draw modes of every kind.
    static constexpr int kSelectionDrawMode = 6;
    // The type ids the expression language's type table gives the kinds:
    // selections of scene objects and selections of characters.
    static constexpr int kObjectSelectionTypeId = 246;
    static constexpr int kCharacterSelectionTypeId = 46;
    // The property-type mapping: the names' code maps to its own number,
    // every other code to the variable's.
    static constexpr int kNamesPropertyCode = 103;
    static constexpr int kNamesPropertyNumber = 351;
    static constexpr int kVariablePropertyNumber = 350;
    static constexpr const char* kScriptClassName = "SelectionVariable";
    static constexpr const char* kRequiredObjectsAttribute = "numRequiredObjects";
    // The name's plain attribute; under a name table its number is "sv".
    static constexpr const char* kNameAttribute = "fk";

    SelectionVariable() = default;
    // Copies the name, the count, the names, the elements and the listener.
    SelectionVariable(const SelectionVariable& other) = default;
    SelectionVariable& operator=(const SelectionVariable& other) = default;
    ~SelectionVariable() override;

    // The kind's type id: kObjectSelectionTypeId or kCharacterSelectionTypeId.
    virtual int getTypeId() const = 0;

    // SymbolSource
    const std::string& getName() override { return m_name; }
    void setName(const std::string& name) { m_name = name; }

    // PropertySource
    int getPropertySourceNumber(int code) override;
    // Viewed as its own type id: the names as a sequence of texts; as any
    // other type: the null iterator.
    PropertyIterator getAsType(int typeNumber) override;

    // Used as the count limit of both selection filters; 0 means any
    // number.
    int getNumRequiredObjects() const { return m_numRequiredObjects; }
    void setNumRequiredObjects(int count) { m_numRequiredObjects = count; }

    Listener* getListener() const { return m_listener; }
    void setListener(Listener* listener) { m_listener = listener; }

    // Element i becomes the string of name i; the array takes the names'
    // count.
    void setValuesFromNames();
    // The variable holds exactly that one name.
    void setTargetName(const std::string& name);
    // Every name that is `from` becomes `to`; true when one did.
    bool renameTarget(const std::string& from, const std::string& to);
    // Every name that names the renamed node names it anew (NodeRename's
    // follow); true when one did.
    bool followRename(const NodeRename& rename);

    // Drops the elements whose text no longer resolves through the current
    // symbol resolver, keeping the order of the rest; true when one stays.
    bool hasValidSymbols();
    // The array held by arrayValue takes this variable's count; its element
    // i becomes the member of the object that element i here names, or
    // null when the name does not resolve. False, with nothing changed,
    // when arrayValue holds no array.
    bool getMethodForEachChild(const std::string& member, const ExprParser::ValuePtr& arrayValue);

    // HasDependentSelection
    // The names refreshed from the elements.
    std::vector<std::string> getDependentNames() override;

    // The name from "fk" (or from the current name table by "sv"), the
    // count, then the elements. Saving writes the count and the elements:
    // the name is written by the file that holds the variable. An element
    // without a name keeps the name the variable has.
    void loadFromElement(AdvXMLParser::Element& element) override;
    AdvXMLParser::Element& saveToElement(AdvXMLParser::Element& element) override;

    // The script class "SelectionVariable" over "ValuePtrArrayObject", its
    // five named kinds in both registries and their creators. Part of the
    // events' registration.
    static void registerBindings();

protected:
    std::vector<std::string>& names() { return m_names; }
    // Both filters with the variable's count and no ancestor, both draw
    // modes kSelectionDrawMode.
    void fillSelectionSettings(std::uint32_t inMask, std::uint32_t outMask, SelectionFilter& inFilter,
                               SelectionFilter& outFilter, int& drawMode, int& secondaryDrawMode) const;

private:
    std::string m_name;
    int m_numRequiredObjects = 0;
    std::vector<std::string> m_names;
    Listener* m_listener = nullptr;
};
