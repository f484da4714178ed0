/*
 * Passes the folder through a path holder, so the caller's string changes only after a choice.
 */
#include "app/dialogs/FolderDialogQuestion.h"

#include "app/dialogs/FolderDialog.h"

bool FolderDialogQuestion::askFolder(std::string& folder, const std::string& title)
{
    FolderDialog::PathHolder holder{folder};
    if (!FolderDialog::browse(holder, title))
        return false;
    folder = holder.path;
    return true;
}
