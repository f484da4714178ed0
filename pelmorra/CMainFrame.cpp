#include "pelmorra/CMainFrame.h"

#include "pelmorra/PelmorraCommands.h"

#include "platform/os/TickCount.h"
#include "platform/ui/dialogs/Dialogs.h"

#include <algorithm>
#include <exception>
#include <system_error>

namespace Cmd = PelmorraCommand;
namespace ui = platform::ui;

CMainFrame::CMainFrame(std::filesystem::path readme)
    : m_readme(std::move(readme)), m_recent(kProfileKey, kRecentFiles)
{
    m_doc.OnNewDocument();
    m_view = std::make_unique<CPelmorraView>(m_doc, *this);
}

bool CMainFrame::InitInstance(const std::vector<std::string>& arguments)
{
    m_recent.ReadList();
    m_doc.SetNewSizePrompt([this](int& width, int& height) {
        // Cancel keeps the preset size.
        int w = width, h = height;
        if (m_dialogs.newDocument && m_dialogs.newDocument(w, h)) {
            width = w;
            height = h;
        }
    });
    // A file that cannot be opened has been reported by name; the program
    // carries on with a new document rather than ending under the message.
    if (!arguments.empty() && !arguments.front().empty() && OpenDocumentFile(arguments.front()))
        return true;
    return OnFileNew(); // asks for the size like every new document
}

// --- commands ------------------------------------------------------------------

bool CMainFrame::OnCommand(int id)
{
    if (id >= Cmd::kRecentFile1 && id < Cmd::kRecentFile1 + static_cast<int>(kRecentFiles)) {
        openRecent(static_cast<size_t>(id - Cmd::kRecentFile1));
        return true;
    }
    switch (id) {
    case Cmd::kFileNew:
        OnFileNew();
        return true;
    case Cmd::kFileOpen:
        if (const auto path = AskOpenFile("pmr", kFileFilter))
            OpenDocumentFile(*path);
        return true;
    case Cmd::kFileSave:
        OnFileSave();
        return true;
    case Cmd::kFileSaveAs:
        OnFileSaveAs();
        return true;
    case Cmd::kExportGif:
    case Cmd::kExportBmp:
        exportAnimation(id == Cmd::kExportGif);
        return true;
    case Cmd::kAppExit:
        if (m_dialogs.exit)
            m_dialogs.exit();
        return true;
    case Cmd::kViewToolbar:
        m_toolbarVisible = !m_toolbarVisible;
        changed();
        return true;
    case Cmd::kViewArtBar:
        m_artBarVisible = !m_artBarVisible;
        changed();
        return true;
    case Cmd::kViewStatusBar:
        m_statusBarVisible = !m_statusBarVisible;
        changed();
        return true;
    case Cmd::kZoomDialog:
        if (m_dialogs.zoom)
            if (const auto zoom = m_dialogs.zoom(m_view->GetZoom())) {
                // The bar's zoom field keeps its value, as it always has.
                m_view->SetZoom(*zoom);
                changed();
            }
        return true;
    case Cmd::kTimeInterval:
        if (m_dialogs.timeInterval)
            if (const auto delay = m_dialogs.timeInterval(m_doc.GetDefaultDelay())) {
                m_doc.SetDefaultDelay(*delay);
                m_doc.SetModifiedFlag();
                changed();
            }
        return true;
    case Cmd::kPreview:
    case Cmd::kPreviewToFrame:
        preview(id == Cmd::kPreviewToFrame);
        return true;
    case Cmd::kAppAbout:
        if (m_dialogs.about)
            m_dialogs.about();
        return true;
    case Cmd::kHelpContents:
        if (!ui::openDocument(m_readme)) {
            // Without a desktop viewer the user can still read the file
            // itself: say where it is.
            std::error_code ec;
            const std::filesystem::path full = std::filesystem::absolute(m_readme, ec).lexically_normal();
            if (std::filesystem::is_regular_file(full, ec))
                ShowMessage("No viewer could open the help file. It is a text file you can read at " + full.string()
                            + ".");
            else
                ShowMessage("The help file " + full.string() + " is missing.");
        }
        return true;
    default:
        break;
    }
    const bool handled = m_view->OnCommand(id);
    if (handled)
        changed();
    return handled;
}

bool CMainFrame::IsCommandEnabled(int id) const
{
    if (id >= Cmd::kRecentFile1 && id < Cmd::kRecentFile1 + static_cast<int>(kRecentFiles))
        return static_cast<size_t>(id - Cmd::kRecentFile1) < m_recent.GetFiles().size();
    return m_view->IsCommandEnabled(id);
}

bool CMainFrame::IsCommandChecked(int id) const
{
    switch (id) {
    case Cmd::kViewToolbar:
    case Cmd::kViewArtBar:
    case Cmd::kViewStatusBar:
        return IsBarVisible(id);
    default:
        return m_view->IsCommandChecked(id);
    }
}

void CMainFrame::SetBarVisible(int toggle, bool visible)
{
    switch (toggle) {
    case Cmd::kViewToolbar:
        m_toolbarVisible = visible;
        break;
    case Cmd::kViewArtBar:
        m_artBarVisible = visible;
        break;
    case Cmd::kViewStatusBar:
        m_statusBarVisible = visible;
        break;
    default:
        return;
    }
    changed();
}

bool CMainFrame::IsBarVisible(int toggle) const
{
    switch (toggle) {
    case Cmd::kViewToolbar:
        return m_toolbarVisible;
    case Cmd::kViewArtBar:
        return m_artBarVisible;
    case Cmd::kViewStatusBar:
        return m_statusBarVisible;
    default:
        return false;
    }
}

// --- fields ----------------------------------------------------------------------

void CMainFrame::OnFieldChange(int field, int value)
{
    switch (field) {
    case Cmd::kDelayField:
        if (value < 0 || value > 32767)
            return;
        m_fields.delay = value;
        m_doc.SetFrameDelay(m_view->GetCurrentFrame(), value);
        break;
    case Cmd::kZoomField:
        if (value < 1 || value > 32)
            return;
        m_fields.zoom = value;
        m_view->SetZoom(value);
        break;
    case Cmd::kWidthField:
        if (value < 1 || value > 10)
            return;
        m_fields.leftWidth = value;
        m_view->SetButtonWidth(CPelmorraView::Button::Left, value);
        break;
    case Cmd::kWidth2Field:
        if (value < 1 || value > 64)
            return;
        m_fields.rightWidth = value;
        m_view->SetButtonWidth(CPelmorraView::Button::Right, value);
        break;
    case Cmd::kPreviewFirstField:
    case Cmd::kPreviewLastField:
        if (value < 1 || value > m_fields.previewLimit)
            return;
        (field == Cmd::kPreviewFirstField ? m_fields.previewFirst : m_fields.previewLast) = value;
        break;
    default:
        return;
    }
    changed();
}

void CMainFrame::SetDelayField(int delay)
{
    m_fields.delay = delay;
    changed();
}

void CMainFrame::SetZoomField(int zoom)
{
    m_fields.zoom = zoom;
    changed();
}

void CMainFrame::SetWidthFields(int left, int right)
{
    m_fields.leftWidth = left;
    m_fields.rightWidth = right;
    changed();
}

void CMainFrame::ResetPreviewRange()
{
    m_fields.previewFirst = m_fields.previewLast = 1;
    changed();
}

void CMainFrame::SetPreviewLimit(int frameCount)
{
    // Fields beyond the new last frame (after a delete or an undone insert)
    // come back to it, so the range always names frames that exist.
    m_fields.previewLimit = std::max(frameCount, 1);
    m_fields.previewFirst = std::min(m_fields.previewFirst, m_fields.previewLimit);
    m_fields.previewLast = std::min(m_fields.previewLast, m_fields.previewLimit);
    changed();
}

// --- document life -----------------------------------------------------------------

bool CMainFrame::SaveModified()
{
    if (!m_doc.IsModified())
        return true;
    switch (ui::messageBox({kAppName, "Save changes to " + documentTitle() + "?", ui::MessageIcon::Warning,
                            ui::MessageButtons::YesNoCancel})) {
    case ui::MessageAnswer::Yes:
        return OnFileSave();
    case ui::MessageAnswer::No:
        return true;
    default:
        return false;
    }
}

bool CMainFrame::OnFileNew()
{
    if (!SaveModified())
        return false;
    try {
        m_doc.OnNewDocument();
    } catch (const std::exception& e) {
        ShowMessage(e.what());
        return false;
    }
    m_path.clear();
    afterDocumentChange();
    return true;
}

bool CMainFrame::OpenDocumentFile(const std::filesystem::path& path)
{
    if (!SaveModified())
        return false;
    try {
        m_doc.OnOpenDocument(path);
    } catch (const std::exception& e) {
        // The document that was open stays as it was.
        ShowMessage(e.what());
        return false;
    }
    m_path = path;
    m_recent.Add(path);
    m_recent.WriteList();
    afterDocumentChange();
    return true;
}

void CMainFrame::OnDropFiles(const std::vector<std::filesystem::path>& files)
{
    for (const std::filesystem::path& file : files)
        OpenDocumentFile(file);
}

bool CMainFrame::OnFileSave()
{
    if (m_path.empty())
        return OnFileSaveAs();
    try {
        m_doc.OnSaveDocument(m_path);
    } catch (const std::exception& e) {
        ShowMessage(e.what());
        return false;
    }
    m_recent.Add(m_path);
    m_recent.WriteList();
    changed();
    return true;
}

bool CMainFrame::OnFileSaveAs()
{
    const auto path = askSaveFile("pmr", kFileFilter, m_path.filename().string());
    if (!path)
        return false;
    const std::filesystem::path previous = m_path;
    m_path = *path;
    if (!OnFileSave()) {
        m_path = previous;
        changed();
        return false;
    }
    return true;
}

void CMainFrame::openRecent(size_t index)
{
    if (index >= m_recent.GetFiles().size())
        return;
    const std::filesystem::path path = m_recent.GetFiles()[index];
    if (!OpenDocumentFile(path) && !std::filesystem::exists(path)) {
        // A file that is gone leaves the list.
        m_recent.Remove(index);
        m_recent.WriteList();
        changed();
    }
}

void CMainFrame::afterDocumentChange()
{
    m_view->OnInitialUpdate();
    changed();
}

std::string CMainFrame::documentTitle() const
{
    return m_path.empty() ? std::string("Untitled") : m_path.filename().string();
}

std::string CMainFrame::GetWindowTitle() const
{
    return documentTitle() + " - " + kAppName;
}

std::string CMainFrame::GetFrameCounter() const
{
    return std::to_string(m_view->GetCurrentFrame() + 1) + "/" + std::to_string(m_doc.GetFrameCount());
}

void CMainFrame::changed()
{
    if (m_onChange)
        m_onChange();
}

// --- preview and export ----------------------------------------------------------------

void CMainFrame::preview(bool toFrame)
{
    CPreviewDialog dialog = toFrame ? CPreviewDialog::ToFrame(m_doc, m_view->GetZoom(), m_fields.previewFirst,
                                                              m_fields.previewLast, platform::os::tickCount)
                                    : CPreviewDialog::Whole(m_doc, m_view->GetZoom(), platform::os::tickCount);
    if (m_dialogs.preview)
        m_dialogs.preview(dialog);
}

void CMainFrame::exportAnimation(bool gif)
{
    const char* extension = gif ? "gif" : "bmp";
    const auto path = askSaveFile(extension,
                                  gif ? "GIF Files (*.gif)|*.gif|All Files (*.*)|*.*||"
                                      : "BMP Files (*.bmp)|*.bmp|All Files (*.*)|*.*||",
                                  exportFileName(extension));
    if (!path)
        return;
    // The document stays unmodified after an export, so nothing would ask to
    // save it again once its file held the exported picture.
    std::error_code error;
    const size_t files = gif ? 1 : m_doc.GetFrameCount();
    for (size_t k = 0; k < files; ++k) {
        const std::filesystem::path target = gif ? *path : CPelmorraDoc::NumberedBmpPath(*path, k);
        if (!m_path.empty() && std::filesystem::equivalent(target, m_path, error)) {
            ShowMessage(target.filename().string() + kExportOverDocument);
            return;
        }
    }
    try {
        if (gif)
            m_doc.ExportGif(*path);
        else
            m_doc.ExportBmpSequence(*path);
    } catch (const std::exception& e) {
        ShowMessage(e.what());
    }
}

std::string CMainFrame::exportFileName(const std::string& extension) const
{
    if (m_path.empty())
        return {};
    std::filesystem::path name = m_path.filename();
    name.replace_extension(extension);
    // A document already named like its export gets no suggestion.
    return name == m_path.filename() ? std::string() : name.string();
}

// --- questions -------------------------------------------------------------------------

bool CMainFrame::Confirm(const std::string& text, const std::string& caption)
{
    return ui::messageBox({caption, text, ui::MessageIcon::Warning, ui::MessageButtons::OkCancel}) ==
        ui::MessageAnswer::Ok;
}

void CMainFrame::ShowMessage(const std::string& text)
{
    ui::messageBox({kAppName, text, ui::MessageIcon::Warning, ui::MessageButtons::Ok});
}

std::optional<std::filesystem::path> CMainFrame::AskOpenFile(const std::string& defaultExtension,
                                                             const std::string& filter)
{
    ui::FileRequest request;
    request.filter = filter;
    request.defaultExtension = defaultExtension;
    const auto choice = ui::fileDialog(request);
    if (!choice)
        return std::nullopt;
    return choice->file;
}

std::optional<std::filesystem::path> CMainFrame::askSaveFile(const std::string& extension, const std::string& filter,
                                                             const std::string& fileName)
{
    ui::FileRequest request;
    request.save = true;
    request.filter = filter;
    request.defaultExtension = extension;
    request.fileName = fileName;
    // Beside the document, whichever way it was opened; an untitled one
    // starts where the last file dialog left off.
    if (!m_path.empty())
        request.folder = std::filesystem::absolute(m_path).parent_path();
    request.overwritePrompt = true;
    const auto choice = ui::fileDialog(request);
    if (!choice)
        return std::nullopt;
    return ui::withDefaultExtension(choice->file, extension);
}
