#pragma once

#include "platform/fbx/FbxRecord.h"

#include <cstddef>
#include <optional>

namespace platform::fbx::detail {

// The record the scene layer is reading, for as long as the scope lives:
// a refusal names its place (the line of the ASCII form, the byte of the
// binary one) without every check carrying the record. Scopes nest; the
// innermost record with a place is named. One per thread, as reads run on
// any thread.
class FbxReadPlace {
public:
    explicit FbxReadPlace(const FbxRecord& record) : m_previous(s_current)
    {
        if (record.line > 0 || record.offset > 0)
            s_current = &record;
    }
    ~FbxReadPlace() { s_current = m_previous; }
    FbxReadPlace(const FbxReadPlace&) = delete;
    FbxReadPlace& operator=(const FbxReadPlace&) = delete;

    // The innermost record read with a place, or null.
    static const FbxRecord* current() { return s_current; }

private:
    const FbxRecord* m_previous;
    static inline thread_local const FbxRecord* s_current = nullptr;
};

} // namespace platform::fbx::detail
