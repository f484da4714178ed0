/*
 * Keeps a document's path and title in step with its frame and the recent-file list, and carries
 * out saving. doFileSave decides whether a name must be asked for, doSave prompts and writes
 * through the virtual onSaveDocument, and saveModified puts the user's question in front of both.
 * The template, its frame and its manager may each be absent, so they are tested before use.
 */
#include "platform/ui/framework/Document.h"

#include "platform/os/ReadOnlyAttribute.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/framework/DocumentFrame.h"
#include "platform/ui/framework/DocumentManager.h"
#include "platform/ui/framework/SingleDocTemplate.h"

namespace platform::ui {

void Document::setPathName(const std::filesystem::path& path, bool addToRecentFiles)
{
    m_path = path;
    setTitle(path.filename().string());
    if (addToRecentFiles && m_template && m_template->manager())
        m_template->manager()->addToRecentFileList(path);
}

void Document::setTitle(const std::string& title)
{
    m_title = title;
    if (DocumentFrame* frame = m_template ? m_template->frame() : nullptr)
        frame->updateFrameTitle(m_title);
}

bool Document::onNewDocument()
{
    // Emptying comes first, so a modified flag raised by an override of deleteContents is cleared
    // afterwards.
    deleteContents();
    setModifiedFlag(false);
    return true;
}

bool Document::onOpenDocument(const std::filesystem::path&)
{
    return false;
}

bool Document::onSaveDocument(const std::filesystem::path&)
{
    return false;
}

bool Document::doFileSave()
{
    std::string problem;
    // A file that cannot be examined (gone, say) is written afresh at its path.
    if (m_path.empty() || platform::os::isReadOnly(m_path, problem).value_or(false))
        return doSave({});
    return doSave(m_path);
}

bool Document::doSave(const std::filesystem::path& path, bool replace)
{
    std::filesystem::path target = path;
    if (target.empty()) {
        DocumentManager* manager = m_template ? m_template->manager() : nullptr;
        if (!manager)
            return false;
        // Proposes the current path, or the title for a document never saved.
        target = m_path.empty() ? std::filesystem::path(m_title) : m_path;
        FilePromptFlags flags;
        flags.hideReadOnly = true;
        if (!manager->doPromptFileName(target, replace ? "Save As" : "Save Copy As", flags, FilePromptKind::Save,
                                       m_template))
            return false;
    }
    // A failed save leaves the file the user chose as it is: it may be one
    // that existed before.
    if (!onSaveDocument(target))
        return false;
    // A copy leaves path and title alone, so later saves still go to the old file. The modified
    // flag is not touched here.
    if (replace)
        setPathName(target);
    return true;
}

bool Document::saveModified()
{
    if (!isModified())
        return true;
    const std::string name = m_path.empty() ? m_title : m_path.string();
    MessageRequest question(m_template && m_template->manager() ? m_template->manager()->applicationTitle() : "",
                            "Save changes to " + name + "?", MessageIcon::Warning, MessageButtons::YesNoCancel);
    switch (messageBox(question)) {
    case MessageAnswer::Yes:
        // Cancelling the name prompt also gives false, which stops the caller just as Cancel does.
        return doFileSave();
    case MessageAnswer::No:
        return true;
    // Any answer other than Yes or No counts as Cancel, so unsaved work is not dropped.
    default:
        return false;
    }
}

} // namespace platform::ui
