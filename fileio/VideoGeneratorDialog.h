#pragma once

#include "platform/ui/dialogs/TemplateDialog.h"
#include "scene/nodes/tree/ProgressClient.h"

#include <string>
#include <vector>

class RenderViewSizeSource;

// The "AVI Tools" dialog: builds a movie from the bitmaps of folders
// ("Creation") and splits a movie into numbered bitmaps ("Decombination").
// The work runs inside the click handlers, on the GUI thread; the dialog is
// the progress client of the exporter and importer and its bar follows them.
class VideoGeneratorDialog : public ProgressClient {
public:
    // The controls.
    static constexpr int kFrameRateEditId = 1160;
    static constexpr int kCreationFileEditId = 1012;
    static constexpr int kCreationPathEditId = 1011;
    static constexpr int kBrowseCreationPathId = 1089;
    static constexpr int kImageListId = 1075;
    static constexpr int kImportFolderId = 1090;
    static constexpr int kDeleteImagesId = 1176;
    static constexpr int kClearImagesId = 1177;
    static constexpr int kCreateId = 1146;
    static constexpr int kSplitFileEditId = 1013;
    static constexpr int kBrowseSplitFileId = 1091;
    static constexpr int kSplitPathEditId = 1014;
    static constexpr int kBrowseSplitPathId = 1092;
    static constexpr int kSplitId = 1147;
    static constexpr int kProgressBarId = 361;
    static constexpr int kCloseId = 8;

    // The image list's columns.
    static constexpr int kFileColumn = 0;
    static constexpr int kPathColumn = 1;
    // Each column takes this share of the list's width.
    static constexpr double kColumnWidthShare = 0.45;

    static constexpr const char* kDefaultFrameRate = "25";
    static constexpr const char* kChoosePathTitle = "Choose Path";
    static constexpr const char* kImportFolderTitle = "Choose Folder to import:";
    static constexpr const char* kSplitFileTitle = "Select file to split";
    static constexpr const char* kSplitFileFilter = "Movie (*.avi)|*.avi|All Files (*.*)|*.*||";
    static constexpr const char* kImageExtension = ".bmp";
    static constexpr const char* kNoSplitFileMessage = "Please select a file to split.";
    // A movie needs a rate of at least one frame a second.
    static constexpr int kMinimumFrameRate = 1;
    static constexpr const char* kFrameRateTooLowMessage = "Please enter a frame rate of at least 1.";
    // The rate box's label, as shown and as a refusal names it.
    static constexpr const char* kFrameRateBox = "Frame Rate";
    // What a finished tool says, over its bar: "The movie <file> was
    // made from <n> images." and "The movie <file> was split into <n>
    // images in <folder>."
    static constexpr const char* kMovieStart = "The movie ";
    static constexpr const char* kMadeFrom = " was made from ";
    static constexpr const char* kSplitInto = " was split into ";
    static constexpr const char* kImagesIn = " images in ";
    static constexpr const char* kImagesEnd = " images.";

    explicit VideoGeneratorDialog(const RenderViewSizeSource& viewSize);
    ~VideoGeneratorDialog() override;
    VideoGeneratorDialog(const VideoGeneratorDialog&) = delete;
    VideoGeneratorDialog& operator=(const VideoGeneratorDialog&) = delete;

    // Runs the dialog modally; returns the id that ended it.
    int DoModal();

    // The handlers, as the dialog calls them.
    void OnInitDialog();
    void onBrowseCreationPath();
    void onImportFolder();
    void onDeleteImages();
    void onClearImages();
    void onCreate();
    void onBrowseSplitFile();
    void onBrowseSplitPath();
    void onSplit();
    void onClose();

    // Every image of the list, first to last: its folder, one separator,
    // its file name.
    std::vector<std::string> collectImagePaths() const;

    // The progress of a run: the bar's range and position; the rest is
    // not shown.
    void setText(const std::string& text) override;
    void step() override;
    void setRange(int minimum, int maximum) override;
    void setPosition(int position) override;
    void advance(int amount, const std::string& text) override;

    platform::ui::TemplateDialog& dialog() { return m_dialog; }
    const platform::ui::TemplateDialog& dialog() const { return m_dialog; }
    // The controls disabled while a tool runs, in their order.
    const std::vector<int>& controlsToDisable() const { return m_controlsToDisable; }

private:
    void enableControls(bool enabled);
    void showMessage(const std::string& text) const;
    // The bar at the images done (full when all were) and the text shown,
    // once a tool has finished.
    void showFinished(int done, const std::string& text);

    const RenderViewSizeSource& m_viewSize;
    platform::ui::TemplateDialog m_dialog;
    std::vector<int> m_controlsToDisable;
};
