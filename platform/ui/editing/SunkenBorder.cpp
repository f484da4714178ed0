/*
 * Finds and takes off the border of a control by asking its toolkit type, since each kind keeps
 * its frame setting in its own way. Removal first runs the same test as the query, so the two
 * agree on what counts as a border.
 */
#include "platform/ui/editing/SunkenBorder.h"

#include "platform/ui/detail/WidgetImpl.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>

namespace platform::ui {

bool SunkenBorder::has(const Widget& control)
{
    const QWidget* w = control.impl().widget.data();
    if (const auto* combo = qobject_cast<const QComboBox*>(w))
        return combo->hasFrame();
    if (const auto* line = qobject_cast<const QLineEdit*>(w))
        return line->hasFrame();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(w))
        return spin->hasFrame();
    // A plain frame needs both a shape and a sunken shadow; a raised or flat one does not count
    // and is left alone by remove().
    if (const auto* frame = qobject_cast<const QFrame*>(w))
        return frame->frameShape() != QFrame::NoFrame && frame->frameShadow() == QFrame::Sunken;
    return false;
}

bool SunkenBorder::remove(Widget& control)
{
    // This also covers a missing control, for which has() is false, so the pointer below is not
    // null. A second call returns false.
    if (!has(control))
        return false;
    QWidget* w = control.impl().widget.data();
    if (auto* combo = qobject_cast<QComboBox*>(w))
        combo->setFrame(false);
    else if (auto* line = qobject_cast<QLineEdit*>(w))
        line->setFrame(false);
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w))
        spin->setFrame(false);
    else if (auto* frame = qobject_cast<QFrame*>(w))
        frame->setFrameShape(QFrame::NoFrame);
    // The frame worked out again: the content's rectangle and the size the
    // control asks its parent for both change with the border.
    w->updateGeometry();
    w->update();
    return true;
}

} // namespace platform::ui
