/*
 * Binds the dialog's controls to handlers that read their input straight from those controls: the
 * list rows and the edit boxes hold the state, and no copy of it is kept. Creating goes from the
 * list through collectImagePaths to VideoExporter; splitting goes from the file box through
 * VideoImporter's open and then its split. Both tools are given this dialog as their
 * ProgressClient, so setRange and setPosition are entered while a click handler is still running.
 * For that time a run scope disables the controls named in m_controlsToDisable, which OnInitDialog
 * must have filled before.
 */
#include "fileio/VideoGeneratorDialog.h"

#include "base/expr/properties/TypedNumber.h"
#include "fileio/AVIException.h"
#include "fileio/ExportFailureReport.h"
#include "fileio/RenderViewSizeSource.h"
#include "fileio/VideoExporter.h"
#include "fileio/VideoGeneratorDialogTemplate.h"
#include "fileio/VideoImporter.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/dialogs/FolderBrowser.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <system_error>
#include <utility>

namespace {

bool endsWithFolderSeparator(const std::string& path)
{
    // The test for empty comes first because back() on an empty string is undefined.
    return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

// The folder with one "/" after it; a "\" it ends with becomes that "/".
std::string withFolderSeparator(std::string folder)
{
    // One separator at most is taken off, so "shots\" and "shots" both end as "shots/".
    if (endsWithFolderSeparator(folder))
        folder.pop_back();
    return folder + '/';
}

std::string withoutFolderSeparator(std::string folder)
{
    // A path of one character is left alone: "/" would otherwise become empty and no longer name
    // the root.
    if (folder.size() > 1 && endsWithFolderSeparator(folder))
        folder.pop_back();
    return folder;
}

bool hasImageExtension(const std::filesystem::path& file)
{
    std::string extension = file.extension().string();
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char outside ASCII can have. Lowering the case lets "A.BMP" match ".bmp".
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == VideoGeneratorDialog::kImageExtension;
}

// The names of the folder's images, sorted; none when it cannot be read.
std::vector<std::string> imageFileNames(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    // The error_code forms of the constructor and of increment report a failure instead of
    // throwing. If reading fails midway, the loop stops and the names found so far are still
    // returned.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        // A separate code for the type check: an entry whose type cannot be read is skipped, while
        // sharing the loop's code would end the whole listing.
        std::error_code typeError;
        if (it->is_regular_file(typeError) && hasImageExtension(it->path()))
            names.push_back(it->path().filename().string());
    }
    // Directory order is unspecified, hence the sort. It compares characters, not numbers:
    // "10.bmp" comes before "9.bmp", but "0009.bmp" before "0010.bmp", so numbered images need
    // leading zeros to stay in sequence.
    std::sort(names.begin(), names.end());
    return names;
}

// The progress bar's range travels as two 16-bit words.
int asSixteenBitValue(int value)
{
    // Only the low 16 bits are kept: 1000 stays 1000, while 70000 gives 70000 - 65536 = 4464.
    return static_cast<int>(static_cast<std::uint16_t>(value));
}

} // namespace

// The view size source is held by reference and must outlive the dialog. The handlers capture
// this, so the object has to stay where it was built; the deleted copy operations see to that.
VideoGeneratorDialog::VideoGeneratorDialog(const RenderViewSizeSource& viewSize)
    : m_viewSize(viewSize), m_dialog(videoGeneratorDialogTemplate())
{
    m_dialog.onInit([this] { OnInitDialog(); });
    m_dialog.onClick(kBrowseCreationPathId, [this] { onBrowseCreationPath(); });
    m_dialog.onClick(kImportFolderId, [this] { onImportFolder(); });
    m_dialog.onClick(kDeleteImagesId, [this] { onDeleteImages(); });
    m_dialog.onClick(kClearImagesId, [this] { onClearImages(); });
    m_dialog.onClick(kCreateId, [this] { onCreate(); });
    m_dialog.onClick(kBrowseSplitFileId, [this] { onBrowseSplitFile(); });
    m_dialog.onClick(kBrowseSplitPathId, [this] { onBrowseSplitPath(); });
    m_dialog.onClick(kSplitId, [this] { onSplit(); });
    m_dialog.onClick(kCloseId, [this] { onClose(); });
}

VideoGeneratorDialog::~VideoGeneratorDialog() = default;

int VideoGeneratorDialog::DoModal()
{
    return m_dialog.run();
}

void VideoGeneratorDialog::OnInitDialog()
{
    // Two columns of 0.45 fill nine tenths of the list: at a width of 200 each gets 90 and 20 are
    // left over.
    const int columnWidth = static_cast<int>(m_dialog.clientWidth(kImageListId) * kColumnWidthShare);
    m_dialog.setColumns(kImageListId, {{"File", columnWidth}, {"Path", columnWidth}});
    m_dialog.setText(kFrameRateEditId, kDefaultFrameRate);
    // Every control with an id of its own is here except the progress bar. One added to the
    // template has to be added here too, or it stays usable during a run.
    m_controlsToDisable = {kFrameRateEditId,   kCreationPathEditId, kCreationFileEditId,   kClearImagesId,
                           kCloseId,           kDeleteImagesId,     kSplitFileEditId,      kSplitPathEditId,
                           kImageListId,       kBrowseCreationPathId, kImportFolderId,     kBrowseSplitFileId,
                           kBrowseSplitPathId, kSplitId,            kCreateId};
}

void VideoGeneratorDialog::onBrowseCreationPath()
{
    const std::optional<std::filesystem::path> chosen =
        platform::ui::browseForFolder({kChoosePathTitle, m_dialog.text(kCreationPathEditId)});
    if (chosen)
        m_dialog.setText(kCreationPathEditId, chosen->string());
}

void VideoGeneratorDialog::onImportFolder()
{
    const std::vector<int> selected = m_dialog.selectedRows(kImageListId);
    std::string start;
    // The folder browser opens at the folder of the first selected row; with nothing selected the
    // start path stays empty.
    if (!selected.empty())
        start = m_dialog.rows(kImageListId)[static_cast<std::size_t>(selected.front())][kPathColumn];
    const std::optional<std::filesystem::path> chosen = platform::ui::browseForFolder({kImportFolderTitle, start});
    if (!chosen)
        return;
    const std::string folder = withoutFolderSeparator(chosen->string());
    // Each import goes above the images already listed, in name order.
    int row = 0;
    // The row has to count up: inserting each name at row 0 would list the folder backwards.
    // Nothing looks for duplicates, so a folder imported twice is listed twice.
    for (const std::string& name : imageFileNames(folder))
        m_dialog.insertRow(kImageListId, row++, {name, folder});
}

void VideoGeneratorDialog::onDeleteImages()
{
    // The selection is asked for again after each deletion because row numbers shift: with rows 1
    // and 2 selected, deleting row 1 turns the old row 2 into row 1, and a list of numbers taken
    // once would then miss it.
    for (std::vector<int> selected = m_dialog.selectedRows(kImageListId); !selected.empty();
         selected = m_dialog.selectedRows(kImageListId))
        m_dialog.deleteRow(kImageListId, selected.front());
}

void VideoGeneratorDialog::onClearImages()
{
    m_dialog.deleteAllRows(kImageListId);
}

std::vector<std::string> VideoGeneratorDialog::collectImagePaths() const
{
    std::vector<std::string> paths;
    for (const std::vector<std::string>& row : m_dialog.rows(kImageListId))
        paths.push_back(withFolderSeparator(row[kPathColumn]) + row[kFileColumn]);
    return paths;
}

namespace {

// The controls stay disabled while a tool runs; whatever way the run ends,
// they come back and the bar returns to 0.
class VideoGeneratorRunScope {
public:
    VideoGeneratorRunScope(VideoGeneratorDialog& dialog, std::function<void(bool)> enable)
        : m_dialog(dialog), m_enable(std::move(enable))
    {
        m_enable(false);
    }
    // Being a destructor, this also runs when an exception leaves the block that holds the scope.
    ~VideoGeneratorRunScope()
    {
        m_enable(true);
        m_dialog.dialog().setPosition(VideoGeneratorDialog::kProgressBarId, 0);
    }
    // A copy would enable the controls as soon as it was destroyed, with the tool still at work.
    VideoGeneratorRunScope(const VideoGeneratorRunScope&) = delete;
    VideoGeneratorRunScope& operator=(const VideoGeneratorRunScope&) = delete;

private:
    VideoGeneratorDialog& m_dialog;
    std::function<void(bool)> m_enable;
};

} // namespace

void VideoGeneratorDialog::onCreate()
{
    const std::vector<std::string> paths = collectImagePaths();
    // An empty list ends the click without a message, before the rate is even looked at.
    if (paths.empty())
        return;
    // A movie without a valid rate cannot be played; nothing is opened then.
    // The box takes digits only: a rate below 1, or none, is told in the
    // dialog's own words, one past an int ("99999999999" once made a movie
    // at 2147483647 frames a second) by naming the box and the text.
    using Properties::TypedNumber;
    const std::string rateText = m_dialog.text(kFrameRateEditId);
    // This first reading spans all of int only to tell a low number from an unreadable one. "0"
    // has a value below 1 and gets the dialog's own message; "99999999999" has no value here,
    // passes this test and is refused by the second reading, whose words are then shown; "25"
    // passes both.
    const TypedNumber::Reading anyWhole = TypedNumber::read(
        TypedNumber::Type::Whole, {static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)}, kFrameRateBox, rateText);
    if (rateText.empty() || (anyWhole.value && *anyWhole.value < kMinimumFrameRate)) {
        showMessage(kFrameRateTooLowMessage);
        return;
    }
    const TypedNumber::Reading typed = TypedNumber::read(
        TypedNumber::Type::Whole, {static_cast<double>(kMinimumFrameRate), static_cast<double>(INT_MAX)},
        kFrameRateBox, rateText);
    if (!typed.value) {
        showMessage(typed.refusal + ".");
        return;
    }
    // The cast loses nothing: the accepted range is 1 to INT_MAX, and a double holds each whole
    // number in it exactly.
    const int rate = static_cast<int>(*typed.value);
    const std::string output = withFolderSeparator(m_dialog.text(kCreationPathEditId)) + m_dialog.text(kCreationFileEditId);
    const RenderViewSizeSource::Size size = m_viewSize.getRenderViewSize();
    VideoExporter exporter(this);
    exporter.setFileName(output);
    // Declared outside the try, so the controls are still disabled when the catch block raises its
    // report, and come back when the handler returns.
    VideoGeneratorRunScope run(*this, [this](bool enabled) { enableControls(enabled); });
    try {
        const int made = exporter.createFromImages(paths, m_dialog.window(), rate, size.width, size.height);
        showFinished(made, kMovieStart + output + kMadeFrom + std::to_string(made) + kImagesEnd);
    } catch (const AVIException& error) {
        // A movie or a picture that could not be written is told as every
        // export's is.
        ExportFailureReport::show(m_dialog.title(), error);
    }
}

void VideoGeneratorDialog::onBrowseSplitFile()
{
    platform::ui::FileRequest request;
    request.title = kSplitFileTitle;
    request.filter = kSplitFileFilter;
    const std::optional<platform::ui::FileChoice> chosen = platform::ui::fileDialog(request);
    if (chosen)
        m_dialog.setText(kSplitFileEditId, chosen->file.string());
}

void VideoGeneratorDialog::onBrowseSplitPath()
{
    // It starts where the creation folder points, as it always did.
    const std::optional<std::filesystem::path> chosen =
        platform::ui::browseForFolder({kChoosePathTitle, m_dialog.text(kCreationPathEditId)});
    if (chosen)
        m_dialog.setText(kSplitPathEditId, chosen->string());
}

void VideoGeneratorDialog::onSplit()
{
    const std::string file = m_dialog.text(kSplitFileEditId);
    if (file.empty()) {
        showMessage(kNoSplitFileMessage);
        return;
    }
    VideoImporter importer(this);
    importer.setFileName(file);
    try {
        // Opening comes before the run scope, so a movie that cannot be opened is reported without
        // the controls ever being disabled.
        importer.open();
        const std::string folder = withFolderSeparator(m_dialog.text(kSplitPathEditId));
        // Declared inside the try, unlike in onCreate: when split throws, the scope is gone before
        // the catch block, so the controls are enabled again by the time the report is raised.
        VideoGeneratorRunScope run(*this, [this](bool enabled) { enableControls(enabled); });
        // The count can be short of the movie's frames: if the fourth image cannot be saved, split
        // answers 3 after its own message box, and the text below names 3 images.
        const int written = importer.split(folder);
        showFinished(written, kMovieStart + file + kSplitInto + std::to_string(written) + kImagesIn + folder + ".");
    } catch (const AVIException& error) {
        // A movie or a picture that could not be written is told as every
        // export's is.
        ExportFailureReport::show(m_dialog.title(), error);
    }
}

void VideoGeneratorDialog::onClose()
{
    m_dialog.end(platform::ui::kDialogIdCancel);
}

void VideoGeneratorDialog::setText(const std::string&) {}

void VideoGeneratorDialog::step() {}

void VideoGeneratorDialog::setRange(int minimum, int maximum)
{
    m_dialog.setRange(kProgressBarId, asSixteenBitValue(minimum), asSixteenBitValue(maximum));
}

void VideoGeneratorDialog::setPosition(int position)
{
    m_dialog.setPosition(kProgressBarId, position);
    // The tools run on the GUI thread: the bar is drawn now, or a person
    // would see it only once the work is over and the bar back at 0.
    m_dialog.repaintNow();
}

void VideoGeneratorDialog::showFinished(int done, const std::string& text)
{
    // The importer last reports the index of its final frame, so for 10 frames the bar stands at 9
    // until this sets it to 10. It is drawn before the message comes up.
    m_dialog.setPosition(kProgressBarId, done);
    m_dialog.repaintNow();
    showMessage(text);
}

void VideoGeneratorDialog::advance(int, const std::string&) {}

void VideoGeneratorDialog::enableControls(bool enabled)
{
    for (int id : m_controlsToDisable)
        m_dialog.setEnabled(id, enabled);
}

void VideoGeneratorDialog::showMessage(const std::string& text) const
{
    platform::ui::MessageRequest box;
    box.text = text;
    platform::ui::messageBox(box);
}
