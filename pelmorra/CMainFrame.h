#pragma once

#include "pelmorra/CPelmorraDoc.h"
#include "pelmorra/CPelmorraView.h"
#include "pelmorra/CPreviewDialog.h"
#include "pelmorra/ViewHost.h"
#include "platform/ui/framework/RecentFileList.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The main window of the cartoon animator without its window: the single
// document's life (new, open, save, save as, the save-changes question, the
// recent files, a file named on the command line), the bars' number fields
// and toggles, the status bar's frame counter, the small dialogs and the
// command routing to the view. The window shows what it says and forwards
// its events; modal questions go through platform::ui's dialog hooks.
class CMainFrame : public ViewHost {
public:
    static constexpr const char* kAppName = "pelmorra";
    static constexpr const char* kProfileKey = "Software\\Local AppWizard-Generated Applications\\pelmorra";
    // The same key as the registry key and profile name it is made of.
    static constexpr const char* kRegistryKey = "Local AppWizard-Generated Applications";
    static constexpr const char* kProfileName = "pelmorra";
    static constexpr const char* kFileFilter = "pelmorra File (*.pmr)|*.pmr|All Files (*.*)|*.*||";
    static constexpr size_t kRecentFiles = 4;
    // Told after the file name when an export would write over the open
    // document's own file.
    static constexpr const char* kExportOverDocument = " is the open document. Choose another name for the export.";
    static constexpr int kPreviewFieldMax = 255;

    // The dialogs the window shows; each answers nothing (Cancel) when unset.
    struct Dialogs {
        // New: the size, preset 160 x 120; false for Cancel.
        std::function<bool(int& width, int& height)> newDocument;
        // Zoom Image (1 to 10) and Time Interval (1 to 65535), preset.
        std::function<std::optional<int>(int zoom)> zoom;
        std::function<std::optional<int>(int delay)> timeInterval;
        std::function<void(CPreviewDialog& preview)> preview;
        std::function<void()> about;
        // The window closes itself (Exit, after the save-changes question).
        std::function<void()> exit;
    };

    // The number fields of the bars as they stand.
    struct Fields {
        int delay = 0;
        int zoom = 0;
        int leftWidth = 0;
        int rightWidth = 0;
        int previewFirst = 1;
        int previewLast = 1;
        int previewLimit = kPreviewFieldMax;
    };

    // `readme` is what Help > Contents opens.
    explicit CMainFrame(std::filesystem::path readme);

    // The program's start: the recent files, then the file named first on
    // the command line, or else a new document (the New dialog asks its
    // size). A file that cannot be opened is reported by name and a new
    // document follows. False only when no document could be made.
    bool InitInstance(const std::vector<std::string>& arguments);

    void SetDialogs(Dialogs dialogs) { m_dialogs = std::move(dialogs); }
    // Called after anything the window shows may have changed.
    void SetOnChange(std::function<void()> onChange) { m_onChange = std::move(onChange); }

    CPelmorraDoc& GetDocument() { return m_doc; }
    CPelmorraView& GetView() { return *m_view; }
    const CPelmorraView& GetView() const { return *m_view; }

    // --- commands -------------------------------------------------------------
    bool OnCommand(int id);
    bool IsCommandEnabled(int id) const;
    bool IsCommandChecked(int id) const;

    // --- the bars' fields -------------------------------------------------------
    const Fields& GetFields() const { return m_fields; }
    // A field's new value; values outside the field's range are ignored.
    void OnFieldChange(int field, int value);
    bool IsBarVisible(int toggle) const;
    // What the window found when it put the bars back where they were.
    void SetBarVisible(int toggle, bool visible);

    // --- document life ----------------------------------------------------------
    bool OnFileNew();
    bool OpenDocumentFile(const std::filesystem::path& path);
    bool OnFileSave();
    bool OnFileSaveAs();
    // Files dropped on the window open one after another, as Open would
    // open them (each after the save-changes question); the last one that
    // opens stays open.
    void OnDropFiles(const std::vector<std::filesystem::path>& files);
    // The save-changes question for a modified document: true when the
    // document may be dropped (saved, or the user said No).
    bool SaveModified();
    // The window asks before it closes.
    bool OnClose() { return SaveModified(); }

    const std::filesystem::path& GetPathName() const { return m_path; }
    // "name.pmr - pelmorra", or "Untitled - pelmorra".
    std::string GetWindowTitle() const;
    // The status bar's frame counter, "current/count".
    std::string GetFrameCounter() const;
    const platform::ui::RecentFileList& GetRecentFiles() const { return m_recent; }

    // --- ViewHost ---------------------------------------------------------------
    void SetDelayField(int delay) override;
    void SetZoomField(int zoom) override;
    void SetWidthFields(int left, int right) override;
    void ResetPreviewRange() override;
    void SetPreviewLimit(int frameCount) override;
    bool Confirm(const std::string& text, const std::string& caption) override;
    void ShowMessage(const std::string& text) override;
    // The help file Help > Contents and the About box open.
    const std::filesystem::path& Readme() const { return m_readme; }
    std::optional<std::filesystem::path> AskOpenFile(const std::string& defaultExtension,
                                                     const std::string& filter) override;

private:
    std::string documentTitle() const;
    // The save dialog, which asks before it lets an existing file be chosen;
    // it starts in the document's folder.
    std::optional<std::filesystem::path> askSaveFile(const std::string& extension, const std::string& filter,
                                                     const std::string& fileName);
    // What an export suggests: the document's name with the export's own
    // extension; empty for an untitled document.
    std::string exportFileName(const std::string& extension) const;
    void afterDocumentChange();
    void changed();
    void preview(bool toFrame);
    void exportAnimation(bool gif);
    void openRecent(size_t index);

    CPelmorraDoc m_doc;
    std::unique_ptr<CPelmorraView> m_view;
    std::filesystem::path m_readme;
    std::filesystem::path m_path;
    platform::ui::RecentFileList m_recent;
    Fields m_fields;
    bool m_toolbarVisible = true;
    bool m_artBarVisible = true;
    bool m_statusBarVisible = true;
    Dialogs m_dialogs;
    std::function<void()> m_onChange;
};
