#pragma once

#include "base/core/commands/BaseEventDispatcher.h"
#include "base/core/commands/ListenerList.h"

#include <type_traits>

namespace DispatcherDetail {
// The parameter of a listener operation.
template <class M>
struct ListenerParameter;
template <class R, class C, class P>
struct ListenerParameter<R (C::*)(P)> {
    using type = P;
};
} // namespace DispatcherDetail

// Dispatcher whose typed listeners are told the source of the event through
// their operation `Method`, which takes it as A* or as A&. A firing without a
// source passes the default source that the owner set; an operation taking
// a reference is not called while there is neither.
template <class A, class L, auto Method>
class EventDispatcherWithArgs : public BaseEventDispatcher {
    // Asked of the parameter itself: a pointer would also bind to a
    // reference to bool.
    using Parameter = typename DispatcherDetail::ListenerParameter<decltype(Method)>::type;
    static constexpr bool kTakesPointer = std::is_pointer_v<Parameter>;
    static_assert(std::is_same_v<Parameter, A*> || std::is_same_v<Parameter, A&>,
                  "the listener operation takes the source as A* or A&");

public:
    // Calls `Method` (source, or the default source when it is null) on the
    // typed listeners in order, then the base listeners with the code. A
    // listener unregistered by an earlier callback is skipped; one added
    // during the firing is first called by the next firing.
    void fire(A* source, int code)
    {
        A* argument = source != nullptr ? source : m_defaultSource;
        if constexpr (kTakesPointer)
            m_listeners.forEachSnapshot([argument](L* listener) { (listener->*Method)(argument); });
        else if (argument != nullptr)
            m_listeners.forEachSnapshot([argument](L* listener) { (listener->*Method)(*argument); });
        BaseEventDispatcher::dispatch(code);
    }

    void dispatch(int code) override { fire(nullptr, code); }
    void notify() override { fire(nullptr, 0); }

    void removeAllListeners() override
    {
        m_listeners.clear();
        BaseEventDispatcher::removeAllListeners();
    }

    void addListener(L* listener) { m_listeners.add(listener); }
    void removeListener(L* listener) { m_listeners.remove(listener); }

    void setDefaultSource(A* source) { m_defaultSource = source; }
    A* getDefaultSource() const { return m_defaultSource; }

private:
    ListenerList<L> m_listeners;
    A* m_defaultSource = nullptr;
};
