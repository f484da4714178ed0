/*
 * Shares a new recorder with installBackend; the destructor passes null, not whichever backend was
 * installed before.
 */
#include "platform/physics/tests/recording/ScopedRecordingBackend.h"

namespace platform::physics {

ScopedRecordingBackend::ScopedRecordingBackend() : m_backend(std::make_shared<RecordingBackend>())
{
    installBackend(m_backend);
}

ScopedRecordingBackend::~ScopedRecordingBackend() { installBackend(nullptr); }

} // namespace platform::physics
