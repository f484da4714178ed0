#pragma once

#include <string>

namespace AdvXMLParser {
class Element;
}

namespace QXData {

// The rows of a character's timeline. The view makes and lays out each row
// one by one: a character of 100000 rows takes minutes to open, one of the
// largest int never opens. A stored track count, or an event's row (its
// priority), past the most is refused as the file is read, and the view adds
// no row past it, so that what is saved opens again. A negative row places
// the event on no row, as it always has.
inline constexpr int kMostTimelineRows = 10000;

// Why a character's stored timeline track count, or an event's row, cannot
// be taken; else empty. Read wide: a count past an int is named, not cut.
std::string timelineTrackCountProblem(double count);
std::string timelineRowProblem(double row);

// Throws InvalidXMLException::impossibleNumber for the first
// "timelineTrackCount" or "priority" of `root` or an element under it, in
// document order, that cannot be taken.
void refuseTimelineRowsPastTheMost(const AdvXMLParser::Element& root);

} // namespace QXData
