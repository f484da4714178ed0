#pragma once

#include "scene/model/editing/EditingSelection.h"
#include "scene/model/editing/SelectionFilter.h"

#include <memory>
#include <string>
#include <vector>

namespace animationtest {

// What the scratch selections made during a test were told, and the nodes
// they answer.
struct ScratchLog {
    int made = 0;
    std::vector<std::string> names;
    EditingSelection::Change change = EditingSelection::Change::Toggle;
    SelectionFilter filter;
    int drawMode = -1;
    int secondaryDrawMode = -1;
    std::vector<ObjectNode*> answer;
};

// A scratch selection of the editing tools' kind that notes its calls.
class RecordingScratch : public EditingSelection {
public:
    explicit RecordingScratch(ScratchLog& log) : m_log(log) {}
    const std::vector<ObjectNode*>& getSelectedObjectNodes() override { return m_log.answer; }
    void setDrawMode(int mode) override { m_log.drawMode = mode; }
    void setSecondaryDrawMode(int mode) override { m_log.secondaryDrawMode = mode; }
    void changeSelection(const std::vector<ObjectNode*>&, Change) override {}
    void setSecondarySelectionTarget(HasDependentSelection*) override {}
    void selectByNames(const std::vector<std::string>& names, Change change, const SelectionFilter& filter) override
    {
        m_log.names = names;
        m_log.change = change;
        m_log.filter = filter;
    }
    std::vector<ObjectNode*> getCharacterSelectedNodes(QXData::CharacterData&) override { return {}; }

private:
    ScratchLog& m_log;
};

// Installs a maker of recording scratch selections noting into the log
// (none for null) for its lifetime.
class ScratchMakerScope {
public:
    explicit ScratchMakerScope(ScratchLog* log)
    {
        current() = log;
        EditingSelection::setScratchMaker(log ? &make : nullptr);
    }
    ~ScratchMakerScope()
    {
        EditingSelection::setScratchMaker(nullptr);
        current() = nullptr;
    }
    ScratchMakerScope(const ScratchMakerScope&) = delete;
    ScratchMakerScope& operator=(const ScratchMakerScope&) = delete;

private:
    static ScratchLog*& current()
    {
        static ScratchLog* log = nullptr;
        return log;
    }
    static std::unique_ptr<EditingSelection> make()
    {
        ++current()->made;
        return std::make_unique<RecordingScratch>(*current());
    }
};

} // namespace animationtest
