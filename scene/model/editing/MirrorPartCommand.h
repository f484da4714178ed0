#pragma once

#include "base/core/commands/Command.h"
#include "base/math/Vector4.h"
#include "scene/model/editing/BodyPartObjects.h"
#include "scene/model/editing/EditingSelection.h"
#include "scene/model/editing/MirrorCommand.h"

#include <memory>
#include <string>

namespace Commands {

// Adds to a body part a mirrored copy of an object (a collision model or a
// fluid object) of the body part on the other side. Each execute makes a
// new copy; undo deletes it again.
template <typename T>
class MirrorPartCommand : public Command {
public:
    // Nothing is owned; the selection may be absent.
    MirrorPartCommand(QXData::MetaBodyData* body, T* source, const QX::Vector4& plane, EditingSelection* selection,
                      const char* description)
        : Command(kUndoable), m_body(body), m_source(source), m_plane(plane), m_selection(selection),
          m_description(description)
    {
    }

    // The copy is added under a name free in the body part, gets its render
    // objects and is placed as the source's mirror image.
    void execute() override
    {
        if (!m_body || !m_source)
            return;
        m_pending = std::make_unique<T>(*m_source);
        T* copy = m_pending.get();
        // Should adding fail, the copy stays pending and goes with the command.
        BodyPartObjects<T>::add(*m_body, std::move(m_pending));
        m_added = copy;
        m_body->createRenderObjects(copy);
        MirrorCommand(*copy, *m_source, m_plane).execute();
    }

    // The copy leaves the selection and is deleted.
    void undo() override
    {
        if (!m_added)
            return;
        if (m_selection)
            m_selection->changeSelection({m_added}, EditingSelection::Change::Remove);
        BodyPartObjects<T>::remove(*m_body, m_added);
        m_added = nullptr;
    }

    std::string getDescription() const override { return m_description; }

    // The copy the last execute added; null before and after undo.
    T* getAddedCopy() const { return m_added; }

private:
    T* m_added = nullptr;
    QXData::MetaBodyData* m_body;
    T* m_source;
    std::unique_ptr<T> m_pending;
    QX::Vector4 m_plane;
    EditingSelection* m_selection;
    const char* m_description;
};

} // namespace Commands
