#pragma once

#include "base/expr/values/ValuePtr.h"

#include <list>
#include <string>

class PropertySource;

namespace Properties {

struct PropertyRow;

// A view of property rows: the property grid, or a recorder without a
// window. It shows what the client builds and reports the user's edits back
// to the client.
class PropertyControl {
public:
    // What the view hands back for a row it shows; only the view knows what
    // it points at.
    using ItemHandle = void*;

    // The other side: the property manager.
    class Client {
    public:
        virtual ~Client() = default;
        // The text the view shows for a value of the row.
        virtual void formatValue(PropertyRow& row, const ExprParser::ValuePtr& value, std::string& out) = 0;
        // The user entered a new value.
        virtual void propertyChanged(PropertyRow& row, const ExprParser::ValuePtr& value) = 0;
        // The user ticked or cleared the row's enabled check box.
        virtual void setEnabled(PropertyRow& row, bool enabled) = 0;
        // Add an element to the container the row describes, at the
        // position of the element row when there is one.
        virtual void addElement(PropertyRow& container, PropertyRow* position) = 0;
        virtual void removeElement(PropertyRow& container, PropertyRow& element) = 0;
        virtual void pressButton(PropertyRow& row) = 0;
        virtual bool isReadOnly() = 0;
        // The object shown by the top row above (or at) the row.
        virtual PropertySource* getPropertySource(PropertyRow& row) = 0;
    };

    virtual ~PropertyControl() = default;

    // Shows the row under the item of its parent row; the flag is reserved
    // and passed as false.
    virtual ItemHandle addProperty(PropertyRow& row, ItemHandle parent, bool reserved) = 0;
    virtual void clear() = 0;
    virtual void beginUpdate() = 0;
    virtual void endUpdate() = 0;
    // Called before the rows are rebuilt, so the view can remember which of
    // them the user expanded; savedState is the view state of the last build.
    virtual void saveViewState(std::list<PropertyRow>& rows, int savedState) = 0;
    // Forgets what saveViewState remembered: every category then shows as
    // one seen for the first time.
    virtual void clearExpansionState() = 0;
    virtual ItemHandle getFocusItem() = 0;
    virtual void updateValue(ItemHandle item, const ExprParser::ValuePtr& value) = 0;
    virtual void setFocusItem(ItemHandle item) = 0;
    virtual int getViewState() = 0;
    // Tells the person why the value entered into the row was refused; the
    // row keeps its old value.
    virtual void showRefusal(ItemHandle, const std::string&) {}

    void setClient(Client* client) { m_client = client; }
    Client* getClient() const { return m_client; }

private:
    Client* m_client = nullptr;
};

} // namespace Properties
