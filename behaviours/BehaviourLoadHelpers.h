#pragma once

#include <string>

namespace AdvXMLParser {
class Element;
}

namespace QXData {
class State;
}

namespace BehaviourLoadHelpers {

// Code stored as line elements: the "bq" values of the element's "la"
// children, in document order, joined by ";" and a line end; empty when
// there is no such child.
std::string joinCodeLines(const AdvXMLParser::Element& element);

// Reads the state from the element with a name table current for the
// duration. When the element carries the table ("vw"), its text goes to
// nameText and fills the table; otherwise the names the read recorded go to
// nameText in the table's text form. The table names the behaviour file
// being read in its errors.
void loadWithNameTable(QXData::State& state, AdvXMLParser::Element& element, std::string& nameText);

} // namespace BehaviourLoadHelpers
