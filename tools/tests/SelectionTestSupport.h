#pragma once

#include "base/core/commands/BaseEventDispatcher.h"
#include "base/core/commands/BaseEventListener.h"
#include "base/core/commands/CommandHistory.h"
#include "base/core/threads/CriticalSection.h"
#include "base/expr/values/SymbolResolver.h"
#include "runtime/SecondarySelectionStatusListener.h"
#include "runtime/SelectionListener.h"
#include "scene/model/editing/SelectionFilter.h"
#include "scene/nodes/tree/HasDependentSelection.h"
#include "scene/nodes/tree/tests/NodeTestSupport.h"
#include "tools/selection/SelectionBufferStack.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace selectiontest {

// The marks a node's render object was last given; -1 for never.
struct Marks {
    int mode = -1;
    int part = -1;
    bool operator==(const Marks&) const = default;
};

// A scene node whose render-object owner part notes the marks it is
// given, with a selection kind of the test's choosing.
class MarkedNode : public nodetest::TestNode {
public:
    explicit MarkedNode(const std::string& name, std::uint32_t category = 1) : TestNode(name), category(category) {}

    void setDrawMode(int mode) override
    {
        noteLock();
        marks.mode = mode;
    }
    void setContainerMembersDrawMode(int mode) override
    {
        noteLock();
        marks.part = mode;
    }
    std::uint32_t getSelectionCategory() override { return category; }

    std::uint32_t category;
    Marks marks;
    // When set, the marks given while this thread did not hold it.
    CriticalSection* watchedLock = nullptr;
    int marksOutsideLock = 0;

private:
    void noteLock()
    {
        if (watchedLock && !watchedLock->isHeldByCurrentThread())
            ++marksOutsideLock;
    }
};

// A node whose target objects are edited as the secondary selection.
class TargetOwner : public MarkedNode, public HasDependentSelection {
public:
    explicit TargetOwner(const std::string& name) : MarkedNode(name) {}

    void getSelectionSettings(SelectionFilter& inFilter, SelectionFilter& outFilter, int& drawMode,
                              int& secondaryDrawMode) override
    {
        inFilter = SelectionFilter(inFilter.getCategoryMask(), inMaxCount, inFilter.getAncestor());
        outFilter = SelectionFilter(outFilter.getCategoryMask(), outMaxCount, outFilter.getAncestor());
        drawMode = ownDrawMode;
        secondaryDrawMode = ownDrawMode;
    }
    void setDependentSelection(SelectionEventSource* selection) override
    {
        told.push_back(std::vector<std::string>());
        selection->getSelectedObjectNodeNames(told.back());
        targets = told.back();
    }
    std::vector<std::string> getDependentNames() override { return targets; }

    std::uint32_t inMaxCount = 0;
    std::uint32_t outMaxCount = 0;
    int ownDrawMode = SelectionBufferData::kTargetObjectDrawMode;
    std::vector<std::string> targets;
    std::vector<std::vector<std::string>> told;
};

// A property source that is no scene node, as the settings objects that
// stand when nothing is selected.
class NamedSource : public PropertySource {
public:
    explicit NamedSource(std::string name) : name(std::move(name)) {}
    const std::string& getName() override { return name; }
    std::string name;
};

class RecordingSelectionListener : public SelectionListener {
public:
    void selectionChanged(SelectionEventSource* selection) override { told.push_back(selection); }
    std::vector<SelectionEventSource*> told;
};

class RecordingStatusListener : public SecondarySelectionStatusListener {
public:
    void secondarySelectionStatusChanged(const bool& editingTargets) override { told.push_back(editingTargets); }
    std::vector<bool> told;
};

class RecordingRefreshListener : public BaseEventListener {
public:
    void onEvent(int code) override { codes.push_back(code); }
    std::vector<int> codes;
};

// World
//  +- a
//  |   +- a1
//  +- b
//  +- c
//  +- owner (targets a and b)
// Names resolve from the World; the nodes are below it in that order.
class SelectionScene {
public:
    SelectionScene() : resolver(&root)
    {
        for (MarkedNode* node : {&a, &b, &c})
            root.addChild(node, false);
        a.addChild(&a1, false);
        root.addChild(&owner, false);
        owner.targets = {"a", "b"};
    }
    ~SelectionScene()
    {
        a.removeChild(&a1);
        for (ObjectNode* node : {static_cast<ObjectNode*>(&a), static_cast<ObjectNode*>(&b),
                                 static_cast<ObjectNode*>(&c), static_cast<ObjectNode*>(&owner)})
            root.removeChild(node);
    }
    SelectionScene(const SelectionScene&) = delete;
    SelectionScene& operator=(const SelectionScene&) = delete;

    // Names of the objects in order.
    static std::vector<std::string> namesOf(const std::vector<PropertySource*>& objects)
    {
        std::vector<std::string> names;
        for (PropertySource* object : objects)
            names.push_back(object->getName());
        return names;
    }
    MarkedNode* byName(const std::string& name)
    {
        for (MarkedNode* node : nodes())
            if (node->getName() == name)
                return node;
        return nullptr;
    }
    std::vector<PropertySource*> sources(const std::vector<std::string>& names)
    {
        std::vector<PropertySource*> out;
        for (const std::string& name : names)
            out.push_back(byName(name));
        return out;
    }
    std::vector<MarkedNode*> nodes() { return {&a, &a1, &b, &c, &owner}; }
    // "name:mode/part" of every node whose marks are not those given.
    std::vector<std::string> marksOtherThan(const Marks& usual)
    {
        std::vector<std::string> out;
        for (MarkedNode* node : nodes())
            if (!(node->marks == usual))
                out.push_back(node->getName() + ":" + std::to_string(node->marks.mode) + "/" +
                              std::to_string(node->marks.part));
        return out;
    }
    void forgetMarks()
    {
        for (MarkedNode* node : nodes())
            node->marks = Marks();
    }

    nodetest::TestRoot root;
    MarkedNode a{"a"};
    MarkedNode a1{"a1"};
    MarkedNode b{"b"};
    MarkedNode c{"c"};
    TargetOwner owner{"owner"};
    SymbolResolver resolver;
};

} // namespace selectiontest
