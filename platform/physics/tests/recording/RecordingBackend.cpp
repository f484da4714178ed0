#include "platform/physics/tests/recording/RecordingBackend.h"

namespace platform::physics {

void RecordingBackend::call(Op op, KitObject& target, std::initializer_list<double> args)
{
    m_calls.push_back({op, &target, std::vector<double>(args)});
    if (op == Op::ContactCollide) {
        auto& table = static_cast<ContactTable&>(target);
        for (const auto& r : m_nextContacts)
            table.recordPair(*r.a, *r.b, r.contactCount);
        m_nextContacts.clear();
    }
}

double RecordingBackend::measure(Measure, const KitObject&, double kept) { return kept; }

std::vector<std::string> RecordingBackend::opNames() const
{
    std::vector<std::string> names;
    for (const auto& c : m_calls)
        names.emplace_back(platform::physics::opName(c.op));
    return names;
}

std::vector<RecordedCall> RecordingBackend::callsOf(const KitObject& target) const
{
    std::vector<RecordedCall> result;
    for (const auto& c : m_calls)
        if (c.target == &target)
            result.push_back(c);
    return result;
}

ScopedRecordingBackend::ScopedRecordingBackend() : m_backend(std::make_shared<RecordingBackend>())
{
    installBackend(m_backend);
}

ScopedRecordingBackend::~ScopedRecordingBackend() { installBackend(nullptr); }

} // namespace platform::physics
