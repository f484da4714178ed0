#pragma once

#include <functional>
#include <memory>

namespace platform::ui {

class Widget;

// Tells its handler the new client size each time a control is resized,
// for owners that lay out the control's children themselves.
class SizeWatch {
public:
    SizeWatch(Widget& watched, std::function<void(int width, int height)> handler);
    ~SizeWatch();
    SizeWatch(const SizeWatch&) = delete;
    SizeWatch& operator=(const SizeWatch&) = delete;

    struct Filter; // the toolkit's side; inside platform/ui only

private:
    std::unique_ptr<Filter> m_filter;
};

} // namespace platform::ui
