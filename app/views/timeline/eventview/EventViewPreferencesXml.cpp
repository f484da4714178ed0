/*
 * Carries the view's preferences to and from XML, one child element for each group of settings.
 * write and read use the same name constants, so changing one changes both directions and stops
 * older files from matching. read updates the given preferences in place, field by field, so the
 * caller supplies the defaults by filling them in beforehand. Numbers pass through StoredNumbers
 * with a range for each field; switches are read directly.
 */
#include "app/views/timeline/eventview/EventViewPreferencesXml.h"

#include "app/views/timeline/ViewPreferences.h"
#include "base/core/persist/StoredNumbers.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/XMLNode.h"

#include <climits>

namespace MultiTrackView {

namespace {

using TimelinePrefsXml = EventViewPreferencesXml;

// The field's present value goes in as the fallback, so a missing or refused number assigns the
// field to itself.
void readPreferenceInt(const AdvXMLParser::Element& element, const char* name, int& field,
                       const StoredNumbers::WholeRange& range, StoredNumbers& numbers)
{
    field = numbers.whole(element, name, range, field);
}

// Switches have no range and record no refusal; an attribute that is present is taken as
// getBoolValue reads it.
void readPreferenceBool(const AdvXMLParser::Element& element, const char* name, bool& field)
{
    // The lookup returns a reference, so absence shows as a null object that must be tested before
    // its value is read.
    const AdvXMLParser::Attribute& attribute = element.getAttribute(name);
    if (!AdvXMLParser::XMLNode::isNull(attribute))
        field = attribute.getBoolValue();
}

} // namespace

// Adds new elements without looking for existing ones, so it expects a root that does not hold
// them yet.
void EventViewPreferencesXml::write(AdvXMLParser::Element& root, const ViewPreferences& preferences)
{
    AdvXMLParser::Element& tips = root.addElement(TimelinePrefsXml::kToolTipsElement);
    tips.addAttribute(TimelinePrefsXml::kEnabledAttribute).setBoolValue(preferences.tooltipsEnabled);
    tips.addAttribute(TimelinePrefsXml::kDelayAttribute).setIntValue(preferences.tooltipDelay);
    tips.addAttribute(TimelinePrefsXml::kShowTimeAttribute).setIntValue(preferences.tooltipDuration);
    tips.addAttribute(TimelinePrefsXml::kPaddingAttribute).setIntValue(preferences.tooltipPadding);
    AdvXMLParser::Element& line = root.addElement(TimelinePrefsXml::kFrameLineElement);
    line.addAttribute(TimelinePrefsXml::kEnabledAttribute).setBoolValue(preferences.lineEnabled);
    line.addAttribute(TimelinePrefsXml::kWidthAttribute).setIntValue(preferences.lineWidth);
    line.addAttribute(TimelinePrefsXml::kStyleAttribute).setIntValue(preferences.lineStyle);
    // The attribute name "delay" is also used under "ToolTips"; the parent element is what tells
    // holdDelay from tooltipDelay.
    root.addElement(TimelinePrefsXml::kSelectionElement).addAttribute(TimelinePrefsXml::kDelayAttribute).setIntValue(preferences.holdDelay);
    root.addElement(TimelinePrefsXml::kChannelDisplayElement)
        .addAttribute(TimelinePrefsXml::kStyleAttribute)
        .setIntValue(preferences.channelStyle);
}

void EventViewPreferencesXml::read(const AdvXMLParser::Element& root, ViewPreferences& preferences,
                                   StoredNumbers& numbers)
{
    using VP = ViewPreferences;
    // Shared by the tool tip's delay, its duration and the hold delay. The lower bound of 1
    // refuses a stored 0 for each of them.
    const StoredNumbers::WholeRange delay{1, VP::kMostDelayMs, "a minute"};
    const StoredNumbers::WholeRange padding{0, VP::kMostTooltipPadding, "a tool tip stays smaller than a screen"};
    // Open at the lower end, matching the Indicator page, so a zero or negative width typed there
    // can be read back.
    const StoredNumbers::WholeRange width{INT_MIN, VP::kMostLineWidth, "no line is wider than a marker"};
    // The bounds are the first and last style constants. A style added beyond the last needs the
    // upper bound moved, or its stored value is refused.
    const StoredNumbers::WholeRange lineStyle{VP::kLineSolid, VP::kLineDotted, "no such line style"};
    const StoredNumbers::WholeRange channelStyle{VP::kChannelBlock, VP::kChannelInvisible, "no such channel style"};
    const AdvXMLParser::Element& tips = root.getElement(TimelinePrefsXml::kToolTipsElement);
    if (!AdvXMLParser::XMLNode::isNull(tips)) {
        readPreferenceBool(tips, TimelinePrefsXml::kEnabledAttribute, preferences.tooltipsEnabled);
        readPreferenceInt(tips, TimelinePrefsXml::kDelayAttribute, preferences.tooltipDelay, delay, numbers);
        readPreferenceInt(tips, TimelinePrefsXml::kShowTimeAttribute, preferences.tooltipDuration, delay, numbers);
        readPreferenceInt(tips, TimelinePrefsXml::kPaddingAttribute, preferences.tooltipPadding, padding, numbers);
    }
    // Each group is looked up on its own, so a file without "ToolTips" still has its line settings
    // read.
    const AdvXMLParser::Element& line = root.getElement(TimelinePrefsXml::kFrameLineElement);
    if (!AdvXMLParser::XMLNode::isNull(line)) {
        readPreferenceBool(line, TimelinePrefsXml::kEnabledAttribute, preferences.lineEnabled);
        readPreferenceInt(line, TimelinePrefsXml::kWidthAttribute, preferences.lineWidth, width, numbers);
        readPreferenceInt(line, TimelinePrefsXml::kStyleAttribute, preferences.lineStyle, lineStyle, numbers);
    }
    const AdvXMLParser::Element& selection = root.getElement(TimelinePrefsXml::kSelectionElement);
    if (!AdvXMLParser::XMLNode::isNull(selection))
        readPreferenceInt(selection, TimelinePrefsXml::kDelayAttribute, preferences.holdDelay, delay, numbers);
    const AdvXMLParser::Element& channels = root.getElement(TimelinePrefsXml::kChannelDisplayElement);
    if (!AdvXMLParser::XMLNode::isNull(channels))
        readPreferenceInt(channels, TimelinePrefsXml::kStyleAttribute, preferences.channelStyle, channelStyle,
                          numbers);
}

} // namespace MultiTrackView
