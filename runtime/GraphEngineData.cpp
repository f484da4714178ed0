/*
 * Holds the graph's entries, ranges and sampling options behind one recursive lock, which sampling
 * threads and the user interface share. Entries come and go by undoable commands, by addEntry or
 * by loading from XML. When an entry leaves, the registered watchers are told, so that nobody
 * keeps a pointer to it. EntryListType shows the list to the property editor and turns its edits
 * into the commands, while registerBindings opens the plain values to scripts.
 */
#include "runtime/GraphEngineData.h"

#include "base/core/containers/TypeName.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/ElementIterator.h"
#include "base/core/xml/XMLNode.h"
#include "base/expr/properties/UndoableContainerType.h"
#include "base/expr/bindings/PropertyIteratorTypes.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"

#include <algorithm>
#include <set>
#include <utility>

namespace QXData {

namespace {

using D = GraphEngineData;
using XMinBinding = ExprParser::ReadWriteMethodType<D, float, &D::getXMin, float, &D::setXMin>;
using XMaxBinding = ExprParser::ReadWriteMethodType<D, float, &D::getXMax, float, &D::setXMax>;
using YMinBinding = ExprParser::ReadWriteMethodType<D, float, &D::getYMin, float, &D::setYMin>;
using YMaxBinding = ExprParser::ReadWriteMethodType<D, float, &D::getYMax, float, &D::setYMax>;
using WidthBinding = ExprParser::ReadWriteMethodType<D, float, &D::getMaxAutoWidth, float, &D::setMaxAutoWidth>;
using StepsBinding = ExprParser::ReadWriteMethodType<D, int, &D::getMinNumTimeSteps, int, &D::setMinNumTimeSteps>;
using AttachBinding =
    ExprParser::ReadWriteMethodType<D, bool, &D::attachToFrameBuffer, bool, &D::setAttachToFrameBuffer>;
using SynchronousBinding =
    ExprParser::ReadWriteMethodType<D, bool, &D::updateSynchronously, bool, &D::setUpdateSynchronously>;

using Lock = std::lock_guard<std::recursive_mutex>;

// The list's commands, run under the sampling lock so that no sampling step
// sees the list half changed or an entry on its way out.
class AddEntryCommand : public D::Entries::AddElementCommand {
public:
    AddEntryCommand(D& settings, D::Entries& entries, BaseEventDispatcher* notifier,
                    std::unique_ptr<GraphEntryData> entry, std::size_t index)
        : AddElementCommand(entries, notifier, std::move(entry), index, &settings),
          m_settings(settings)
    {
    }
    // The lock spans the whole base call. Whatever this calls back in the settings may lock again,
    // because the mutex is recursive.
    void execute() override
    {
        Lock lock(m_settings.getSamplingLock());
        AddElementCommand::execute();
    }
    void undo() override
    {
        Lock lock(m_settings.getSamplingLock());
        AddElementCommand::undo();
    }

private:
    // A bare reference: the settings must outlive the command, including the time it waits to be
    // undone.
    D& m_settings;
};

class RemoveEntryCommand : public D::Entries::RemoveElementCommand {
public:
    RemoveEntryCommand(D& settings, D::Entries& entries, BaseEventDispatcher* notifier, GraphEntryData* entry)
        : RemoveElementCommand(entries, notifier, entry, &settings), m_settings(settings)
    {
    }
    void execute() override
    {
        Lock lock(m_settings.getSamplingLock());
        RemoveElementCommand::execute();
    }
    // Putting the entry back changes the list just as removing it does, so it needs the same lock.
    void undo() override
    {
        Lock lock(m_settings.getSamplingLock());
        RemoveElementCommand::undo();
    }

private:
    D& m_settings;
};

// Gives the commands a dispatcher in every case: the caller's, or the list's own when the caller
// passes null.
BaseEventDispatcher* notifierOr(BaseEventDispatcher* notifier, D::Entries& entries)
{
    return notifier != nullptr ? notifier : &entries.getDispatcher();
}

using EntryIterator = Properties::GetTerminalParent<GraphEntryData>;

// The settings' entry list as the property editor walks and edits it. The
// handle's object is the settings, whose commands take the sampling lock.
class EntryListType : public Properties::PropertyIteratorType {
public:
    // Made at the first call and never deleted, so iterators can hold the pointer for the life of
    // the process.
    static EntryListType* instance()
    {
        static EntryListType* const kType = new EntryListType;
        return kType;
    }

    void forEach(void* const* object, PropertyIterator::CallBack& callBack) override
    {
        D* settings = static_cast<D*>(*object);
        if (!settings)
            return;
        // The lock is held for the whole walk, callbacks included. A callback must not wait for
        // another thread that needs this lock. It ends the walk early by answering false.
        Lock lock(settings->getSamplingLock());
        for (const auto& entry : settings->getEntries()) {
            if (!callBack(EntryIterator::get(entry.get())))
                return;
        }
    }

    bool isSequence(void* const*) override { return true; }

    // After the entry that position walks; at the end for the null iterator
    // or one that walks no listed entry. Answers the new entry.
    PropertyIterator addElement(void* const* object, BaseEventDispatcher* notifier, const PropertyIterator& position,
                                MetaXMLElement*, PropertySource*) override
    {
        D* settings = static_cast<D*>(*object);
        if (!settings)
            return PropertyIterator();
        std::unique_ptr<Command> command = settings->createAddEntryCommand(listed(*settings, position), notifier);
        // Submitting moves the command away, so the pointer to its new entry is fetched first.
        // Afterwards the list itself tells whether the entry went in; if not, the answer is the
        // null iterator.
        GraphEntryData* added = static_cast<D::Entries::ElementCommand&>(*command).getElement();
        Properties::submitContainerCommand(std::move(command));
        if (settings->getEntries().indexOf(added) == D::Entries::npos)
            return PropertyIterator();
        return EntryIterator::get(added);
    }

    // An iterator that walks no listed entry changes nothing.
    void removeElement(void* const* object, BaseEventDispatcher* notifier, const PropertyIterator& element,
                       PropertySource*) override
    {
        D* settings = static_cast<D*>(*object);
        if (!settings)
            return;
        if (GraphEntryData* entry = listed(*settings, element))
            Properties::submitContainerCommand(settings->createRemoveEntryCommand(entry, notifier));
    }

private:
    // Finds the entry by building the iterator of each listed one and comparing it with the given
    // one. Null means that nothing matched, which addElement takes as the end of the list and
    // removeElement as nothing to do.
    static GraphEntryData* listed(const D& settings, const PropertyIterator& iterator)
    {
        if (iterator.isNull())
            return nullptr;
        Lock lock(settings.getSamplingLock());
        for (const auto& entry : settings.getEntries()) {
            if (EntryIterator::get(entry.get()) == iterator)
                return entry.get();
        }
        return nullptr;
    }
};

} // namespace

// Deletes the entries by hand, under the lock, so that watchers hear of each one while it still
// exists. Watchers still registered must be alive at this point.
GraphEngineData::~GraphEngineData()
{
    Lock lock(m_samplingLock);
    deleteAllEntries();
}

// Each getter locks only for its own read. A caller that needs several values to belong together
// must hold the sampling lock around all the calls, as the graph engine does.
float GraphEngineData::getXMin() const
{
    Lock lock(m_samplingLock);
    return m_xMin;
}

float GraphEngineData::getXMax() const
{
    Lock lock(m_samplingLock);
    return m_xMax;
}

float GraphEngineData::getYMin() const
{
    Lock lock(m_samplingLock);
    return m_yMin;
}

float GraphEngineData::getYMax() const
{
    Lock lock(m_samplingLock);
    return m_yMax;
}

float GraphEngineData::getMaxAutoWidth() const
{
    Lock lock(m_samplingLock);
    return m_maxAutoWidth;
}

int GraphEngineData::getMinNumTimeSteps() const
{
    Lock lock(m_samplingLock);
    return m_minNumTimeSteps;
}

bool GraphEngineData::attachToFrameBuffer() const
{
    Lock lock(m_samplingLock);
    return m_attachToFrameBuffer;
}

bool GraphEngineData::updateSynchronously() const
{
    Lock lock(m_samplingLock);
    return m_updateSynchronously;
}

void GraphEngineData::setUpdateSynchronously(bool update)
{
    Lock lock(m_samplingLock);
    m_updateSynchronously = update;
}

// Takes all four limits or none: a call with x from 5 to 5 also leaves the y range as it was. The
// tests use only the arguments and so need no lock.
void GraphEngineData::setRanges(float xMin, float xMax, float yMin, float yMax)
{
    // Written so that a NaN fails both tests.
    if (!(xMax > xMin) || !(yMax > yMin))
        return;
    Lock lock(m_samplingLock);
    m_xMin = xMin;
    m_xMax = xMax;
    m_yMin = yMin;
    m_yMax = yMax;
}

// Goes through setRanges, so a value that is not below the present maximum is ignored: with x from
// 0 to 1, setting the minimum to 2 changes nothing. The lock is taken before the other limits are
// read, so that no other thread changes them in between. The three setters below work alike.
void GraphEngineData::setXMin(float value)
{
    Lock lock(m_samplingLock);
    setRanges(value, m_xMax, m_yMin, m_yMax);
}

void GraphEngineData::setXMax(float value)
{
    Lock lock(m_samplingLock);
    setRanges(m_xMin, value, m_yMin, m_yMax);
}

void GraphEngineData::setYMin(float value)
{
    Lock lock(m_samplingLock);
    setRanges(m_xMin, m_xMax, value, m_yMax);
}

void GraphEngineData::setYMax(float value)
{
    Lock lock(m_samplingLock);
    setRanges(m_xMin, m_xMax, m_yMin, value);
}

void GraphEngineData::setMaxAutoWidth(float width)
{
    Lock lock(m_samplingLock);
    m_maxAutoWidth = width;
}

void GraphEngineData::setMinNumTimeSteps(int steps)
{
    Lock lock(m_samplingLock);
    m_minNumTimeSteps = steps;
}

// Entries belong to one of two modes by their own flag. Switching the mode goes through all of
// them, activating those whose flag matches and deactivating the rest, whatever their state was
// before.
void GraphEngineData::setAttachToFrameBuffer(bool attach)
{
    Lock lock(m_samplingLock);
    m_attachToFrameBuffer = attach;
    for (const auto& entry : m_entries)
        entry->activate(entry->isAttachedToFrameBuffer() == attach);
}

// An expression that is already listed is ignored; the comparison is by exact text. The entry is
// inserted directly and not by a command, so this leaves nothing to undo.
void GraphEngineData::addEntry(const std::string& expression)
{
    {
        Lock lock(m_samplingLock);
        for (const auto& entry : m_entries)
            if (entry->getExpression() == expression)
                return;
    }
    // The test compile runs outside the lock: it needs no settings.
    auto entry = std::make_unique<GraphEntryData>();
    entry->setExpression(expression);
    Lock lock(m_samplingLock);
    // The new entry joins the current mode, so the next switch by setAttachToFrameBuffer
    // deactivates it.
    entry->setAttachedToFrameBuffer(m_attachToFrameBuffer);
    GraphEntryData* added = entry.get();
    m_entries.insert(m_entries.size(), std::move(entry));
    // The colour comes after the insertion because its choice depends on the number of entries
    // with the new one included.
    assignEntryColour(added);
}

// The position is settled here and not when the command runs. After the entry at index 2 the new
// one gets index 3; a null or unlisted entry means the end of the list.
std::unique_ptr<Command> GraphEngineData::createAddEntryCommand(GraphEntryData* after, BaseEventDispatcher* notifier)
{
    Lock lock(m_samplingLock);
    std::size_t index = m_entries.size();
    if (after != nullptr) {
        const std::size_t found = m_entries.indexOf(after);
        if (found != Entries::npos)
            index = found + 1;
    }
    return std::make_unique<AddEntryCommand>(*this, m_entries, notifierOr(notifier, m_entries),
                                             std::make_unique<GraphEntryData>(), index);
}

std::unique_ptr<Command> GraphEngineData::createRemoveEntryCommand(GraphEntryData* entry, BaseEventDispatcher* notifier)
{
    return std::make_unique<RemoveEntryCommand>(*this, m_entries, notifierOr(notifier, m_entries), entry);
}

std::size_t GraphEngineData::getEntryCount() const
{
    Lock lock(m_samplingLock);
    return m_entries.size();
}

PropertyIterator GraphEngineData::getPropertyIterator()
{
    return PropertyIterator(EntryListType::instance(), this);
}

// The name does not matter: the entry list is the one child there is to find.
PropertyIterator GraphEngineData::getChildIteratorByName(const std::string&)
{
    return getPropertyIterator();
}

// Writes the update mode and the entries only. The ranges, the automatic width, the step count and
// the frame-buffer mode are not stored. An empty list gets no element, which loadFromXML reads
// back as no entries.
void GraphEngineData::saveToXML(AdvXMLParser::Element& element) const
{
    Lock lock(m_samplingLock);
    element.addAttribute("updateSynchronously").setBoolValue(m_updateSynchronously);
    if (m_entries.empty())
        return;
    AdvXMLParser::Element& list = element.addElement(kEntriesElementName);
    for (const auto& entry : m_entries)
        entry->saveToXML(list.addElement(GraphEntryData::kElementName));
}

// Replaces what was there and merges nothing: a null element clears the list and turns synchronous
// updating off. Child elements with another name are skipped.
void GraphEngineData::loadFromXML(const AdvXMLParser::Element& element)
{
    // Read into a list of their own first; the lock is held only for the
    // swap.
    std::vector<std::unique_ptr<GraphEntryData>> read;
    bool synchronous = false;
    if (!AdvXMLParser::XMLNode::isNull(element)) {
        synchronous = element.getAttribute("updateSynchronously").getBoolValue();
        const AdvXMLParser::Element& list = element.getElement(kEntriesElementName);
        if (!AdvXMLParser::XMLNode::isNull(list)) {
            for (AdvXMLParser::ElementIterator it(list); !it.atEnd(); ++it) {
                if (it->getName() != GraphEntryData::kElementName)
                    continue;
                auto entry = std::make_unique<GraphEntryData>();
                entry->loadFromXML(*it);
                read.push_back(std::move(entry));
            }
        }
    }
    Lock lock(m_samplingLock);
    m_updateSynchronously = synchronous;
    // Watchers are told of the old entries in here, which makes a graph engine drop their curves.
    // The loaded entries get theirs at its next reset.
    deleteAllEntries();
    for (auto& entry : read)
        m_entries.insert(m_entries.size(), std::move(entry));
}

// A watcher is held by bare pointer and registered at most once, so a single removal is enough. It
// must remove itself before it is destroyed.
void GraphEngineData::addEntryWatcher(EntryWatcher* watcher)
{
    Lock lock(m_samplingLock);
    if (std::find(m_watchers.begin(), m_watchers.end(), watcher) == m_watchers.end())
        m_watchers.push_back(watcher);
}

void GraphEngineData::removeEntryWatcher(EntryWatcher* watcher)
{
    Lock lock(m_samplingLock);
    m_watchers.erase(std::remove(m_watchers.begin(), m_watchers.end(), watcher), m_watchers.end());
}

void GraphEngineData::elementAdded(GraphEntryData* entry, std::size_t)
{
    assignEntryColour(entry);
}

// Passes a removal on to the watchers, as deleteAllEntries does for entries it deletes itself.
void GraphEngineData::elementRemoved(GraphEntryData* entry, std::size_t)
{
    announceLeaving(entry);
}

// Picks a colour by position and falls back to the first table colour not in use. The third entry
// aims for table index 2; if an earlier removal left an entry that already holds that colour, the
// search takes over. Once the whole table is in use, the colour by position stays and colours
// repeat.
void GraphEngineData::assignEntryColour(GraphEntryData* entry)
{
    Lock lock(m_samplingLock);
    std::multiset<int> used;
    for (const auto& held : m_entries)
        used.insert(held->getColor());
    const std::size_t n = m_entries.size();
    // The count is unsigned, so an empty list needs its own case: 0 - 1 would wrap round to a huge
    // number.
    int candidate = kColorTable[n == 0 ? 0 : (n - 1) % kColorCount];
    if (used.count(candidate) != 0) {
        for (int color : kColorTable) {
            if (used.count(color) == 0) {
                candidate = color;
                break;
            }
        }
    }
    entry->setColor(candidate);
}

// Scripts read and write by the ordinary getters and setters, so their access takes the same lock
// and their limits pass the same range test.
void GraphEngineData::registerBindings()
{
    ReflectionRegistry::SymbolTable& table =
        ReflectionRegistry::getInstance().getClassSymbols(getStaticTypeName<GraphEngineData>());
    addBinding(table, "xMin", XMinBinding::instance());
    addBinding(table, "xMax", XMaxBinding::instance());
    addBinding(table, "yMin", YMinBinding::instance());
    addBinding(table, "yMax", YMaxBinding::instance());
    addBinding(table, "maxAutoWidth", WidthBinding::instance());
    addBinding(table, "minNumTimeSteps", StepsBinding::instance());
    addBinding(table, "attachToFrameBuffer", AttachBinding::instance());
    addBinding(table, "updateSynchronously", SynchronousBinding::instance());
}

// Watchers are called with the lock held and while the loop walks their list. They must not
// register or remove watchers from inside entryLeaving.
void GraphEngineData::announceLeaving(GraphEntryData* entry)
{
    Lock lock(m_samplingLock);
    for (EntryWatcher* watcher : m_watchers)
        watcher->entryLeaving(entry);
}

// Runs under the lock that both of its callers hold. Working from the end, it tells the watchers
// first and only then takes the entry out of the list.
void GraphEngineData::deleteAllEntries()
{
    while (!m_entries.empty()) {
        GraphEntryData* last = m_entries.at(m_entries.size() - 1);
        announceLeaving(last);
        // Takes over the released entry and deletes it at the end of each pass, after the watchers
        // have let go of it.
        std::unique_ptr<GraphEntryData> gone;
        m_entries.release(last, gone);
    }
}

} // namespace QXData
