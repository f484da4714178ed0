#pragma once

#include "scene/nodes/renderer/LiveSceneRendererLock.h"
#include "scene/nodes/renderer/RendererHandle.h"

// A change of data the renderer draws (a scene camera's lens, its video
// plane): the renderer lock is held for the scope, which ends by asking for
// a redraw. Without a scene or a renderer nothing draws, so nothing is held
// or asked.
class DisplayDataChange {
public:
    DisplayDataChange() : m_handle(LiveSceneRendererLock::liveHandle()) {}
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
    LiveSceneRendererLock m_lock;
};
