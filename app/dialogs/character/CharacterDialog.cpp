/*
 * Runs a modal character picker: it builds list rows from the files in the custom folders and
 * turns the selected row into character names and paths. Derived dialogs supply the rows in
 * fillList, and a changed folder rebuilds them before the enabled states are worked out again.
 * m_rows and m_headers run in parallel and are copied to m_dialog and, while one exists, to the
 * shown list window. Accepting stores the results before the dialog ends, so they can be read
 * after DoModal returns.
 */
#include "app/dialogs/character/CharacterDialog.h"

#include "app/controls/DarkScheme.h"
#include "app/controls/ListBox.h"
#include "app/controls/ProgramIcons.h"
#include "app/dialogs/FolderDialog.h"
#include "app/views/MainFrameInterface.h"
#include "base/core/persist/FileProject.h"
#include "base/core/util/FileUtils.h"
#include "base/core/util/PathUtils.h"
#include "platform/os/SuiteFolders.h"
#include "runtime/PreferencesLocation.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

namespace {

std::string characterDialogLower(std::string text)
{
    // The parameter is unsigned char because tolower is undefined for the negative values a plain
    // char can hold. The length stays the same, so a position found in the lowered text also fits
    // the original, which addKindSection relies on.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string characterDialogUpper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

std::string characterDialogTrim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

bool characterFolderExists(const std::string& folder)
{
    // Passing an error_code makes a missing or unreadable folder give false instead of an
    // exception.
    std::error_code error;
    return !folder.empty() && std::filesystem::is_directory(folder, error);
}

// The list as the window shows it: the owner-drawn list with bold headers,
// kept in step with the dialog's rows while the window lives.
class CharacterListWindow : public platform::ui::DialogWindowControl {
public:
    using Unregister = std::function<void()>;
    explicit CharacterListWindow(platform::ui::Widget& parent)
    {
        // The list is the template's first control, so its window is made
        // before the others, which take the dialog's colours from here.
        DarkScheme::applyControlColours(parent, DarkScheme::ChildKind::Dialog);
        m_list.create(parent);
        DarkScheme::applyControlColours(*m_list.window(), DarkScheme::ChildKind::List);
    }
    // Tells the dialog that the window is gone, so that syncShownList stops using its pointer to
    // it.
    ~CharacterListWindow() override
    {
        if (m_unregister)
            m_unregister();
    }
    void setUnregister(Unregister unregister) { m_unregister = std::move(unregister); }
    // What a person does in the shown list reaches the dialog.
    void onPersonsChoice(std::function<void(int row)> chosen, std::function<void()> doubleClicked)
    {
        m_list.window()->onSelectionChanged(std::move(chosen));
        // The clicked row number is dropped, because the dialog's double-click handling tests its
        // own current selection.
        m_list.window()->onDoubleClick([doubleClicked = std::move(doubleClicked)](int) { doubleClicked(); });
    }
    // Rebuilds the window from scratch. Marks are cleared with the rows because they are set by
    // row number, and the selection is set last, once the row it refers to exists. headers must be
    // at least as long as rows.
    void show(const std::vector<std::string>& rows, const std::vector<bool>& headers, int selection)
    {
        m_list.window()->clear();
        m_list.clearMarks();
        for (std::size_t row = 0; row < rows.size(); ++row) {
            m_list.addString(rows[row]);
            if (headers[row])
                m_list.setMarked(static_cast<int>(row), true);
        }
        m_list.window()->setSelected(selection);
    }
    platform::ui::Widget& widget() override { return *m_list.window(); }

private:
    ListBox m_list;
    Unregister m_unregister;
};

} // namespace

platform::ui::DialogTemplate CharacterDialog::characterTemplate(int templateId, std::string title,
                                                                std::vector<platform::ui::DialogControlTemplate> extras,
                                                                int extraHeight)
{
    using platform::ui::DialogControlKind;
    // The extras sit between the list and the folder line, and everything below moves down by
    // extraHeight. The buttons start 22 units under folderTop and are 14 high, so they end at 36
    // and the height of folderTop + 44 leaves 8 units beneath them.
    const int folderTop = kExtrasTop + extraHeight;
    platform::ui::DialogTemplate made{templateId, std::move(title), 230, folderTop + 44, {}};
    made.controls.push_back({DialogControlKind::Window, kListId, "", {7, 7, 216, 122}});
    for (auto& extra : extras)
        made.controls.push_back(std::move(extra));
    made.controls.push_back(
        {DialogControlKind::Label, platform::ui::kDialogIdStatic, "Custom folder:", {7, folderTop + 2, 59, 10}});
    made.controls.push_back({DialogControlKind::Edit, kFolderEditId, "", {67, folderTop, 111, 13}});
    made.controls.push_back({DialogControlKind::Button, kBrowseFolderId, "Browse...", {183, folderTop, 40, 13}});
    made.controls.push_back(
        {DialogControlKind::Button, platform::ui::kDialogIdOk, "OK", {118, folderTop + 22, 50, 14}, true});
    made.controls.push_back(
        {DialogControlKind::Button, platform::ui::kDialogIdCancel, "Cancel", {173, folderTop + 22, 50, 14}});
    return made;
}

CharacterDialog::Folders CharacterDialog::libraryFolders(FileProject& project, MainFrameInterface* frame)
{
    // The project's custom location is the default; a non-empty folder stored in the profile
    // replaces it. Without a frame there is no profile to ask, so the default stands.
    Folders folders{project.getLocationPath(kCustomLocation), project.getLocationPath(kStandardLocation),
                    platform::os::SuiteFolders::find().data.string()};
    if (frame) {
        const std::string stored = frame->getProfilePath(kProfileKey);
        if (!stored.empty())
            folders.custom = stored;
    }
    return folders;
}

bool CharacterDialog::isReservedName(const std::string& name)
{
    // These names stand for built-in characters. addKindSection leaves out custom files with the
    // same names, so such a row has one meaning, and pathOf can tell the standard files by name
    // alone. The comparison is exact, including case.
    return name == kStandardSimulation || name == kStandardProp || name == kStandardRig || name == kAdvancedRig;
}

CharacterDialog::CharacterDialog(platform::ui::DialogTemplate dialogTemplate, Folders folders,
                                 MainFrameInterface* frame)
    : m_dialog(std::move(dialogTemplate)), m_customFolder(std::move(folders.custom)),
      m_standardFolder(std::move(folders.standard)), m_dataFolder(std::move(folders.data)), m_frame(frame),
      m_listBrush(DarkScheme::kPaneBackground), m_dialogBrush(DarkScheme::kDialogBackground)
{
    // The handlers capture this, so the dialog must stay at its address while m_dialog can call
    // them. They run after construction, which lets the calls reach a derived class's overrides.
    m_dialog.onInit([this] { OnInitDialog(); });
    m_dialog.onClick(platform::ui::kDialogIdOk, [this] { OnOK(); });
    m_dialog.onClick(kBrowseFolderId, [this] { onBrowseFolder(); });
    m_dialog.onSelectionChange(kListId, [this] { onListSelectionChanged(); });
    // Typing into any edit, in the shown window or through typeInto.
    for (const platform::ui::DialogControlTemplate& control : m_dialog.dialogTemplate().controls)
        if (control.kind == platform::ui::DialogControlKind::Edit)
            m_dialog.onEditChange(control.id, [this, id = control.id] { onEditChanged(id); });
    m_dialog.onCreateWindow(kListId, [this](platform::ui::Widget& parent) {
        auto shown = std::make_unique<CharacterListWindow>(parent);
        // m_shownList only observes; ownership leaves with the returned pointer. The window may be
        // created after the rows were filled, so it is synchronised at once.
        m_shownList = shown.get();
        shown->setUnregister([this] { m_shownList = nullptr; });
        shown->onPersonsChoice([this](int row) { m_dialog.choose(kListId, row); }, [this] { doubleClickList(); });
        syncShownList();
        return shown;
    });
}

CharacterDialog::~CharacterDialog() = default;

int CharacterDialog::DoModal()
{
    return m_dialog.run();
}

platform::ui::Image CharacterDialog::render()
{
    // No modal loop runs here, so the initialisation is called directly; otherwise the image would
    // lack the rows and the folder.
    OnInitDialog();
    return m_dialog.render();
}

bool CharacterDialog::isHeaderRow(int row) const
{
    return row >= 0 && row < static_cast<int>(m_headers.size()) && m_headers[static_cast<std::size_t>(row)];
}

void CharacterDialog::typeInto(int controlId, const std::string& text)
{
    if (!m_dialog.isEnabled(controlId))
        return;
    m_dialog.typeText(controlId, text);
}

void CharacterDialog::doubleClickList()
{
    // Acts as OK, but only on a real entry: a double click on a header or an empty row does
    // nothing.
    if (m_dialog.isEnabled(kListId) && isSelectionValid())
        OnOK();
}

const CColorButton& CharacterDialog::colourButton(int controlId) const
{
    switch (controlId) {
    case kBrowseFolderId:
        return m_browseButton;
    case platform::ui::kDialogIdOk:
        return m_okButton;
    case platform::ui::kDialogIdCancel:
        return m_cancelButton;
    default:
        // Only the three buttons above have colours here; any other id is a caller's error and
        // throws.
        throw std::out_of_range("no colour button " + std::to_string(controlId));
    }
}

void CharacterDialog::OnInitDialog()
{
    ProgramIcons().applyTo(m_dialog);
    clearList();
    // showFolder fills the list again through onEditChanged, so fillList runs twice during opening
    // and has to give the same result when repeated.
    fillList();
    showFolder();
    applyColours();
}

void CharacterDialog::applyColours()
{
    for (CColorButton* button : {&m_browseButton, &m_okButton, &m_cancelButton})
        DarkScheme::applyButtonColours(*button);
}

void CharacterDialog::showFolder()
{
    // Showing the folder counts as a change of it.
    m_dialog.setText(kFolderEditId, withUpperFirstLetter(m_customFolder));
    onEditChanged(kFolderEditId);
}

void CharacterDialog::setEditQuietly(int controlId, const std::string& text)
{
    m_dialog.setText(controlId, text);
}

void CharacterDialog::onEditChanged(int controlId)
{
    if (controlId != kFolderEditId)
        return;
    m_customFolder = m_dialog.text(kFolderEditId);
    // The rows are rebuilt first because the enabled states depend on the selection within the new
    // list.
    refillList();
    updateEnabledStates();
}

void CharacterDialog::onBrowseFolder()
{
    FolderDialog browser(m_customFolder, kBrowseTitle, kBrowseFlags);
    if (browser.DoModal() != FolderDialog::kChosen)
        return;
    const std::string chosen = browser.getFolderPath();
    std::error_code error;
    // A path that does not exist leaves the current folder, the list and the profile untouched.
    if (!std::filesystem::exists(chosen, error))
        return;
    m_customFolder = chosen;
    if (m_frame) {
        std::filesystem::path stored(chosen);
        // A path with an extension is treated as a file and its parent is stored: "/lib/ann.x" is
        // kept as "/lib". libraryFolders reads the same key back.
        if (stored.has_extension())
            stored = stored.parent_path();
        m_frame->setProfilePath(kProfileKey, stored.string());
    }
    refillList();
    m_dialog.setText(kFolderEditId, withUpperFirstLetter(m_customFolder));
    updateEnabledStates();
}

void CharacterDialog::onListSelectionChanged()
{
    updateEnabledStates();
}

void CharacterDialog::updateEnabledStates()
{
    // Header and empty rows cannot be accepted. Derived dialogs call this first and then set their
    // own controls.
    m_dialog.setEnabled(platform::ui::kDialogIdOk, isSelectionValid());
}

void CharacterDialog::OnOK()
{
    setResultsFromSelection();
    endWithOk();
}

void CharacterDialog::endWithOk()
{
    // Closing more than once has no further effect.
    if (!m_dialog.ended())
        m_dialog.end(platform::ui::kDialogIdOk);
}

void CharacterDialog::setResultsFromSelection()
{
    m_chosenName = selectedName();
    // The two kinds are resolved separately, so either may be empty; pathOf turns an empty name
    // into an empty path.
    m_simulationName = resolve(EntryKind::Simulation);
    m_referenceName = resolve(EntryKind::Reference);
    m_simulationPath = pathOf(m_simulationName);
    m_referencePath = pathOf(m_referenceName);
}

// --- The list ------------------------------------------------------------------------------

void CharacterDialog::clearList()
{
    // Both vectors must change together, since a row's header flag is looked up by the row's own
    // index.
    m_rows.clear();
    m_headers.clear();
    mirrorList();
}

void CharacterDialog::refillList()
{
    clearList();
    fillList();
}

void CharacterDialog::mirrorList()
{
    m_dialog.setItems(kListId, m_rows);
    syncShownList();
}

void CharacterDialog::selectRow(int row)
{
    m_dialog.setSelection(kListId, row);
    syncShownList();
}

void CharacterDialog::syncShownList()
{
    // The cast relies on the pointer coming from the window creation handler in the constructor,
    // which makes a CharacterListWindow.
    if (m_shownList)
        static_cast<CharacterListWindow*>(m_shownList)->show(m_rows, m_headers, m_dialog.selection(kListId));
}

int CharacterDialog::rowCount() const
{
    return static_cast<int>(m_rows.size());
}

void CharacterDialog::addSection(const std::string& header)
{
    // Sections after the first get an empty row in front. With rows 0 and 1 in use, the empty row
    // is 2 and the header is 3, which is what m_sectionHeader records for closeSection.
    if (!m_rows.empty()) {
        m_rows.emplace_back();
        m_headers.push_back(false);
    }
    m_sectionHeader = rowCount();
    m_sectionEntries = 0;
    m_rows.push_back(" " + header);
    m_headers.push_back(true);
    mirrorList();
}

void CharacterDialog::addEntry(const std::string& name)
{
    // The leading space indents the row and keeps it from ever being an empty string, which marks
    // a separator. selectedName trims it off again.
    m_rows.push_back(" " + name);
    m_headers.push_back(false);
    ++m_sectionEntries;
    mirrorList();
}

void CharacterDialog::closeSection()
{
    // A section with entries stays as it is. An empty one is removed with its separator: for a
    // header at row 3, rows 2 to the end are erased. Resetting m_sectionHeader makes a second call
    // harmless.
    if (m_sectionHeader < 0 || m_sectionEntries > 0)
        return;
    // The empty row before a header exists only when the header is not first.
    const int first = m_sectionHeader > 0 ? m_sectionHeader - 1 : m_sectionHeader;
    m_rows.erase(m_rows.begin() + first, m_rows.end());
    m_headers.erase(m_headers.begin() + first, m_headers.end());
    m_sectionHeader = -1;
    mirrorList();
}

// Simulations are listed from all files with the extension, minus those that carry the reference
// ending. The other two kinds start from the files with the reference ending and divide them by
// whether a simulation of the same name exists: Reference takes those with one, Prop those
// without.
void CharacterDialog::addKindSection(const std::string& header, EntryKind kind)
{
    addSection(header);
    const std::string ending =
        kind == EntryKind::Simulation ? std::string(kExtension) : std::string(kReferenceSuffix) + kExtension;
    const std::string referenceEnding = std::string(kReferenceSuffix) + kExtension;
    // One listing of every custom folder: a name saved in both is one row.
    std::vector<std::string> files;
    for (const std::string& folder : customFolders())
        if (characterFolderExists(folder))
            listFiles(files, appendBackslash(folder), "*" + ending, true);
    // unique drops only neighbouring duplicates, so the sort has to come first; it also puts the
    // entries in order.
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    for (const std::string& file : files) {
        if (characterDialogUpper(std::filesystem::path(file).extension().string()) != std::string(".") + kExtensionKey)
            continue;
        const std::string lower = characterDialogLower(file);
        // The ending is searched for in the lowered copy, but the name is cut from the original so
        // that the row keeps the file's own capitals.
        const std::string name = file.substr(0, lower.find(ending));
        bool listed = false;
        switch (kind) {
        case EntryKind::Simulation:
            listed = lower.find(referenceEnding) == std::string::npos;
            break;
        case EntryKind::Reference:
            listed = customHolds(name);
            break;
        case EntryKind::Prop:
            listed = !customHolds(name);
            break;
        }
        if (listed && !isReservedName(name))
            addEntry(name);
    }
    closeSection();
}

void CharacterDialog::selectSecondRow()
{
    // Row 0 is a header, so row 1 is the first entry. A list with fewer than two rows is left
    // without a choice.
    if (rowCount() >= 2)
        selectRow(1);
}

bool CharacterDialog::isSelectionValid() const
{
    const int row = m_dialog.selection(kListId);
    // The range is tested before the row is read, because the selection can be negative or lie
    // past the end of a list that has shrunk.
    return row >= 0 && row < rowCount() && !m_rows[static_cast<std::size_t>(row)].empty() && !isHeaderRow(row);
}

std::string CharacterDialog::selectedName() const
{
    if (!isSelectionValid())
        return {};
    return characterDialogTrim(m_rows[static_cast<std::size_t>(m_dialog.selection(kListId))]);
}

// --- Resolution ----------------------------------------------------------------------------

std::vector<std::string> CharacterDialog::customFolders() const
{
    // The reading folder comes first, so its file wins when both folders hold the same name. If it
    // is the custom folder itself, one entry is returned and nothing is searched twice.
    const std::string kept = PreferencesLocation::folderForReading(m_customFolder, m_dataFolder);
    if (kept == m_customFolder)
        return {m_customFolder};
    return {kept, m_customFolder};
}

std::string CharacterDialog::customFolderForSaving() const
{
    return PreferencesLocation::folderForWriting(m_customFolder, m_dataFolder);
}

std::string CharacterDialog::customFileNamed(const std::string& file) const
{
    for (const std::string& folder : customFolders()) {
        if (!characterFolderExists(folder))
            continue;
        std::vector<std::string> found;
        listFiles(found, appendBackslash(folder), file);
        // Uses the name as the listing returned it, from the first folder with a match; an empty
        // result means that no folder has the file.
        if (!found.empty())
            return joinPath(folder, found.front());
    }
    return {};
}

bool CharacterDialog::customHolds(const std::string& stem) const
{
    // Without the test for an empty stem, the search would be for a file named by the extension
    // alone.
    return !stem.empty() && !customFileNamed(stem + kExtension).empty();
}

std::string CharacterDialog::resolve(EntryKind kind) const
{
    const std::string name = selectedName();
    if (name.empty())
        return {};
    // The standard names are accepted without looking for a file. For a simulation the name itself
    // is returned; every other kind gets the name with the reference suffix, so Prop and Reference
    // resolve alike.
    if (kind == EntryKind::Simulation)
        return customHolds(name) || name == kStandardSimulation ? name : std::string();
    const std::string reference = name + kReferenceSuffix;
    return customHolds(reference) || name == kStandardProp ? reference : std::string();
}

std::string CharacterDialog::pathOf(const std::string& resolved) const
{
    if (resolved.empty())
        return {};
    const bool standard = resolved == kStandardSimulation || resolved == std::string(kStandardProp) + kReferenceSuffix;
    // Standard names are settled first, so a custom file of the same name cannot take their place.
    if (standard)
        return joinPath(m_standardFolder, resolved + kExtension);
    const std::string found = customFileNamed(resolved + kExtension);
    // With no file found, the result is still a path in the custom folder, so a non-empty path
    // does not prove that the file exists.
    return found.empty() ? joinPath(m_customFolder, resolved + kExtension) : found;
}

std::string CharacterDialog::joinPath(const std::string& folder, const std::string& file)
{
    return (std::filesystem::path(folder) / file).string();
}

std::string CharacterDialog::withUpperFirstLetter(std::string text)
{
    // Turns "c:\lib" into "C:\lib". The test for empty text guards the index, and the cast keeps
    // toupper within its defined range.
    if (!text.empty())
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}
