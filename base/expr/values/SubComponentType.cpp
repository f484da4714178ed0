/*
 * Lets a handle act as one member of an enclosing value while it carries the whole value's
 * payload. Work on the payload goes to the parent type through a temporary view with the same
 * payload word, which is then forgotten so that the payload keeps a single owner. Reads fetch the
 * whole value first and let the component type pick the member out of it. The types come from a
 * process-wide cache that holds one object per (parent, component) pair.
 */
#include "base/expr/values/SubComponentType.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace ExprParser {

namespace {

// The parent's view of a sub-component handle: the same payload, read
// without taking it over.
ValuePtr asParent(ValuePtrType* parent, const ValuePtr& h)
{
    ValuePtr view;
    view.setTypeWord(parent);
    view.setPayloadWord(h.getPayloadWord());
    return view;
}

// Drops the view without releasing the payload, which the handle still owns.
void forget(ValuePtr& view)
{
    view.setPayloadWord(0);
    view.makeNull();
}

struct Cache {
    std::mutex lock;
    std::vector<SubComponentType*> types; // sorted by (parent, component) address
};

Cache& cache()
{
    // Never destroyed: handles in static objects may use their types at exit.
    static Cache* const kInstance = new Cache;
    return *kInstance;
}

} // namespace

SubComponentType::SubComponentType(ValuePtrType* parent, ValuePtrType* component)
    : m_parent(parent), m_component(component)
{
}

ValuePtr& SubComponentType::getValue(ValuePtr& out, const ValuePtr& h)
{
    ValuePtr view = asParent(m_parent, h);
    ValuePtr whole;
    // The parent may throw, and unwinding would then destroy a view that still holds h's payload
    // word, so the catch forgets it first.
    try {
        m_parent->getValue(whole, view);
    } catch (...) {
        forget(view);
        throw;
    }
    forget(view);
    ValuePtr member;
    m_component->getValue(member, whole);
    out = std::move(member);
    return out;
}

float SubComponentType::getReal(const ValuePtr& h)
{
    ValuePtr value;
    getValue(value, h);
    // The type of the value just read does the conversion, and it need not be m_component itself.
    return value.getType()->getReal(value);
}

int SubComponentType::getInt(const ValuePtr& h)
{
    ValuePtr value;
    getValue(value, h);
    return value.getType()->getInt(value);
}

bool SubComponentType::getBool(const ValuePtr& h)
{
    ValuePtr value;
    getValue(value, h);
    return value.getType()->getBool(value);
}

std::string& SubComponentType::getString(std::string& out, const ValuePtr& h)
{
    ValuePtr value;
    getValue(value, h);
    return value.getType()->getString(out, value);
}

int SubComponentType::getKind() const
{
    return 20;
}

Payload SubComponentType::clonePayload(const ValuePtr& source)
{
    ValuePtr view = asParent(m_parent, source);
    Payload copy = 0;
    try {
        copy = m_parent->clonePayload(view);
    } catch (...) {
        forget(view);
        throw;
    }
    forget(view);
    return copy;
}

void SubComponentType::allocatePayload(ValuePtr& h)
{
    ValuePtr view;
    view.setTypeWord(m_parent);
    m_parent->allocatePayload(view);
    // Ownership passes to h here; the view is forgotten next so that only h holds the payload.
    h.setPayloadWord(view.getPayloadWord());
    forget(view);
}

void SubComponentType::releasePayload(ValuePtr& h)
{
    ValuePtr view = asParent(m_parent, h);
    m_parent->releasePayload(view);
    forget(view);
    h.setPayloadWord(0);
}

void SubComponentType::makeReadOnly(ValuePtr& h)
{
    ValuePtr scratch;
    scratch.setTypeWord(m_parent);
    // Only the scratch handle's type word matters: the parent swaps it for its read-only twin,
    // while h keeps its own payload.
    m_parent->makeReadOnly(scratch);
    ValuePtrType* twin = scratch.getType();
    forget(scratch);
    h.setTypeWord(getSubComponentType(twin, m_component));
}

void SubComponentType::assign(ValuePtr& h, const ValuePtr& source)
{
    ValuePtr view = asParent(m_parent, h);
    ValuePtr whole;
    try {
        // Setting x to 5 on the vector (1, 2, 3) reads the whole, changes the copy to (5, 2, 3)
        // and stores all of it through the parent.
        m_parent->getValue(whole, view);
        m_component->assign(whole, source);
        m_parent->assign(view, whole);
    } catch (...) {
        forget(view);
        throw;
    }
    // The parent may have replaced its payload while storing the whole.
    h.setPayloadWord(view.getPayloadWord());
    forget(view);
}

SubComponentType* getSubComponentType(ValuePtrType* parent, ValuePtrType* component)
{
    Cache& c = cache();
    // Held over both search and insert, so two threads asking for the same pair get the same
    // object.
    std::lock_guard guard(c.lock);
    const std::less<ValuePtrType*> before;
    // The int is a dummy for lower_bound, as the sought pair is captured. std::less gives
    // unrelated pointers a total order, which plain < does not promise.
    const auto precedes = [&](const SubComponentType* type, int) {
        if (type->getParent() != parent)
            return before(type->getParent(), parent);
        return before(type->getComponent(), component);
    };
    const auto at = std::lower_bound(c.types.begin(), c.types.end(), 0, precedes);
    if (at != c.types.end() && (*at)->getParent() == parent && (*at)->getComponent() == component)
        return *at;
    auto type = std::make_unique<SubComponentType>(parent, component);
    // The unique_ptr still owns the type here, so it is freed if the insert throws.
    c.types.insert(at, type.get());
    return type.release();
}

ValuePtr& makeSubComponentValue(ValuePtr& out, const ValuePtr& value, ValuePtrType* component)
{
    ValuePtrType* parent = value.getType();
    ValuePtr member;
    member.setPayloadWord(parent->clonePayload(value));
    member.setTypeWord(getSubComponentType(parent, component));
    out = std::move(member);
    return out;
}

} // namespace ExprParser
