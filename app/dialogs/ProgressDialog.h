#pragma once

// The folder app/dialogs holds the dialogs of no larger family: the "AVI
// Tools" window (`AVIToolsDialog`) that shows the movie tools' controller
// (`fileio`'s `VideoGeneratorDialog`) to a person; the folder browser
// (`FolderDialog`) and the property editor's folder question over it
// (`FolderDialogQuestion`), the progress window of file operations
// (`ProgressDialog`, a `ProgressClient`), the "Range" and "Load Pose" dialogs
// (`RangeDialog`, `LoadPoseDialog`), the timeline's range question over the
// "Range" dialog (`RangeDialogKeyRangeQuestion`) and the "Undo history" tool
// window (`UndoHistoryDialog`); the families have folders of their own:
// `character/`, `interchange/` (export and import options), `display/` and
// `batch/`.

#include "platform/ui/Image.h"
#include "platform/ui/dialogs/TemplateDialog.h"
#include "scene/nodes/tree/ProgressClient.h"

#include <string>

// The modeless progress window of long file operations (saving, import,
// export): the progress client handed to the file formats. The caller makes
// the window, sets its caption and first message, shows it, passes it to the
// operation and destroys it when the operation ends.
class ProgressDialog : public ProgressClient {
public:
    static constexpr int kTemplateId = 362;
    static constexpr int kProgressBarId = 361;
    static constexpr int kMessageId = 363;

    // A long operation that can stop between its steps offers a Cancel
    // button below the bar.
    static constexpr const char* kCancelText = "Cancel";
    enum class CancelButton { Hidden, Shown };

    explicit ProgressDialog(CancelButton cancel = CancelButton::Hidden);

    // Makes and initialises the window; false when it was made already.
    bool create();
    void setCaption(const std::string& caption);
    void show();
    void hide();

    // The progress client: setText shows the message line, setRange takes
    // each end as a 16-bit unsigned word (the bar's widest range), and
    // every position set is drawn at once, so the window follows an
    // operation that keeps the GUI thread busy.
    void step() override;
    void setPosition(int position) override;
    void setRange(int minimum, int maximum) override;
    void setText(const std::string& text) override;
    void advance(int amount, const std::string& text) override;

    // Cancel (or Escape) was pressed; the operation stops at its next step.
    bool cancelRequested() const { return m_cancelRequested; }

    platform::ui::TemplateDialog& dialog() { return m_dialog; }
    // The window as it would be shown now.
    platform::ui::Image render();

private:
    void OnInitDialog();
    void offsetPosition(int amount);

    platform::ui::TemplateDialog m_dialog;
    bool m_cancelRequested = false;
};
