/*
 * Chains the holds of a thread from innermost outward, so a payload about to be released can be
 * parked with the first hold that lists it.
 */
#include "base/expr/values/PayloadHold.h"

#include <algorithm>

namespace ExprParser {

namespace {

thread_local PayloadHold* innermostHold = nullptr;

} // namespace

PayloadHold::PayloadHold() : m_outer(innermostHold)
{
    innermostHold = this;
}

PayloadHold::~PayloadHold()
{
    // Unlinked before clearing, or the handles released below would find their payloads in m_held
    // and be handed back to this hold.
    innermostHold = m_outer;
    // Given back now; a hold around this one may still hold some of them.
    m_released.clear();
}

void PayloadHold::hold(Payload payload)
{
    if (payload != 0 && std::find(m_held.begin(), m_held.end(), payload) == m_held.end())
        m_held.push_back(payload);
}

bool PayloadHold::takeOver(ValuePtr& h)
{
    const Payload payload = h.getPayloadWord();
    for (PayloadHold* hold = innermostHold; hold != nullptr; hold = hold->m_outer) {
        if (std::find(hold->m_held.begin(), hold->m_held.end(), payload) != hold->m_held.end()) {
            // The new entry takes over h's type and payload; zeroing h keeps a single owner.
            hold->m_released.emplace_back(h.getType(), payload);
            h.setPayloadWord(0);
            return true;
        }
    }
    return false;
}

} // namespace ExprParser
