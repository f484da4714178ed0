#pragma once

#include "platform/ui/framework/Document.h"
#include "platform/ui/framework/DocumentFrame.h"
#include "platform/ui/framework/DocumentView.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::ui {

class DocumentManager;

// The template of a single-document program: its descriptor string, and
// the factories of its document, frame and view. It holds the one document
// with its frame and view once the first new or open has made them.
class SingleDocTemplate {
public:
    // The fields of the descriptor string, separated by "\n".
    enum class DocString { WindowTitle, DocName, FileNewName, FilterName, FilterExt, RegFileTypeId, RegFileTypeName };
    // How well a file suits a template, in rising order.
    enum class Confidence { No, MaybeAttemptForeign, MaybeAttemptNative, YesAttemptForeign, YesAttemptNative,
                            YesAlreadyOpen };

    struct Factories {
        std::function<std::unique_ptr<Document>()> document;
        std::function<std::unique_ptr<DocumentFrame>(Document&)> frame;
        std::function<std::unique_ptr<DocumentView>(Document&, DocumentFrame&)> view;
    };

    SingleDocTemplate(std::string descriptor, Factories factories);
    virtual ~SingleDocTemplate();
    SingleDocTemplate(const SingleDocTemplate&) = delete;
    SingleDocTemplate& operator=(const SingleDocTemplate&) = delete;

    // A field of the descriptor, empty when it has fewer fields.
    std::string getDocString(DocString index) const;
    // The extensions of the filter field, split at ";" ({".kps"}).
    std::vector<std::string> filterExtensions() const;

    // Matches by path: the open document with that path (the document is
    // handed out), otherwise by extension (case-insensitive).
    virtual Confidence matchDocType(const std::filesystem::path& path, Document*& match);

    // Empty path: a new document; otherwise opens the file. The open
    // document is asked to save its changes first. Makes the document, frame
    // and view on first use. Nothing when refused or failed.
    virtual Document* openDocumentFile(const std::filesystem::path& path);

    Document* document() const { return m_document.get(); }
    DocumentFrame* frame() const { return m_frame.get(); }
    DocumentView* view() const { return m_view.get(); }
    DocumentManager* manager() const { return m_manager; }

private:
    friend class DocumentManager;

    std::string m_descriptor;
    Factories m_factories;
    DocumentManager* m_manager = nullptr;
    std::unique_ptr<Document> m_document;
    std::unique_ptr<DocumentFrame> m_frame;
    std::unique_ptr<DocumentView> m_view;
    int m_untitledCount = 0;
};

} // namespace platform::ui
