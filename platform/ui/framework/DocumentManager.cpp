/*
 * Routes the File commands to the document templates it owns. Opening asks for a name through a
 * prompt whose filters come from the templates, then lets the templates compete for the path by
 * confidence. The recent-file list is optional and borrowed; each change made to it here is
 * written out at once. Before documents are dropped, saveAllModified gives each one the chance to
 * refuse.
 */
#include "platform/ui/framework/DocumentManager.h"

#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/framework/RecentFileList.h"

#include <stdexcept>
#include <utility>

namespace platform::ui {

namespace {

constexpr const char* kAllFilesFilter = "All Files (*.*)|*.*|";

} // namespace

DocumentManager::DocumentManager() = default;

DocumentManager::~DocumentManager() = default;

void DocumentManager::addDocTemplate(std::unique_ptr<SingleDocTemplate> docTemplate)
{
    // Refusing null here lets the loops below use each template without a check.
    if (!docTemplate)
        throw std::invalid_argument("a document manager takes no empty template");
    // The back pointer is how a document finds its manager for prompts and recent files. It must
    // be set before the move, which leaves docTemplate empty.
    docTemplate->m_manager = this;
    m_templates.push_back(std::move(docTemplate));
}

void DocumentManager::addToRecentFileList(const std::filesystem::path& path)
{
    if (!m_recentFiles || path.empty())
        return;
    m_recentFiles->Add(path);
    m_recentFiles->WriteList();
}

// A template named "Walks" with ".kps" and ".wk" gives "Walks|*.kps;*.wk|All Files (*.*)|*.*||",
// default extension "kps" and filter index 1. A null docTemplate takes all templates in the order
// they were added.
void DocumentManager::appendFilters(FileRequest& request, SingleDocTemplate* docTemplate) const
{
    std::vector<SingleDocTemplate*> sources;
    if (docTemplate) {
        sources.push_back(docTemplate);
    } else {
        if (m_templates.empty())
            throw std::invalid_argument("the document manager has no document template");
        for (const auto& each : m_templates)
            sources.push_back(each.get());
    }
    std::string filter;
    int entry = 0;
    bool first = true;
    for (SingleDocTemplate* source : sources) {
        const std::string name = source->getDocString(SingleDocTemplate::DocString::FilterName);
        const std::vector<std::string> extensions = source->filterExtensions();
        // A template lacking a name or extensions adds no entry and is not counted, so the index
        // still matches the filter's entries, which start at 1.
        if (name.empty() || extensions.empty())
            continue;
        ++entry;
        if (first) {
            std::string extension = extensions.front();
            // Patterns need the leading dot, while the default extension is passed without it.
            if (!extension.empty() && extension.front() == '.')
                extension.erase(0, 1);
            request.defaultExtension = extension;
            request.filterIndex = entry;
            first = false;
        }
        std::string patterns;
        for (const std::string& extension : extensions)
            patterns += (patterns.empty() ? "*" : ";*") + extension;
        filter += name + "|" + patterns + "|";
    }
    filter += kAllFilesFilter;
    // The last pair already ends in a bar; this second one closes the list.
    filter += "|";
    request.filter = filter;
}

bool DocumentManager::doPromptFileName(std::filesystem::path& fileName, const std::string& title,
                                       const FilePromptFlags& flags, FilePromptKind kind,
                                       SingleDocTemplate* docTemplate)
{
    FileRequest request;
    request.save = kind == FilePromptKind::Save;
    request.title = title;
    request.mustExist = flags.mustExist;
    request.overwritePrompt = flags.overwritePrompt;
    request.hideReadOnly = flags.hideReadOnly;
    appendFilters(request, docTemplate);
    // The proposal is split for the dialog: "walks/a.kps" gives folder "walks" and name "a.kps".
    request.folder = fileName.parent_path();
    request.fileName = fileName.filename().string();
    const std::optional<FileChoice> choice = fileDialog(request);
    // On cancel fileName keeps the proposal, so callers must look at the result before using it.
    if (!choice)
        return false;
    fileName = choice->file;
    return true;
}

Document* DocumentManager::onFileNew()
{
    if (m_templates.empty())
        return nullptr;
    // The empty path asks the template for a new document instead of a file.
    return m_templates.front()->openDocumentFile({});
}

Document* DocumentManager::onFileOpen()
{
    std::filesystem::path fileName;
    FilePromptFlags flags;
    flags.mustExist = true;
    flags.hideReadOnly = true;
    if (!doPromptFileName(fileName, "Open", flags, FilePromptKind::Open, nullptr))
        return nullptr;
    return openDocumentFile(fileName);
}

Document* DocumentManager::openDocumentFile(const std::filesystem::path& path)
{
    SingleDocTemplate* best = nullptr;
    auto bestConfidence = SingleDocTemplate::Confidence::No;
    for (const auto& each : m_templates) {
        Document* open = nullptr;
        const auto confidence = each->matchDocType(path, open);
        // A document already open on this path ends the search, so the file is not loaded a second
        // time.
        if (confidence == SingleDocTemplate::Confidence::YesAlreadyOpen && open)
            return open;
        // The strict comparison gives a tie to the template added first, and a template answering
        // No is never chosen.
        if (confidence > bestConfidence) {
            bestConfidence = confidence;
            best = each.get();
        }
    }
    if (!best)
        return nullptr;
    return best->openDocumentFile(path);
}

Document* DocumentManager::onOpenRecentFile(int commandId)
{
    // The range check comes before the subtraction, which would otherwise turn a low id into a
    // huge index. With the first command at 57616, command 57618 is index 2.
    if (!m_recentFiles || commandId < RecentFileList::kFirstCommandId || commandId > RecentFileList::kLastCommandId)
        return nullptr;
    const auto index = static_cast<std::size_t>(commandId - RecentFileList::kFirstCommandId);
    if (index >= m_recentFiles->GetFiles().size())
        return nullptr;
    // Kept as a copy because opening a document can change the recent-file list.
    const std::filesystem::path path = m_recentFiles->GetFiles()[index];
    Document* opened = openDocumentFile(path);
    // An entry goes only when opening failed and the file is gone; a file that exists but was
    // refused stays listed.
    if (!opened && !std::filesystem::exists(path)) {
        m_recentFiles->Remove(index);
        m_recentFiles->WriteList();
    }
    return opened;
}

bool DocumentManager::saveAllModified()
{
    // Stops at the first refusal; documents saved earlier in the loop stay saved.
    for (const auto& each : m_templates)
        if (Document* document = each->document(); document && !document->saveModified())
            return false;
    return true;
}

} // namespace platform::ui
