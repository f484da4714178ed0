/*
 * Asks the user for a folder by the first way that applies: the installed hook, a Cancel answer
 * when no GUI application runs, or Qt's modal directory dialog.
 */
#include "platform/ui/FolderBrowser.h"

#include <QApplication>
#include <QFileDialog>

#include <iostream>
#include <utility>

namespace platform::ui {

namespace {

FolderHook g_folderBrowserHook;

} // namespace

FolderHook setFolderHook(FolderHook hook)
{
    // After the swap the by-value parameter holds the previous hook, ready to hand back.
    std::swap(g_folderBrowserHook, hook);
    return hook;
}

std::optional<std::filesystem::path> browseForFolder(const FolderRequest& request)
{
    if (g_folderBrowserHook)
        return g_folderBrowserHook(request);
    // Null also when only a QCoreApplication exists, which cannot show widgets.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        std::cerr << request.title << ": no window system to ask the user\n";
        return std::nullopt;
    }
    const QString chosen = QFileDialog::getExistingDirectory(
        QApplication::activeWindow(), QString::fromStdString(request.title),
        QString::fromStdString(request.startFolder.string()), QFileDialog::ShowDirsOnly);
    if (chosen.isEmpty())
        return std::nullopt;
    return std::filesystem::path(chosen.toStdString());
}

} // namespace platform::ui
