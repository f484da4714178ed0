#include "tools/selection/MultiSelectProxy.h"

#include "base/core/commands/BaseEventDispatcher.h"
#include "base/core/commands/CommandHistory.h"
#include "base/core/util/FlagScope.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/MetaXMLElement.h"
#include "base/core/xml/Parser.h"
#include "base/expr/values/ValuePtrType.h"
#include "scene/model/editing/SelectionFilter.h"
#include "scene/nodes/tree/SelectionBufferData.h"

namespace Properties {

namespace {

// What a target editor is given before it says otherwise, as the selection
// stack gives it.
constexpr int kMergedTargetDefaultDrawMode = SelectionBufferData::kSecondaryMarkDrawMode;

// A link runs its method when shown for each object, and a key must stay
// unique, so neither is merged.
bool isMergeableRow(const PropertyRow& row)
{
    if (!row.definition)
        return false;
    const int kind = row.definition->getKind();
    return kind != MetaXMLElement::HOTLINK_KIND && kind != MetaXMLElement::KEY_KIND;
}

// The row of an object itself (its element row), rather than one of its
// values: the objects of its parent row and its own differ.
bool isObjectRow(const PropertyRow& row)
{
    return !row.parent || !(row.parent->iterator == row.iterator);
}

HasDependentSelection* targetOwnerOf(const PropertyRow& row)
{
    if (!isObjectRow(row))
        return nullptr;
    return dynamic_cast<HasDependentSelection*>(row.iterator.getPropertySource());
}

// A target-selection reference the view expands: a structure with the
// set-selection button over an object with target objects.
bool isTargetReference(const PropertyRow& row)
{
    return row.definition && row.definition->getKind() == MetaXMLElement::STRUCTURE_KIND &&
           row.definition->hasSetSelectionButton() && targetOwnerOf(row);
}

ExprParser::ValuePtrType* mergedValueType(const PropertyRow& row)
{
    ExprParser::ValuePtrType* type = row.valueHandle.getType();
    return type ? type->getValueType(row.valueHandle) : nullptr;
}

// The item path: the test view leaves a top item's path empty, but a top
// item is known by its own name, so objects of different kinds do not pair.
std::string mergedItemPath(const TestControl::Record& record)
{
    if (record.parent)
        return TestControl::getPath(record);
    return record.index != 0 ? record.name + std::to_string(record.index) : record.name;
}

bool isRecordBelow(const TestControl::Record* record, const TestControl::Record* ancestor)
{
    for (const TestControl::Record* up = record->parent; up; up = up->parent)
        if (up == ancestor)
            return true;
    return false;
}

// The objects do not all show the same value text.
bool isMixedEntry(const std::vector<TestControl::Record*>& entry)
{
    for (const TestControl::Record* other : entry)
        if (other->valueText != entry.front()->valueText)
            return true;
    return false;
}

struct MergedTargetSettings {
    SelectionFilter in;
    SelectionFilter out;
    int drawMode = kMergedTargetDefaultDrawMode;
    int secondaryDrawMode = kMergedTargetDefaultDrawMode;
    bool operator==(const MergedTargetSettings&) const = default;
};

MergedTargetSettings targetSettingsOf(HasDependentSelection& owner)
{
    MergedTargetSettings settings;
    owner.getSelectionSettings(settings.in, settings.out, settings.drawMode, settings.secondaryDrawMode);
    return settings;
}

} // namespace

MultiSelectProxy::MultiSelectProxy(XMLSchema* schema, CommandHistory* history, PropertyControl* control)
    : m_schema(schema), m_history(history), m_control(control)
{
    std::unique_ptr<AdvXMLParser::Document> document = AdvXMLParser::Parser().parse(kRootDeclaration);
    m_rootDefinition = std::make_unique<MetaXMLElement>(schema, nullptr);
    m_rootDefinition->loadFromElement(document->getRootElement());
}

MultiSelectProxy::~MultiSelectProxy()
{
    detach();
    if (m_control && m_control->getClient() == this)
        m_control->setClient(nullptr);
}

bool MultiSelectProxy::rebuild(const std::vector<PropertyIterator>& handles, BaseEventDispatcher* refreshTarget)
{
    if (handles.size() < 2)
        return false;
    m_handles = handles;
    m_objectCount = static_cast<int>(handles.size());
    moveRefreshTarget(refreshTarget);
    listObjects();
    fillControl();
    return true;
}

void MultiSelectProxy::attach()
{
    if (m_control)
        m_control->setClient(this);
    if (!m_listening && m_refreshTarget)
        m_refreshTarget->addBaseListener(this);
    m_listening = true;
}

void MultiSelectProxy::detach()
{
    if (m_listening && m_refreshTarget)
        m_refreshTarget->removeBaseListener(this);
    m_listening = false;
}

void MultiSelectProxy::clearShown()
{
    m_rowEntries.clear();
    m_recordRows.clear();
    m_shown.clear();
}

void MultiSelectProxy::moveRefreshTarget(BaseEventDispatcher* refreshTarget)
{
    if (refreshTarget == m_refreshTarget)
        return;
    if (m_listening && m_refreshTarget)
        m_refreshTarget->removeBaseListener(this);
    m_refreshTarget = refreshTarget;
    if (m_listening && m_refreshTarget)
        m_refreshTarget->addBaseListener(this);
}

void MultiSelectProxy::listObjects()
{
    const std::size_t count = m_handles.size();
    while (m_managers.size() < count) {
        auto control = std::make_unique<TestControl>();
        auto manager = std::make_unique<PropertyManager>(m_schema, m_history);
        manager->setControl(control.get());
        m_testControls.push_back(std::move(control));
        m_managers.push_back(std::move(manager));
    }
    for (std::size_t i = 0; i < count; ++i) {
        m_managers[i]->detach();
        m_managers[i]->setIterators(m_refreshTarget, {m_handles[i]}, false);
        m_testControls[i]->makeUniquePaths();
    }
    m_entries.clear();
    for (std::size_t i = 0; i < count; ++i) {
        for (const auto& record : m_testControls[i]->getRecords()) {
            Entry& entry = m_entries[mergedItemPath(*record)];
            entry.resize(count, nullptr);
            if (!entry[i])
                entry[i] = record.get();
        }
    }
}

bool MultiSelectProxy::isComplete(const Entry& entry) const
{
    if (entry.size() != static_cast<std::size_t>(m_objectCount))
        return false;
    for (const TestControl::Record* record : entry)
        if (!record || !record->row || mergedValueType(*record->row) != mergedValueType(*entry.front()->row))
            return false;
    return true;
}

bool MultiSelectProxy::haveEqualSelectionSettings(const Entry& entry) const
{
    HasDependentSelection* first = targetOwnerOf(*entry.front()->row);
    if (!first)
        return false;
    const MergedTargetSettings expected = targetSettingsOf(*first);
    for (const TestControl::Record* record : entry) {
        HasDependentSelection* owner = targetOwnerOf(*record->row);
        if (!owner || !(targetSettingsOf(*owner) == expected))
            return false;
    }
    return true;
}

void MultiSelectProxy::fillControl()
{
    FlagScope busy(m_busy);
    if (m_control) {
        m_control->beginUpdate();
        m_control->saveViewState(m_shown, m_savedViewState);
        m_control->clear();
    }
    clearShown();
    m_targetProxiesInUse = 0;

    PropertyRow root;
    root.definition = m_rootDefinition.get();
    root.iterator = PropertyIterator(&m_rootGroup);
    root.label = kRootName;
    root.valueHandle = ExprParser::ValuePtr("");
    m_shown.push_back(std::move(root));
    PropertyRow& shownRoot = m_shown.back();
    shownRoot.handle = m_control ? m_control->addProperty(shownRoot, nullptr, false) : nullptr;

    const auto& records = m_testControls.front()->getRecords();
    const std::size_t count = records.size();
    auto completeEntry = [this](TestControl::Record& record) -> const Entry* {
        if (!record.row || !isMergeableRow(*record.row))
            return nullptr;
        auto found = m_entries.find(mergedItemPath(record));
        return found != m_entries.end() && isComplete(found->second) ? &found->second : nullptr;
    };
    for (std::size_t i = 0; i < count; ++i) {
        TestControl::Record& record = *records[i];
        const Entry* entry = completeEntry(record);
        if (!entry)
            continue;
        if (!isTargetReference(*record.row)) {
            addEntry(record, *entry);
            continue;
        }
        // Unequal settings leave the reference out; its sub-items are then
        // walked as ordinary items.
        if (!haveEqualSelectionSettings(*entry))
            continue;
        addEntry(record, *entry);
        std::size_t end = i + 1;
        while (end < count && isRecordBelow(records[end].get(), &record))
            ++end;
        for (std::size_t j = i + 1; j < end; ++j)
            if (const Entry* subEntry = completeEntry(*records[j]))
                addEntry(*records[j], *subEntry);
        i = end - 1;
    }

    if (m_control) {
        m_control->endUpdate();
        m_savedViewState = m_control->getViewState();
    }
}

TargetSelectionProxy& MultiSelectProxy::nextTargetProxy()
{
    if (m_targetProxiesInUse == m_targetProxies.size())
        m_targetProxies.push_back(std::make_unique<TargetSelectionProxy>(this));
    return *m_targetProxies[m_targetProxiesInUse++];
}

void MultiSelectProxy::addEntry(TestControl::Record& record, const Entry& entry)
{
    PropertyRow copy = *record.row;
    copy.handle = nullptr;
    copy.mixed = isMixedEntry(entry);
    if (targetOwnerOf(*record.row)) {
        std::vector<HasDependentSelection*> owners;
        for (const TestControl::Record* other : entry) {
            HasDependentSelection* owner = targetOwnerOf(*other->row);
            if (!owner)
                break;
            owners.push_back(owner);
        }
        TargetSelectionProxy& proxy = nextTargetProxy();
        proxy.setOwners(std::move(owners));
        copy.iterator = PropertyIterator(&proxy);
    }
    PropertyRow* parent = &m_shown.front();
    for (const TestControl::Record* up = record.parent; up; up = up->parent) {
        auto found = m_recordRows.find(up);
        if (found != m_recordRows.end()) {
            parent = found->second;
            break;
        }
    }
    copy.parent = parent;
    m_shown.push_back(std::move(copy));
    PropertyRow& shown = m_shown.back();
    shown.handle = m_control ? m_control->addProperty(shown, parent->handle, false) : nullptr;
    m_rowEntries[&shown] = entry;
    m_recordRows[&record] = &shown;
}

void MultiSelectProxy::refreshValues()
{
    // An edit under way shows its own result when it ends.
    if (m_shown.empty() || m_applying)
        return;
    FlagScope busy(m_busy);
    for (int i = 0; i < m_objectCount; ++i)
        m_managers[i]->refreshValues();
    for (PropertyRow& row : m_shown) {
        auto found = m_rowEntries.find(&row);
        if (found != m_rowEntries.end())
            row.mixed = isMixedEntry(found->second);
    }
    if (m_control)
        PropertyManager::refreshRows(*m_control, m_shown);
}

void MultiSelectProxy::onEvent(int code)
{
    if (code != kRebuildEvent)
        return;
    if (m_applying) {
        m_rebuildPending = true;
        return;
    }
    const std::vector<PropertyIterator> handles = m_handles;
    rebuild(handles, m_refreshTarget);
}

void MultiSelectProxy::formatValue(PropertyRow& row, const ExprParser::ValuePtr& value, std::string& out)
{
    // While the merged tree is filled or refreshed, a row the objects
    // disagree on shows no value rather than the first object's; a value
    // typed into it afterwards shows as typed, so that it can be applied.
    if (m_busy && row.mixed) {
        out.clear();
        return;
    }
    if (m_managers.empty())
        out = PropertyManager::valueText(value);
    else
        m_managers.front()->formatValue(row, value, out);
}

void MultiSelectProxy::propertyChanged(PropertyRow& row, const ExprParser::ValuePtr& value)
{
    // A view may report while it is being filled; nothing is edited then.
    if (m_busy || !m_history)
        return;
    auto found = m_rowEntries.find(&row);
    if (found == m_rowEntries.end())
        return;
    ExprParser::ValuePtr plain;
    value.getValue(plain);
    row.value = plain;
    row.mixed = false;
    // The objects' rows stay valid while the edit runs: a rebuild asked
    // for meanwhile waits until the macro is closed.
    const Entry entry = found->second;
    {
        FlagScope applying(m_applying);
        CommandHistory::MacroScope macro(*m_history, kMacroName);
        for (std::size_t i = 0; i < entry.size(); ++i) {
            m_managers[i]->propertyChanged(*entry[i]->row, value);
            entry[i]->row->mixed = false;
        }
    }
    // The item shown for the merged row loses its mixed look now, not only
    // at the next rebuild.
    if (m_control && row.handle)
        m_control->updateValue(row.handle, plain);
    if (m_rebuildPending) {
        m_rebuildPending = false;
        const std::vector<PropertyIterator> handles = m_handles;
        rebuild(handles, m_refreshTarget);
    }
}

bool MultiSelectProxy::isReadOnly()
{
    return m_readOnlyProvider && m_readOnlyProvider->isReadOnly();
}

} // namespace Properties
