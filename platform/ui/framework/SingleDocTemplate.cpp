/*
 * Makes and holds one document with its frame and view, and reads the descriptor that gives their
 * names and file extensions. The first openDocumentFile runs the factories in the order document,
 * frame, view; later calls reuse these objects and change only their content. matchDocType
 * compares a path with the open document first and falls back to the extension.
 */
#include "platform/ui/framework/SingleDocTemplate.h"

#include "platform/ui/framework/DocumentManager.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace platform::ui {

namespace {

std::vector<std::string> splitDescriptor(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (true) {
        const auto end = text.find(separator, start);
        // Neighbouring separators give an empty part, so each field keeps its position: "a\n\nb"
        // splits into "a", "" and "b". An empty text gives one empty part.
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

bool sameExtension(const std::string& a, const std::string& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // std::tolower is undefined for negative values other than EOF, so a char that may be
        // signed is converted to unsigned char first.
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

SingleDocTemplate::SingleDocTemplate(std::string descriptor, Factories factories)
    : m_descriptor(std::move(descriptor)), m_factories(std::move(factories))
{
}

// Members are destroyed in reverse order of declaration: view, frame, then document, the same
// order that discardCreated uses.
SingleDocTemplate::~SingleDocTemplate() = default;

std::string SingleDocTemplate::getDocString(DocString index) const
{
    const auto fields = splitDescriptor(m_descriptor, '\n');
    const auto at = static_cast<std::size_t>(index);
    return at < fields.size() ? fields[at] : std::string();
}

std::vector<std::string> SingleDocTemplate::filterExtensions() const
{
    std::vector<std::string> extensions;
    const std::string field = getDocString(DocString::FilterExt);
    if (field.empty())
        return extensions;
    for (std::string& extension : splitDescriptor(field, ';'))
        if (!extension.empty())
            extensions.push_back(std::move(extension));
    return extensions;
}

SingleDocTemplate::Confidence SingleDocTemplate::matchDocType(const std::filesystem::path& path, Document*& match)
{
    // Cleared first, so the caller gets a document only together with YesAlreadyOpen.
    match = nullptr;
    if (m_document && !m_document->getPathName().empty() &&
        m_document->getPathName().lexically_normal() == path.lexically_normal()) {
        match = m_document.get();
        return Confidence::YesAlreadyOpen;
    }
    const std::string extension = path.extension().string();
    for (const std::string& candidate : filterExtensions())
        if (!extension.empty() && sameExtension(candidate, extension))
            return Confidence::YesAttemptNative;
    return Confidence::YesAttemptForeign;
}

Document* SingleDocTemplate::openDocumentFile(const std::filesystem::path& path)
{
    bool created = false;
    if (m_document) {
        // Asked before the title, path or content is touched, so a refusal leaves the open
        // document in place.
        if (!m_document->saveModified())
            return nullptr;
    } else {
        if (!m_factories.document)
            return nullptr;
        m_document = m_factories.document();
        if (!m_document)
            return nullptr;
        // Set before the other two factories run, so they receive a document that already has its
        // template.
        m_document->m_template = this;
        created = true;
        if (m_factories.frame)
            m_frame = m_factories.frame(*m_document);
        if (m_frame && m_factories.view)
            m_view = m_factories.view(*m_document, *m_frame);
    }
    Document& document = *m_document;
    // Undoes a first use that failed, so the next call runs the factories again. It releases the
    // view before the frame and document it was made from, and must run only when this call
    // created them.
    const auto discardCreated = [&] {
        m_view.reset();
        m_frame.reset();
        m_document.reset();
    };
    if (path.empty()) {
        const std::string name = getDocString(DocString::DocName);
        document.setTitle(name.empty() ? "Untitled" : name);
        document.m_path.clear();
        if (!document.onNewDocument()) {
            if (created)
                discardCreated();
            return nullptr;
        }
        return &document;
    }
    const bool wasModified = document.isModified();
    // With the flag cleared, a failed read can be judged by it: if it is set afterwards, the read
    // changed the document; if not, the content is intact and the earlier value is put back.
    document.setModifiedFlag(false);
    if (!document.onOpenDocument(path)) {
        if (created) {
            discardCreated();
        } else if (!document.isModified()) {
            // The failed read left the open document as it was.
            document.setModifiedFlag(wasModified);
        } else {
            // The failed read spoiled the open document: start a new one.
            const std::string name = getDocString(DocString::DocName);
            document.setTitle(name.empty() ? "Untitled" : name);
            document.m_path.clear();
            document.onNewDocument();
        }
        return nullptr;
    }
    // Reached only after a successful read, so a file that failed to open does not become the
    // document's path.
    document.setPathName(path);
    return &document;
}

} // namespace platform::ui
