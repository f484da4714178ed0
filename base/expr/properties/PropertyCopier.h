#pragma once

#include "base/expr/properties/PropertyManager.h"
#include "base/expr/properties/TestControl.h"

class CommandHistory;
class PropertySource;
class XMLSchema;

// Copies the values of matching properties from one object to another the
// way the property grid would set them one by one: both objects are listed
// by property managers, the entries paired by path and value type, and every
// writable destination property set from its source through an undoable
// command.
class PropertyCopier {
public:
    PropertyCopier(XMLSchema* schema, CommandHistory* history);
    ~PropertyCopier();
    PropertyCopier(const PropertyCopier&) = delete;
    PropertyCopier& operator=(const PropertyCopier&) = delete;

    // With verbose, each change is also printed as a console line.
    bool copy(PropertySource* source, PropertySource* destination, bool verbose);
    // The same, limited to what a mirror may carry to the other side: a
    // property whose schema definition is marked mirrorable, is of a
    // mirrorable kind and not of a read-only kind. Names, texts and links
    // stay with their own side.
    bool copyMirrorable(PropertySource* source, PropertySource* destination, bool verbose);

private:
    enum class Scope { Writable, Mirrorable };

    bool copyMatching(PropertySource* source, PropertySource* destination, bool verbose, Scope scope);

    Properties::TestControl m_sourceControl;
    Properties::TestControl m_destinationControl;
    Properties::PropertyManager m_sourceManager;
    Properties::PropertyManager m_destinationManager;
};
