#pragma once

#include "base/core/commands/Command.h"
#include "scene/model/editing/BodyPartObjects.h"
#include "scene/model/editing/EditingSelection.h"

#include <memory>
#include <string>

namespace Commands {

// Takes an object (a collision model or a fluid object) out of its body
// part and keeps it, so that undo can put the same object back.
template <typename T>
class RemovePartCommand : public Command {
public:
    // Nothing is owned until execute; the selection may be absent.
    RemovePartCommand(QXData::MetaBodyData* body, T* object, EditingSelection* selection, const char* description)
        : Command(kUndoable), m_object(object), m_body(body), m_selection(selection), m_description(description)
    {
    }

    void execute() override
    {
        if (!m_body || !m_object)
            return;
        if (m_selection)
            m_selection->changeSelection({m_object}, EditingSelection::Change::Remove);
        m_object->releaseRenderObject();
        // Taking the object replaces (deletes) one kept from before.
        m_kept = BodyPartObjects<T>::release(*m_body, m_object);
    }

    // The kept object goes back into the body part and gets its render
    // objects again.
    void undo() override
    {
        if (!m_kept)
            return;
        BodyPartObjects<T>::add(*m_body, std::move(m_kept));
        m_body->createRenderObjects(m_object);
    }

    std::string getDescription() const override { return m_description; }

    // True while the command keeps the removed object.
    bool keepsObject() const { return m_kept != nullptr; }

private:
    T* m_object;
    QXData::MetaBodyData* m_body;
    std::unique_ptr<T> m_kept;
    EditingSelection* m_selection;
    const char* m_description;
};

} // namespace Commands
