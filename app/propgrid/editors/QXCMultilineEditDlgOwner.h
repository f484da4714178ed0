#pragma once

class QXCMultilineEditDlg;

// Hears that a multi-line text dialog finished (OK, Cancel or the focus
// going); the dialog's text holds the result. The owner destroys it.
class QXCMultilineEditDlgOwner {
public:
    virtual ~QXCMultilineEditDlgOwner() = default;
    virtual void onMultilineEditDone(QXCMultilineEditDlg& dialog) = 0;
};
