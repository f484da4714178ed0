#include "app/views/timeline/eventview/EventViewPreferencesXml.h"

#include "app/views/timeline/ViewPreferences.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/XMLNode.h"

namespace MultiTrackView {

namespace {

using TimelinePrefsXml = EventViewPreferencesXml;

void readPreferenceInt(const AdvXMLParser::Element& element, const char* name, int& field)
{
    const AdvXMLParser::Attribute& attribute = element.getAttribute(name);
    if (!AdvXMLParser::XMLNode::isNull(attribute))
        field = attribute.getIntValue();
}

void readPreferenceBool(const AdvXMLParser::Element& element, const char* name, bool& field)
{
    const AdvXMLParser::Attribute& attribute = element.getAttribute(name);
    if (!AdvXMLParser::XMLNode::isNull(attribute))
        field = attribute.getBoolValue();
}

} // namespace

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
    root.addElement(TimelinePrefsXml::kSelectionElement).addAttribute(TimelinePrefsXml::kDelayAttribute).setIntValue(preferences.holdDelay);
    root.addElement(TimelinePrefsXml::kChannelDisplayElement)
        .addAttribute(TimelinePrefsXml::kStyleAttribute)
        .setIntValue(preferences.channelStyle);
}

void EventViewPreferencesXml::read(const AdvXMLParser::Element& root, ViewPreferences& preferences)
{
    const AdvXMLParser::Element& tips = root.getElement(TimelinePrefsXml::kToolTipsElement);
    if (!AdvXMLParser::XMLNode::isNull(tips)) {
        readPreferenceBool(tips, TimelinePrefsXml::kEnabledAttribute, preferences.tooltipsEnabled);
        readPreferenceInt(tips, TimelinePrefsXml::kDelayAttribute, preferences.tooltipDelay);
        readPreferenceInt(tips, TimelinePrefsXml::kShowTimeAttribute, preferences.tooltipDuration);
        readPreferenceInt(tips, TimelinePrefsXml::kPaddingAttribute, preferences.tooltipPadding);
    }
    const AdvXMLParser::Element& line = root.getElement(TimelinePrefsXml::kFrameLineElement);
    if (!AdvXMLParser::XMLNode::isNull(line)) {
        readPreferenceBool(line, TimelinePrefsXml::kEnabledAttribute, preferences.lineEnabled);
        readPreferenceInt(line, TimelinePrefsXml::kWidthAttribute, preferences.lineWidth);
        readPreferenceInt(line, TimelinePrefsXml::kStyleAttribute, preferences.lineStyle);
    }
    const AdvXMLParser::Element& selection = root.getElement(TimelinePrefsXml::kSelectionElement);
    if (!AdvXMLParser::XMLNode::isNull(selection))
        readPreferenceInt(selection, TimelinePrefsXml::kDelayAttribute, preferences.holdDelay);
    const AdvXMLParser::Element& channels = root.getElement(TimelinePrefsXml::kChannelDisplayElement);
    if (!AdvXMLParser::XMLNode::isNull(channels))
        readPreferenceInt(channels, TimelinePrefsXml::kStyleAttribute, preferences.channelStyle);
}

} // namespace MultiTrackView
