#pragma once

#include "platform/ui/editing/DateTimePicker.h"

class JOZPropertyItem;

// The date or time-of-day field laid over a "datetime" row. The value is
// written when the focus leaves, and only when the field's date-time or
// status differs from the stored one; the grid hears of it by a posted
// "WM_PROPERTY_CHANGED". Enter and Escape give the focus back to the grid.
class JOZPropInPlaceDateTime : public platform::ui::DateTimePicker {
public:
    JOZPropInPlaceDateTime(platform::ui::Widget& parent, unsigned controlId, Mode mode);
    ~JOZPropInPlaceDateTime() override;

    void setItem(JOZPropertyItem* item) { m_item = item; }
    JOZPropertyItem* getItem() const { return m_item; }
    void onKillFocus();

    // Whether the date-time read from the field leaves the stored one as
    // it is: the same status, and both valid and equal, or both null.
    static bool unchanged(const platform::ui::OleDateTime& read, const platform::ui::OleDateTime& stored);

private:
    JOZPropertyItem* m_item = nullptr;
};
