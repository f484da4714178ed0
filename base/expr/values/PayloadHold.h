#pragma once

#include "base/expr/values/ValuePtr.h"

#include <vector>

namespace ExprParser {

// Keeps payloads that raw views still act on from being given back while the
// hold lives: a handle that releases a held payload hands it to the hold
// instead, and the hold gives it back when it ends. Holds nest per thread,
// innermost first; a script run keeps one for the blocks its locals' members
// view.
class PayloadHold {
public:
    PayloadHold();
    ~PayloadHold();
    PayloadHold(const PayloadHold&) = delete;
    PayloadHold& operator=(const PayloadHold&) = delete;

    // Holds the payload (not 0) from now until this hold ends.
    void hold(Payload payload);

    // Takes h's payload over when a hold of this thread holds it, leaving h
    // with payload 0; false, with nothing done, when none does.
    static bool takeOver(ValuePtr& h);

private:
    std::vector<Payload> m_held;
    std::vector<ValuePtr> m_released;
    PayloadHold* m_outer;
};

} // namespace ExprParser
