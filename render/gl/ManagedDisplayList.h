#pragma once

#include "render/gl/DisplayListRecording.h"

#include <GL/gl.h>

// A renderable whose drawing is recorded once into an OpenGL display list
// and replayed until the wrapped object is marked dirty. The list holds the
// calls of the one pass it was recorded in, so the owner draws it in one
// pass only. Without a list name the object draws directly every time.
template <typename T>
class ManagedDisplayList : public T {
public:
    using T::T;
    // The list's context must be current.
    ~ManagedDisplayList() override
    {
        if (m_displayList)
            glDeleteLists(m_displayList, 1);
    }

    void draw(unsigned pass) override
    {
        if (!m_displayList) {
            T::draw(pass);
            return;
        }
        if (!this->isDirty()) {
            glCallList(m_displayList);
            return;
        }
        {
            DisplayListRecording recording(m_displayList);
            T::draw(pass);
        }
        this->markClean();
    }

    // The next draw records anew.
    void markForRecompilation() { this->DirtyOrCleanBase::setDirty(true); }

    GLuint getDisplayListName() const { return m_displayList; }
    // The owner allocates the name (glGenLists) once its context exists.
    void setDisplayListName(GLuint name) { m_displayList = name; }

private:
    GLuint m_displayList = 0;
};
