/*
 * Asks the person for a folder, through an installed hook or Qt's own file dialog. browseForFolder
 * copies the request, lets its initialized callback change the start folder, and then hands the
 * copy to the hook or to runFolderBrowserWindow. An accepted dialog is judged by typeFolderName,
 * and its outcome returns a folder, cancels, or shows the dialog again. folderInsideRoot enforces
 * the root both while the person navigates and when a folder is accepted.
 */
#include "platform/ui/dialogs/FolderBrowser.h"

#include "platform/ui/detail/ImageQt.h"

#include <QApplication>
#include <QFileDialog>
#include <QIcon>
#include <QPixmap>

#include <iostream>
#include <system_error>
#include <utility>

namespace platform::ui {

namespace {

FolderHook g_folderBrowserHook;

// Compares resolved paths component by component, so /data2 is not taken to lie inside /data, as a
// comparison of plain strings would have it. An empty root admits every folder, and the root lies
// inside itself. A path that cannot be resolved counts as outside.
bool folderInsideRoot(const std::filesystem::path& folder, const std::filesystem::path& root)
{
    if (root.empty())
        return true;
    std::error_code innerError;
    std::error_code outerError;
    const std::filesystem::path inner = std::filesystem::weakly_canonical(folder, innerError);
    const std::filesystem::path outer = std::filesystem::weakly_canonical(root, outerError);
    if (innerError || outerError)
        return false;
    auto a = outer.begin();
    auto b = inner.begin();
    for (; a != outer.end(); ++a, ++b) {
        if (a->empty() && std::next(a) == outer.end())
            break; // a root written with a final separator
        if (b == inner.end() || *a != *b)
            return false;
    }
    return true;
}

std::optional<std::filesystem::path> runFolderBrowserWindow(const FolderRequest& request)
{
    QFileDialog browser(QApplication::activeWindow(), QString::fromStdString(request.title));
    browser.setFileMode(QFileDialog::Directory);
    browser.setOption(QFileDialog::ShowDirsOnly, true);
    // The toolkit's own box, which the platform's browser always has; our
    // checks of typed names need its non-native form.
    browser.setOption(QFileDialog::DontUseNativeDialog, true);
    QIcon icon;
    for (const Image* picture : {&request.smallIcon, &request.bigIcon})
        if (!picture->empty())
            icon.addPixmap(QPixmap::fromImage(toQImage(*picture)));
    if (!icon.isNull())
        browser.setWindowIcon(icon);
    // The start folder wins over the root; with both empty, Qt picks the directory.
    const std::filesystem::path start = request.startFolder.empty() ? request.rootFolder : request.startFolder;
    if (!start.empty())
        browser.setDirectory(QString::fromStdString(start.string()));
    if (!request.rootFolder.empty()) {
        const QString root = QString::fromStdString(request.rootFolder.string());
        // Entering a folder outside the root sends the browser back to the root. The references
        // are good for as long as the connection, since the browser is local to this call.
        const auto keepInsideRoot = [&browser, &request, root](const QString& entered) {
            if (!folderInsideRoot(entered.toStdString(), request.rootFolder))
                browser.setDirectory(root);
        };
        QObject::connect(&browser, &QFileDialog::directoryEntered, &browser, keepInsideRoot);
    }
    if (request.selectionChanged)
        QObject::connect(&browser, &QFileDialog::currentChanged, &browser,
                         [&request](const QString& path) { request.selectionChanged(path.toStdString()); });
    // StaysOpen is the one outcome that comes round again: the dialog was already accepted, so
    // keeping it open means running the same object once more.
    while (browser.exec() == QDialog::Accepted) {
        const QStringList chosen = browser.selectedFiles();
        if (chosen.isEmpty())
            return std::nullopt;
        const TypedFolderOutcome outcome =
            typeFolderName(request, browser.directory().absolutePath().toStdString(), chosen.front().toStdString());
        if (outcome.kind == TypedFolderOutcome::Kind::Chosen)
            return outcome.folder;
        if (outcome.kind == TypedFolderOutcome::Kind::Closed)
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

FolderHook setFolderHook(FolderHook hook)
{
    // After the swap the parameter holds the previous hook, which is what gets returned.
    std::swap(g_folderBrowserHook, hook);
    return hook;
}

std::optional<std::filesystem::path> browseForFolder(const FolderRequest& request)
{
    // A copy, because initialized may rewrite the start folder and the caller's request is const.
    FolderRequest shown = request;
    if (shown.initialized)
        shown.initialized(shown.startFolder);
    if (g_folderBrowserHook)
        return g_folderBrowserHook(shown);
    // A plain QCoreApplication fails this cast too, as widgets need a QApplication.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        std::cerr << request.title << ": no window system to ask the user\n";
        return std::nullopt;
    }
    return runFolderBrowserWindow(shown);
}

TypedFolderOutcome typeFolderName(const FolderRequest& request, const std::filesystem::path& selected,
                                  const std::string& typedName)
{
    const std::filesystem::path typed(typedName);
    // With /data selected, "a" means /data/a, while an absolute name stands by itself.
    const std::filesystem::path folder = typed.is_absolute() || selected.empty() ? typed : selected / typed;
    std::error_code error;
    if (!typedName.empty() && std::filesystem::is_directory(folder, error) &&
        folderInsideRoot(folder, request.rootFolder))
        return {TypedFolderOutcome::Kind::Chosen, folder.lexically_normal()};
    if (request.validationFailed && request.validationFailed(typedName))
        return {TypedFolderOutcome::Kind::Closed, {}};
    return {TypedFolderOutcome::Kind::StaysOpen, {}};
}

} // namespace platform::ui
