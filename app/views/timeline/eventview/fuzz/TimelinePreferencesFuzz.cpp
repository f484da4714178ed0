// Fuzz entry point of the timeline preferences reader: any bytes either load
// or raise the reader's own errors; what loads writes out and reads back the
// same preferences.
#include "app/views/timeline/ViewPreferences.h"
#include "app/views/timeline/eventview/EventViewPreferencesXml.h"
#include "base/core/errors/QXException.h"
#include "base/core/persist/LoadableFromXMLBase.h"
#include "base/core/persist/StoredNumbers.h"
#include "base/core/xml/ParsingException.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// The preferences as the view's file holds them, without the view.
class FuzzedTimelinePreferences : public LoadableFromXMLBase {
public:
    void loadFromElement(AdvXMLParser::Element& element) override
    {
        // Needed by the reader but dropped after the load, so only the preferences take part in
        // the round trip.
        StoredNumbers numbers;
        MultiTrackView::EventViewPreferencesXml::read(element, preferences, numbers);
    }
    AdvXMLParser::Element& saveToElement(AdvXMLParser::Element& element) override
    {
        MultiTrackView::EventViewPreferencesXml::write(element, preferences);
        return element;
    }
    std::string getElementName() const override { return "TriggeredEventView"; }

    MultiTrackView::ViewPreferences preferences;
};

// Compares exactly, field by field. A preference left out here can be lost in writing without the
// fuzzer noticing, so a new one has to be added to this list.
bool sameTimelinePreferences(const MultiTrackView::ViewPreferences& a, const MultiTrackView::ViewPreferences& b)
{
    return a.tooltipsEnabled == b.tooltipsEnabled && a.tooltipDelay == b.tooltipDelay &&
           a.tooltipDuration == b.tooltipDuration && a.tooltipPadding == b.tooltipPadding &&
           a.holdDelay == b.holdDelay && a.lineEnabled == b.lineEnabled && a.lineWidth == b.lineWidth &&
           a.lineStyle == b.lineStyle && a.channelStyle == b.channelStyle;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Built from pointer and length, because the input has no terminator and may hold zero bytes
    // in the middle.
    const std::string text(reinterpret_cast<const char*>(data), size);
    FuzzedTimelinePreferences read;
    try {
        read.loadFromString(text);
    } catch (const QXException&) {
        // Both handlers count as a proper refusal of bad input. An exception of another type
        // leaves the function and is reported as a crash.
        return 0;
    } catch (const AdvXMLParser::ParsingException&) {
        return 0;
    }
    std::string written;
    read.saveToString(written, true);
    FuzzedTimelinePreferences again;
    try {
        // This text comes from our own writer, so here even the reader's own errors are a finding,
        // and abort is how the fuzzer learns of it.
        again.loadFromString(written);
    } catch (...) {
        std::abort();
    }
    if (!sameTimelinePreferences(read.preferences, again.preferences))
        std::abort();
    return 0;
}
