#pragma once

namespace AdvXMLParser {
class Element;
}
class StoredNumbers;

namespace MultiTrackView {

struct ViewPreferences;

// The event view's preferences as the children of its file's root element:
// "ToolTips", "FrameLine", "Selection" and "ChannelDisplay", written in that
// order. Reading leaves a field whose element or attribute is missing as it
// was; a number that is not one whole number within the field's bounds is
// refused into `numbers` and leaves the field as it was too.
class EventViewPreferencesXml {
public:
    static constexpr const char* kToolTipsElement = "ToolTips";
    static constexpr const char* kFrameLineElement = "FrameLine";
    static constexpr const char* kSelectionElement = "Selection";
    static constexpr const char* kChannelDisplayElement = "ChannelDisplay";
    static constexpr const char* kEnabledAttribute = "enabled";
    static constexpr const char* kDelayAttribute = "delay";
    static constexpr const char* kShowTimeAttribute = "showTime";
    static constexpr const char* kPaddingAttribute = "padding";
    static constexpr const char* kWidthAttribute = "width";
    static constexpr const char* kStyleAttribute = "style";

    static void write(AdvXMLParser::Element& root, const ViewPreferences& preferences);
    static void read(const AdvXMLParser::Element& root, ViewPreferences& preferences, StoredNumbers& numbers);
};

} // namespace MultiTrackView
