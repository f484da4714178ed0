#include "platform/ui/tooltips/ToolTips.h"

#include "platform/ui/detail/WidgetImpl.h"

#include <QProxyStyle>

namespace platform::ui {

namespace {

// The delay is a style hint that the application reads from the widget under
// the pointer; the style is given to the window and each of its controls.
class ToolTipDelayStyle : public QProxyStyle {
public:
    explicit ToolTipDelayStyle(int delayMs) : m_delayMs(delayMs) {}
    int delayMs() const { return m_delayMs; }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == QStyle::SH_ToolTip_WakeUpDelay)
            return m_delayMs;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

private:
    int m_delayMs;
};

} // namespace

void ToolTips::setDelay(Widget& window, int delayMs)
{
    QWidget* w = window.impl().widget.data();
    if (!w)
        return;
    // The window owns its style; the controls share it.
    auto* style = new ToolTipDelayStyle(delayMs);
    style->setParent(w);
    w->setStyle(style);
    for (QWidget* child : w->findChildren<QWidget*>())
        child->setStyle(style);
}

int ToolTips::delay(const Widget& window)
{
    QWidget* w = window.impl().widget.data();
    if (!w)
        return kDefaultDelayMs;
    return w->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, w);
}

void ToolTips::setAlwaysShown(Widget& window, bool alwaysShown)
{
    if (QWidget* w = window.impl().widget.data())
        w->window()->setAttribute(Qt::WA_AlwaysShowToolTips, alwaysShown);
}

bool ToolTips::alwaysShown(const Widget& window)
{
    QWidget* w = window.impl().widget.data();
    return w && w->window()->testAttribute(Qt::WA_AlwaysShowToolTips);
}

} // namespace platform::ui
