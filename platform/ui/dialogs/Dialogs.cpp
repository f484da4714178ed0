/*
 * Answers message, file, colour, font and open requests through replaceable hooks or through Qt.
 * The calls that ask or open something share one path: an installed hook decides first, then
 * guiRunning is asked, and only with a QApplication is a Qt window or desktop service used. File
 * requests go furthest: the filter text is split and rewritten for Qt, ConfirmingFileDialog lets
 * the caller refuse a name before the dialog ends, and the confirmed folder is remembered for the
 * next start. The hooks and that folder are globals without locks, so calls belong on the GUI
 * thread.
 */
#include "platform/ui/dialogs/Dialogs.h"

#include "platform/ui/SystemMetrics.h"
#include "platform/ui/Widget.h"
#include "platform/ui/detail/WidgetImpl.h"
#include "platform/ui/detail/ImageQt.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QDir>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QIcon>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <map>
#include <system_error>
#include <vector>

namespace platform::ui {

namespace {

MessageHook g_messageHook;
FileHook g_fileHook;
// The folder of the last file the shown dialog confirmed; GUI thread.
std::filesystem::path g_lastFileDialogFolder;
ColorHook g_colorHook;
FontHook g_fontHook;
OpenHook g_openHook;

// The cast gives null without an application object and also for a plain QCoreApplication, under
// which Qt widgets cannot be created.
bool guiRunning()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// Keeps empty parts, because qtFilters and filterPattern find their pairs by position: "a||b"
// gives "a", "" and "b", and an empty text gives one empty part.
std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (true) {
        const auto end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

// "Text (*.a)|*.a|Other|*.b;*.c" as Qt's "Text (*.a);;Other (*.b *.c)".
QStringList qtFilters(const std::string& filter)
{
    QStringList filters;
    const auto parts = split(filter, '|');
    // Takes description and pattern in pairs; a last part without a partner is left out.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        // A filter text ends with an empty pair ("...|*.*||").
        if (parts[i].empty() && parts[i + 1].empty())
            continue;
        QString patterns = QString::fromStdString(parts[i + 1]).replace(';', ' ');
        QString description = QString::fromStdString(parts[i]);
        // Qt reads the patterns from the brackets, so brackets already in the description are
        // replaced by ones built from the pattern part.
        if (!description.contains('('))
            description += " (" + patterns + ")";
        else
            description = description.left(description.indexOf('(')).trimmed() + " (" + patterns + ")";
        filters << description;
    }
    return filters;
}

// The file dialog with the child template's check boxes below its own
// controls, which asks the caller before it accepts a name.
class ConfirmingFileDialog : public QFileDialog {
public:
    // Keeps a reference to the request, which must outlive the dialog. The option is set before
    // layout() is read, because the grid that takes the boxes is that of Qt's own dialog.
    ConfirmingFileDialog(const FileRequest& request, QWidget* parent) : QFileDialog(parent), m_request(request)
    {
        // The child controls need Qt's own dialog; a desktop's would hide them.
        setOption(QFileDialog::DontUseNativeDialog, request.childTemplate.has_value());
        if (!request.childTemplate)
            return;
        auto* grid = qobject_cast<QGridLayout*>(layout());
        for (const DialogControlTemplate& control : request.childTemplate->controls) {
            if (control.kind != DialogControlKind::CheckBox)
                continue;
            auto* box = new QCheckBox(QString::fromStdString(control.text), this);
            box->setChecked(request.checkedIds.count(control.id) != 0);
            // Keyed by id, so of two check boxes with the same id both would show but only the
            // later one would be read.
            m_boxes[control.id] = box;
            // rowCount() is the first row below the existing ones. Without a grid the box is still
            // a child of the dialog and still read by choice().
            if (grid)
                grid->addWidget(box, grid->rowCount(), 0, 1, grid->columnCount());
        }
    }

    // Called by done before the dialog ends and again by fileDialog afterwards. A name that
    // already got its extension from Qt's default suffix is left alone by withDefaultExtension.
    FileChoice choice() const
    {
        FileChoice result;
        result.filterIndex = chosenFilterIndex();
        if (!selectedFiles().isEmpty())
            result.file = withDefaultExtension(selectedFiles().front().toStdString(), extensionToAdd());
        for (const auto& [id, box] : m_boxes)
            if (box->isChecked())
                result.checkedIds.insert(id);
        return result;
    }

    // A name typed without an extension takes the chosen filter's, so the
    // file written (and asked about when it exists) is of the chosen kind.
    void accept() override
    {
        // Must come before the base accept, which uses the suffix in its replace question. The
        // suffix fileDialog set earlier knows nothing of the filter chosen since.
        if (acceptMode() == QFileDialog::AcceptSave)
            setDefaultSuffix(QString::fromStdString(extensionToAdd()));
        QFileDialog::accept();
    }

    void done(int result) override
    {
        // Returning without the base call keeps the dialog running, so the user can choose another
        // name. Cancelling does not ask the caller.
        if (result == QDialog::Accepted && m_request.onNameConfirmed && !m_request.onNameConfirmed(choice()))
            return;
        QFileDialog::done(result);
    }

private:
    int chosenFilterIndex() const
    {
        // Turns Qt's 0-based position into the request's 1-based number. A filter that is not
        // found gives -1 + 1 = 0, which is raised to 1.
        return std::max(1, static_cast<int>(nameFilters().indexOf(selectedNameFilter())) + 1);
    }
    std::string extensionToAdd() const
    {
        if (m_request.defaultExtension.empty() || acceptMode() != QFileDialog::AcceptSave)
            return m_request.defaultExtension;
        // With "Text|*.txt|All|*.*" and the default "dat", filter 1 adds "txt", while filter 2
        // names no extension and falls back to "dat". An empty default has already switched adding
        // off.
        const std::string own = filterExtension(m_request.filter, chosenFilterIndex());
        return own.empty() ? m_request.defaultExtension : own;
    }

    const FileRequest& m_request;
    std::map<int, QCheckBox*> m_boxes;
};

QMessageBox::StandardButton qtMessageButton(MessageAnswer answer)
{
    switch (answer) {
    case MessageAnswer::Yes:
        return QMessageBox::Yes;
    case MessageAnswer::No:
        return QMessageBox::No;
    case MessageAnswer::Cancel:
        return QMessageBox::Cancel;
    case MessageAnswer::Ok:
        break;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon qtMessageIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::None:
        return QMessageBox::NoIcon;
    case MessageIcon::Information:
        break;
    }
    return QMessageBox::Information;
}

} // namespace

MessageAnswer messageBox(const MessageRequest& request)
{
    if (g_messageHook)
        return g_messageHook(request);
    if (!guiRunning()) {
        std::cerr << request.caption << ": " << request.text << '\n';
        // With escapeCancels a Yes/No question gives Cancel here too, matching what Escape gives
        // in the shown box.
        switch (request.buttons) {
        case MessageButtons::Ok:
            return MessageAnswer::Ok;
        case MessageButtons::YesNo:
            return request.escapeCancels ? MessageAnswer::Cancel : MessageAnswer::No;
        case MessageButtons::OkCancel:
        case MessageButtons::YesNoCancel:
            return MessageAnswer::Cancel;
        }
        return MessageAnswer::Cancel;
    }
    const QMessageBox::Icon icon = qtMessageIcon(request.icon);
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    switch (request.buttons) {
    case MessageButtons::Ok:
        break;
    case MessageButtons::YesNo:
        buttons = QMessageBox::Yes | QMessageBox::No;
        break;
    case MessageButtons::OkCancel:
        buttons = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    case MessageButtons::YesNoCancel:
        buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        break;
    }
    QWidget* owner = request.owner == MessageOwner::None ? nullptr : QApplication::activeWindow();
    QMessageBox box(icon, QString::fromStdString(request.caption), QString::fromStdString(request.text), buttons,
                    owner);
    if (request.defaultButton)
        box.setDefaultButton(qtMessageButton(*request.defaultButton));
    // The flag counts for Yes/No only; the other button sets keep Qt's own escape handling.
    const bool escapeCancels = request.escapeCancels && request.buttons == MessageButtons::YesNo;
    if (escapeCancels) {
        // Escape and the close button press the box's escape button, which
        // Qt would otherwise take to be No: make it a hidden Cancel (without
        // a mnemonic, so no letter key reaches it).
        QPushButton* cancel = box.addButton(QMessageBox::Cancel);
        cancel->setText(QString());
        cancel->hide();
        box.setEscapeButton(cancel);
    }
    // The hidden Cancel lands in the default case, where escapeCancels makes the answer Cancel
    // instead of No.
    switch (box.exec()) {
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    case QMessageBox::Ok:
        return MessageAnswer::Ok;
    default:
        // Closing the box answers as its most cautious button.
        if (request.buttons == MessageButtons::Ok)
            return MessageAnswer::Ok;
        return request.buttons == MessageButtons::YesNo && !escapeCancels ? MessageAnswer::No : MessageAnswer::Cancel;
    }
}

// After the swap the parameter holds the previous hook, which the caller can pass in again later
// to restore it.
MessageHook setMessageHook(MessageHook hook)
{
    std::swap(g_messageHook, hook);
    return hook;
}

std::string filterPattern(const std::string& filter, int index)
{
    const auto parts = split(filter, '|');
    // Patterns sit at the odd positions: index 2 of "Text|*.a|Other|*.b" gives 3, which is "*.b".
    // For index 0 the unsigned result wraps around, but the next test refuses it before it is
    // used.
    const std::size_t at = 2 * static_cast<std::size_t>(index) - 1;
    if (index < 1 || at >= parts.size())
        return {};
    return parts[at];
}

std::string filterExtension(const std::string& filter, int index)
{
    const std::string patterns = filterPattern(filter, index);
    // Only the first pattern counts: "*.b;*.c" gives "*.b". Without a semicolon the whole text is
    // kept.
    const std::string first = patterns.substr(0, patterns.find(';'));
    if (first.size() < 3 || first.compare(0, 2, "*.") != 0)
        return {};
    const std::string extension = first.substr(2);
    // Refuses "*.*", and also endings with a second dot such as "*.tar.gz".
    if (extension.find_first_of("*?.") != std::string::npos)
        return {};
    return extension;
}

std::filesystem::path withDefaultExtension(const std::filesystem::path& file, const std::string& extension)
{
    // With "txt", "report" becomes "report.txt" and "report.v2" stays as it is. ".profile" has no
    // extension by the rules of std::filesystem and becomes ".profile.txt".
    if (extension.empty() || file.has_extension() || file.filename().empty())
        return file;
    std::filesystem::path result = file;
    result += "." + extension;
    return result;
}

std::optional<FileChoice> fileDialog(const FileRequest& request)
{
    // A hook's answer is passed on as it stands: no extension is added and the remembered folder
    // does not change.
    if (g_fileHook) {
        std::optional<FileChoice> answer = g_fileHook(request);
        if (answer && request.onNameConfirmed && !request.onNameConfirmed(*answer))
            return std::nullopt;
        return answer;
    }
    if (!guiRunning()) {
        std::cerr << (request.save ? "Save" : "Open") << " dialog: no window system to ask the user\n";
        return std::nullopt;
    }
    // Precondition: an owner that is given still has its Qt control.
    QWidget* owner = request.owner != nullptr ? request.owner->impl().widget->window() : QApplication::activeWindow();
    ConfirmingFileDialog dialog(request, owner);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (request.save) {
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
        // The replace question is asked about the name with its extension,
        // the file that will be written, not the name as typed.
        dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
    }
    if (!request.title.empty())
        dialog.setWindowTitle(QString::fromStdString(request.title));
    const QStringList filters = qtFilters(request.filter);
    dialog.setNameFilters(filters);
    // The request counts from 1 and the list from 0. An index out of range leaves the dialog's own
    // starting filter.
    if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
        dialog.selectNameFilter(filters[request.filterIndex - 1]);
    dialog.setDirectory(QString::fromStdString(fileDialogStartFolder(request).string()));
    if (!request.fileName.empty())
        dialog.selectFile(QString::fromStdString(request.fileName));
    // The extension is added after the filter the user chose is known.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    FileChoice choice = dialog.choice();
    // Reached only after a confirmed choice, so cancelling leaves the next start folder as it was.
    g_lastFileDialogFolder = choice.file.parent_path();
    return choice;
}

std::filesystem::path fileDialogStartFolder(const FileRequest& request)
{
    // Passed on without checking that it exists, unlike the remembered and documents folders
    // below.
    if (!request.folder.empty())
        return request.folder;
    std::error_code error;
    // The folder may have been removed since it was remembered. The error_code form answers false
    // where the other form would throw.
    if (!g_lastFileDialogFolder.empty() && std::filesystem::is_directory(g_lastFileDialogFolder, error))
        return g_lastFileDialogFolder;
    const std::filesystem::path documents =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
    if (!documents.empty() && std::filesystem::is_directory(documents, error))
        return documents;
    return QDir::homePath().toStdString();
}

FileHook setFileHook(FileHook hook)
{
    std::swap(g_fileHook, hook);
    return hook;
}

std::optional<Color> colorDialog(const ColorRequest& request)
{
    if (g_colorHook)
        return g_colorHook(request);
    if (!guiRunning())
        return std::nullopt;
    const Color& initial = request.initial;
    QColorDialog dialog(QColor(initial.red, initial.green, initial.blue), QApplication::activeWindow());
    // The toolkit's own dialog always shows the custom colours and the editor
    // of any colour, and takes the place asked for; a desktop's may not.
    dialog.setOption(QColorDialog::DontUseNativeDialog, request.fullOpen || request.bottomRightAt.has_value());
    if (!request.caption.empty())
        dialog.setWindowTitle(QString::fromStdString(request.caption));
    QIcon icon;
    // Empty pictures are skipped, so with neither given the icon stays null and the window keeps
    // its default one.
    for (const Image* picture : {&request.smallIcon, &request.bigIcon})
        if (!picture->empty())
            icon.addPixmap(QPixmap::fromImage(toQImage(*picture)));
    if (!icon.isNull())
        dialog.setWindowIcon(icon);
    if (request.bottomRightAt) {
        // Made first, so that the frame around the window is known.
        dialog.adjustSize();
        // Asking for the id forces the native window to be created before it is shown.
        dialog.winId();
        const QSize frame = dialog.frameGeometry().size();
        // move() places the outer frame, hence the frame's size: a corner at (800, 600) and a
        // frame of 500 by 400 give (300, 200).
        dialog.move(request.bottomRightAt->x - frame.width(), request.bottomRightAt->y - frame.height());
    }
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QColor chosen = dialog.selectedColor();
    if (!chosen.isValid())
        return std::nullopt;
    // The components lie between 0 and 255, so they fit the narrower type; alpha is not returned.
    return Color{static_cast<std::uint8_t>(chosen.red()), static_cast<std::uint8_t>(chosen.green()),
                 static_cast<std::uint8_t>(chosen.blue())};
}

// Goes through the request form, so an installed hook answers this call as well.
std::optional<Color> colorDialog(Color initial)
{
    ColorRequest request;
    request.initial = initial;
    return colorDialog(request);
}

ColorHook setColorHook(ColorHook hook)
{
    std::swap(g_colorHook, hook);
    return hook;
}

std::optional<FontDialogChoice> fontDialog(const FontDialogRequest& request)
{
    if (g_fontHook)
        return g_fontHook(request);
    if (!guiRunning())
        return std::nullopt;
    QFont initial;
    if (request.initial) {
        initial.setFamily(QString::fromStdString(request.initial->face));
        // A height of 0 keeps the default font's size. The sign is dropped because Qt wants a
        // positive pixel size: -16 gives 16.
        if (request.initial->height != 0)
            initial.setPixelSize(std::abs(request.initial->height));
        initial.setWeight(QFont::Weight(request.initial->weight));
        initial.setItalic(request.initial->italic);
        initial.setUnderline(request.initial->underline);
    }
    bool ok = false;
    // On cancel getFont returns the initial font, so only ok tells a cancel from a choice.
    const QFont chosen = QFontDialog::getFont(&ok, initial, QApplication::activeWindow());
    if (!ok)
        return std::nullopt;
    FontDialogChoice choice;
    choice.face = chosen.family().toStdString();
    // A size in points is turned into the character height at the fixed
    // resolution of this layer.
    constexpr double kFontDialogPointsPerInch = 72.0;
    // pixelSize() is -1 for a font sized in points. Adding 0.5 before the cast rounds to the
    // nearest pixel: at 96 pixels per inch, for example, 11 points are 14.67 and give 15.
    const int pixels = chosen.pixelSize() > 0
                           ? chosen.pixelSize()
                           : static_cast<int>(chosen.pointSizeF() * SystemMetrics::kPixelsPerInch /
                                                  kFontDialogPointsPerInch +
                                              0.5);
    choice.height = -pixels;
    choice.weight = chosen.weight();
    choice.italic = chosen.italic();
    choice.underline = chosen.underline();
    // The toolkit's dialog has no colour: the one given stays.
    choice.color = request.initialColor;
    return choice;
}

FontHook setFontHook(FontHook hook)
{
    std::swap(g_fontHook, hook);
    return hook;
}

bool openDocument(const std::filesystem::path& file)
{
    if (g_openHook)
        return g_openHook(file.string());
    if (!guiRunning())
        return false;
    // fromLocalFile builds a file address from the path, so characters such as # in a name are not
    // read as URL syntax.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file.string())));
}

bool openUrl(const std::string& url)
{
    // Shares its hook with openDocument; the hook can tell the two apart only by the text it
    // receives.
    if (g_openHook)
        return g_openHook(url);
    if (!guiRunning())
        return false;
    return QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}

OpenHook setOpenHook(OpenHook hook)
{
    std::swap(g_openHook, hook);
    return hook;
}

} // namespace platform::ui
