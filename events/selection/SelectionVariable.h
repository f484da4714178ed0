#pragma once

#include "base/expr/script/ValuePtrArrayObject.h"
#include "scene/nodes/tree/HasDependentSelection.h"

#include <string>
#include <vector>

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

    SelectionVariable() = default;
    // Copies the name, the count, the names, the elements and the listener.
    SelectionVariable(const SelectionVariable& other) = default;
    SelectionVariable& operator=(const SelectionVariable& other) = default;
    ~SelectionVariable() override;

    // SymbolSource
    const std::string& getName() override { return m_name; }
    void setName(const std::string& name) { m_name = name; }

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

    // HasDependentSelection
    // The names refreshed from the elements.
    std::vector<std::string> getDependentNames() override;

protected:
    std::vector<std::string>& names() { return m_names; }

private:
    std::string m_name;
    int m_numRequiredObjects = 0;
    std::vector<std::string> m_names;
    Listener* m_listener = nullptr;
};
