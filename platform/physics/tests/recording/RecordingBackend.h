#pragma once

#include "platform/physics/Backend.h"
#include "platform/physics/ContactTable.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::physics {

struct RecordedCall {
    Op op;
    const KitObject* target;
    std::vector<double> args;
};

// A backend for tests: does no dynamics, logs every operation in call order
// and leaves every read to the values the façade was last handed.
class RecordingBackend : public Backend {
public:
    void call(Op op, KitObject& target, std::initializer_list<double> args) override;
    double measure(Measure what, const KitObject& target, double kept) override;

    const std::vector<RecordedCall>& calls() const { return m_calls; }
    // The names of the logged operations, in order.
    std::vector<std::string> opNames() const;
    // The logged calls of one target.
    std::vector<RecordedCall> callsOf(const KitObject& target) const;
    void clear() { m_calls.clear(); }

    // The pairs that the next contact pass reports as touching.
    void setNextContacts(std::vector<ContactRecord> records) { m_nextContacts = std::move(records); }

private:
    std::vector<RecordedCall> m_calls;
    std::vector<ContactRecord> m_nextContacts;
};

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
