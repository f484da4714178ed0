#pragma once

#include "tarnock/AnimationExport.h"
#include "tarnock/AnimationSizeHost.h"
#include "tarnock/TarnockFileError.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/Image.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// What the main windows of both builds share, without any window system:
// the links to the other windows both have, their message boxes, the
// timeline's thumbnails and bevel, the Save Animation dialog and the
// window's side of the exports. `FormLinks` is the build's own set of
// links to windows and parts of the program that are not the main window;
// each part is optional and holds at least ShowOptions, ShowAbout, Close,
// ShowGifOptions and Progress.
template <class FormLinks>
class MainFormBase : public AnimationSizeHost, public GifExportHost {
public:
    using Links = FormLinks;

    // Where thumbnails, frames and the bevel lie inside the timeline.
    struct Rect {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        bool operator==(const Rect&) const = default;
    };

    static constexpr const char* kAppTitle = "Tarnock";
    static constexpr const char* kSaveFilter = "Tarnock File (*.tnk)|*.tnk|Gif (*.gif)|*.gif|Bitmap (*.bmp)|*.bmp";
    static constexpr const char* kAskReplace = "A file with that name already exists. Would you like to replace it?";
    static constexpr int kThumbnailGap = 3;

    // The overwrite question about `file`, naming it.
    static std::string AskReplaceFile(const std::filesystem::path& file)
    {
        return file.filename().string() + "\n" + kAskReplace;
    }

    Links& links() { return m_links; }

    void Options1Click()
    {
        if (m_links.ShowOptions)
            m_links.ShowOptions();
    }
    void About1Click()
    {
        if (m_links.ShowAbout)
            m_links.ShowAbout();
    }
    void Exit1Click()
    {
        if (m_links.Close)
            m_links.Close();
    }

    // ---- the timeline
    const std::vector<platform::ui::Image>& FrameImages() const { return m_frameImages; }
    // Changes whenever a thumbnail picture or the thumbnail count changes.
    int TimelineRevision() const { return m_timelineRevision; }
    virtual Rect ThumbnailRect(int frame) const = 0;
    int EditedFrame() const { return m_edited; }
    bool BevelVisible() const { return m_edited >= 0; }
    Rect BevelRect() const
    {
        const Rect r = ThumbnailRect(std::max(m_edited, 0));
        return {r.left - 2, r.top - 2, r.width + 5, r.height + 4};
    }
    // Asks the window to scroll the timeline to its end; cleared when read.
    bool TakeScrollTimelineToEnd() { return std::exchange(m_scrollToEnd, false); }

    // ---- the exports
    const std::string& GifFileName() const override { return m_gifFileName; }
    void ClearGifFileName() override { m_gifFileName.clear(); }
    const ExportProgress& ExportProgressForm() const override { return m_links.Progress; }
    // Writes every stored frame as a 24-bit BMP named `name` + the frame
    // number (zero-padded to the digits of the last number) + ".bmp",
    // replacing files of those names. Stops at the first file that cannot be
    // written, shows why and returns false.
    bool SaveAnimationAsBitmaps(const std::string& name)
    {
        try {
            WriteBitmapSeries(*this, name, m_links.Progress);
        } catch (const TarnockFileError& e) {
            ShowError(e.what());
            return false;
        }
        return true;
    }

protected:
    bool AskYes(const std::string& text) const
    {
        return platform::ui::messageBox({kAppTitle, text, platform::ui::MessageIcon::Warning,
                                         platform::ui::MessageButtons::YesNo}) == platform::ui::MessageAnswer::Yes;
    }
    // The one question every save asks before it writes over a file: true
    // when `file`, the file the save will write, does not exist or the user
    // answers Yes to replacing it.
    bool MayReplace(const std::filesystem::path& file) const
    {
        std::error_code error;
        return !std::filesystem::exists(file, error) || AskYes(AskReplaceFile(file));
    }
    void ShowError(const std::string& text) const
    {
        platform::ui::messageBox({kAppTitle, text, platform::ui::MessageIcon::Error, platform::ui::MessageButtons::Ok});
    }
    // An open dialog with nothing but the filter, as the background
    // pictures are chosen.
    static std::optional<platform::ui::FileChoice> ChooseFileToOpen(const char* filter)
    {
        platform::ui::FileRequest request;
        request.filter = filter;
        return platform::ui::fileDialog(request);
    }
    // The Save Animation dialog: filter 1 is a project file, 2 a GIF and 3
    // numbered bitmaps. The extension typed with the name, when it is one of
    // these, picks the kind over the filter in force; the choice's filter
    // index is then that kind's.
    static std::optional<platform::ui::FileChoice> ChooseSaveFile()
    {
        platform::ui::FileRequest request;
        request.save = true;
        request.filter = kSaveFilter;
        request.defaultExtension = "tnk";
        std::optional<platform::ui::FileChoice> choice = platform::ui::fileDialog(request);
        if (choice)
            choice->filterIndex = SaveKindOf(*choice);
        return choice;
    }
    static int SaveKindOf(const platform::ui::FileChoice& choice)
    {
        std::string typed = choice.file.extension().string();
        if (typed.empty())
            return choice.filterIndex;
        typed.erase(0, 1);
        std::transform(typed.begin(), typed.end(), typed.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        for (int kind = 1; !platform::ui::filterPattern(kSaveFilter, kind).empty(); ++kind)
            if (platform::ui::filterExtension(kSaveFilter, kind) == typed)
                return kind;
        return choice.filterIndex;
    }
    // Keeps `base` as the GIF's name and opens the GIF options form; false
    // when the build has none.
    bool OpenGifOptions(const std::string& base)
    {
        m_gifFileName = base;
        if (!m_links.ShowGifOptions)
            return false;
        m_links.ShowGifOptions(base);
        return true;
    }

    Links m_links;
    int m_edited = -1;
    std::vector<platform::ui::Image> m_frameImages;
    int m_timelineRevision = 0;
    bool m_scrollToEnd = false;
    std::string m_gifFileName;
};
