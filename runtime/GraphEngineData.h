#pragma once

#include "base/core/commands/Command.h"
#include "base/core/containers/PointainerWithUndo.h"
#include "base/core/containers/UndoablePointainerVector.h"
#include "base/expr/values/PropertySource.h"
#include "runtime/GraphEntryData.h"
#include "scene/model/services/GraphSettingsInterface.h"

#include <array>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace AdvXMLParser {
class Element;
}

namespace QXData {

// What the graph engine plots and how: the plotted expressions, the shown
// ranges, the followed x window, the kept history and whether the graphs
// follow the frame buffer.
//
// Entries are edited on the user-interface thread while the graph engine
// samples on simulation threads. Every change of the entry list and of the
// ranges happens under the sampling lock, which the engine holds while it
// reads them, and an entry is announced to the watchers before it leaves the
// list, so no curve outlives the entry it plots.
class GraphEngineData : public PropertySource,
                        public PointainerWithUndo<UndoablePointainerVector<GraphEntryData>>::Owner,
                        public GraphSettingsInterface {
public:
    using Entries = PointainerWithUndo<UndoablePointainerVector<GraphEntryData>>;

    // Told, under the sampling lock, that an entry leaves the list (it may be
    // deleted as soon as the lock is released).
    class EntryWatcher {
    public:
        virtual ~EntryWatcher() = default;
        virtual void entryLeaving(GraphEntryData* entry) = 0;
    };

    using GraphSettingsInterface::kElementName;
    static constexpr const char* kEntriesElementName = "GraphEntries";
    static constexpr std::size_t kColorCount = 12;
    // Windows colour values 0x00BBGGRR, handed out in this order.
    static constexpr std::array<int, kColorCount> kColorTable = {0x0000FF, 0xFF0000, 0x0080FF, 0x800080,
                                                               0xFF8000, 0x00FF00, 0x000080, 0x800000,
                                                               0x008000, 0x00FF80, 0x808080, 0x000000};
    static constexpr float kDefaultXMin = 0.0f;
    static constexpr float kDefaultXMax = 100.0f;
    static constexpr float kDefaultYMin = 0.0f;
    static constexpr float kDefaultYMax = 1.0f;
    static constexpr float kDefaultMaxAutoWidth = 100.0f;
    static constexpr int kDefaultMinNumTimeSteps = 1000;

    GraphEngineData() = default;
    ~GraphEngineData() override;
    GraphEngineData(const GraphEngineData&) = delete;
    GraphEngineData& operator=(const GraphEngineData&) = delete;

    float getXMin() const;
    float getXMax() const;
    float getYMin() const;
    float getYMax() const;
    float getMaxAutoWidth() const;
    int getMinNumTimeSteps() const;
    bool attachToFrameBuffer() const;
    bool updateSynchronously() const;
    void setUpdateSynchronously(bool update);

    // Sets all four when xMax > xMin and yMax > yMin, else nothing (a NaN
    // fails).
    void setRanges(float xMin, float xMax, float yMin, float yMax);
    // Each replaces one bound and goes through setRanges.
    void setXMin(float value);
    void setXMax(float value);
    void setYMin(float value);
    void setYMax(float value);
    void setMaxAutoWidth(float width);
    void setMinNumTimeSteps(int steps);
    // Also activates exactly the entries that belong to the new kind of run.
    void setAttachToFrameBuffer(bool attach);
    // Appends an entry for the text unless one has it already; not undoable.
    void addEntry(const std::string& expression);

    // Undoable edits of the list for the command history: a new default
    // entry after the given one (at the end when null or not listed), and a
    // removal. The list's own dispatcher hears of them, or the notifier
    // when one is given.
    std::unique_ptr<Command> createAddEntryCommand(GraphEntryData* after, BaseEventDispatcher* notifier = nullptr);
    std::unique_ptr<Command> createRemoveEntryCommand(GraphEntryData* entry, BaseEventDispatcher* notifier = nullptr);

    const Entries& getEntries() const { return m_entries; }
    std::size_t getEntryCount() const;

    // The property tree: the entry list, walked in plotting order, each
    // entry offering its three properties by identifier. Adding and removing
    // through it are the undoable commands above, submitted to the command
    // history. The list is the settings' only child, whatever name the
    // property editor asks for it by.
    PropertyIterator getPropertyIterator() override;
    PropertyIterator getChildIteratorByName(const std::string& name) override;

    // The "GraphView" element: "updateSynchronously" and the entries.
    void saveToXML(AdvXMLParser::Element& element) const override;
    // A null element (a scene without one) empties the list and clears
    // "updateSynchronously".
    void loadFromXML(const AdvXMLParser::Element& element) override;

    // Held by the graph engine while it reads entries and ranges.
    std::recursive_mutex& getSamplingLock() const { return m_samplingLock; }
    void addEntryWatcher(EntryWatcher* watcher);
    void removeEntryWatcher(EntryWatcher* watcher);

    // Owner: the colour of an entry put into the list; the watchers of one
    // taken out.
    void elementAdded(GraphEntryData* entry, std::size_t index) override;
    void elementRemoved(GraphEntryData* entry, std::size_t index) override;
    void assignEntryColour(GraphEntryData* entry);

    // The script names of the settings.
    static void registerBindings();

private:
    void announceLeaving(GraphEntryData* entry);
    void deleteAllEntries();

    mutable std::recursive_mutex m_samplingLock;
    std::vector<EntryWatcher*> m_watchers;
    Entries m_entries;
    bool m_attachToFrameBuffer = true;
    bool m_updateSynchronously = true;
    float m_xMin = kDefaultXMin;
    float m_xMax = kDefaultXMax;
    float m_yMin = kDefaultYMin;
    float m_yMax = kDefaultYMax;
    float m_maxAutoWidth = kDefaultMaxAutoWidth;
    int m_minNumTimeSteps = kDefaultMinNumTimeSteps;
};

} // namespace QXData
