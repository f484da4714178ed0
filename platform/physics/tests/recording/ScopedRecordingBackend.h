#pragma once

#include "platform/physics/tests/recording/RecordingBackend.h"

#include <memory>

namespace platform::physics {

// Installs a recording backend for the worlds made in its scope and puts the
// default back when it ends.
class ScopedRecordingBackend {
public:
    ScopedRecordingBackend();
    ~ScopedRecordingBackend();
    ScopedRecordingBackend(const ScopedRecordingBackend&) = delete;
    ScopedRecordingBackend& operator=(const ScopedRecordingBackend&) = delete;

    RecordingBackend& backend() { return *m_backend; }
    RecordingBackend* operator->() { return m_backend.get(); }

private:
    std::shared_ptr<RecordingBackend> m_backend;
};

} // namespace platform::physics
