#pragma once

#include "scene/nodes/renderer/RendererLock.h"
#include "scene/nodes/renderer/RendererHandle.h"

// A change of data the renderer draws (a scene camera's lens, its video
// plane): the renderer lock is held for the scope, which ends by asking for
// a redraw. Without a scene or a renderer nothing draws, so nothing is held
// or asked.
class DisplayDataChange {
public:
    DisplayDataChange() : m_handle(RendererLock::liveHandle()), m_lock(m_handle ? m_handle->renderer : nullptr) {}
    ~DisplayDataChange()
    {
        if (m_handle)
            m_handle->requestRedraw();
    }
    DisplayDataChange(const DisplayDataChange&) = delete;
    DisplayDataChange& operator=(const DisplayDataChange&) = delete;

    RendererHandle* getHandle() const { return m_handle; }

private:
    RendererHandle* m_handle;
    RendererLock m_lock;
};
