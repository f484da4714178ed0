/*
 * Stands in for the editor behind the file commands and for the person in front of them, so that a
 * test can run a whole import or export and read what happened. A test sets up formats, failures,
 * scene counts and dialog answers, then calls a command. The command reaches the services, which
 * note operations in one journal in the order they come, and opens dialogs, which the fixture's
 * hooks answer from queues. The queues are used from front to back, so answers must be queued in
 * the order the dialogs open.
 */
#pragma once

#include "app/shell/commands/FileCommandServices.h"
#include "app/shell/commands/ImportExportCommands.h"
#include "app/shell/commands/SceneFileCommands.h"
#include "app/shell/commands/tests/FileFormatsOnce.h"
#include "base/core/errors/IOException.h"
#include "base/core/errors/QXException.h"
#include "base/core/errors/UnregisteredTypeException.h"
#include "fileio/QXFileIO.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/dialogs/TemplateDialog.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <string>
#include <vector>

namespace filecommandstest {

// A format that scans nothing and notes what the import road tells it.
class RecordingFormat : public QXFileIO {
public:
    // The content kind is fixed here: setContentKind only notes what it is told, so getContentKind
    // goes on answering this value. A test that needs another kind adds the format again through
    // addFormat.
    explicit RecordingFormat(int content) : m_content(content) {}

    void loadCharacterFile(const std::string&) override {}
    void loadMotionFile(const std::string&) override {}
    void exportFile(const std::string&) override {}
    void saveToXML(AdvXMLParser::Element&) const override {}
    void loadFromXML(AdvXMLParser::Element&) override {}
    int getContentKind() const override { return m_content; }
    int scanFile(const std::string&) override { return kNothingToScan; }
    void setContentKind(int kind) override { contentKinds.push_back(kind); }
    void setFileVersion(int version) override { fileVersions.push_back(version); }
    // The path is noted before a refusal is thrown, so checks lists refused files too. The
    // warnings are added only when there is no refusal.
    void checkFileContent(const std::string& path, bool characterSelected) override
    {
        checks.push_back(path + (characterSelected ? " onto the selection" : ""));
        if (!refusal.empty())
            throw QXException(refusal);
        for (const ImportWarning& warning : warnings)
            addImportWarning(warning);
    }

    // Each call adds an entry, so an empty list means the setter was not called, which is not the
    // same as a call with 0.
    std::vector<int> contentKinds;
    std::vector<int> fileVersions;
    // What the format's check tells of every file, or the refusal it
    // throws; the files it was asked about.
    std::vector<ImportWarning> warnings;
    std::string refusal;
    std::vector<std::string> checks;
    // Whether a progress client was lent while the mode imported.
    bool progressLent = false;

private:
    int m_content;
};

// The services noted in the order they are asked for, as text; the test
// sets what they answer and which operation throws.
class RecordingFileCommandServices : public FileCommandServices {
public:
    bool isCharacterDocument() override { return characterDocument; }
    // Uses find because operator[] would add an empty entry to folders and change what a test
    // reads there.
    std::string getDefaultFolder(const std::string& category) override
    {
        const auto found = folders.find(category);
        return found == folders.end() ? std::string() : found->second;
    }
    // Keeps the folder of the chosen file, not the file: "/motion/walk.amc" stored under "Import"
    // leaves "/motion".
    void storeDefaultFolder(const std::string& category, const std::string& path) override
    {
        folders[category] = std::filesystem::path(path).parent_path().string();
    }

    void preOpen(const std::string& path) override { note("preOpen " + path); }
    void postOpen(const std::string& path) override { note("postOpen " + path); }
    void preView(const std::string& path) override { note("preView " + path); }
    void preSave(const std::string& path) override { note("preSave " + path); }
    void postSave(const std::string& path) override { note("postSave " + path); }

    // The options become four digits, translation then orientation, first of the character and
    // then of the root, so both root options alone read "0011".
    void loadPose(const std::string& path, PoseLoadOptions options) override
    {
        note("loadPose " + path + " " + flag(options.characterTranslation) + flag(options.characterOrientation) +
             flag(options.rootTranslation) + flag(options.rootOrientation));
    }
    void savePose(const std::string& path) override { note("savePose " + path); }
    void loadEnvironment(const std::string& path) override { note("loadEnvironment " + path); }
    void saveEnvironment(const std::string& path) override { note("saveEnvironment " + path); }
    void addToEnvironment(const std::string& path) override { note("addToEnvironment " + path); }
    // The line is built first but noted last. A refusal thrown by the check therefore leaves no
    // journal entry and does not touch importedOptions, while a failure set for "importFiles"
    // comes after both are written.
    void importFiles(const std::vector<std::string>& paths, FileIOInterface& io, int frame, int row) override
    {
        std::string line = "importFiles";
        for (const std::string& path : paths)
            line += " " + path;
        line += " @" + std::to_string(frame) + " row " + std::to_string(row);
        // The mode checks the files before it changes anything.
        io.checkImportFiles(paths, false);
        if (auto* format = dynamic_cast<RecordingFormat*>(&io))
            format->progressLent = io.getProgressClient() != nullptr;
        importedOptions = io.getImportOptions();
        note(line);
    }
    void exportFile(const std::string& path, FileIOInterface& io, int characterIndex) override
    {
        // Set before the note, which may throw, so that a test of a failed export can still see
        // which format was handed over.
        exportedWith = &io;
        note("exportFile " + path + " #" + std::to_string(characterIndex));
    }
    void exportAllCharacters(const std::string& path, FileIOInterface& io, bool oneFile) override
    {
        exportedWith = &io;
        note("exportAllCharacters " + path + (oneFile ? " one file" : " numbered"));
    }
    int getCurrentFrame() override { return currentFrame; }
    // Shared calls these commands never make.
    void selectSelectionTool() override {}
    void deselectAll() override {}
    void setActiveEditCharacter(int, bool) override {}
    // The selection counts as empty only when there are no selected positions and
    // characterSelected is off. The flag lets an import test have a selection without naming
    // positions.
    bool isCharacterSelectionEmpty() override { return selectedPositions.empty() && !characterSelected; }
    bool isSelectedCharacterInScene() override { return selectedInScene; }
    bool selectedCharacterHasSimulationEvent() override { return hasSimulationEvent; }
    std::string getSelectedCharacterName() override { return selectedName; }
    std::string getSelectedCharacterExportPath() override { return selectedPath; }

    int getSceneCharacterCount() override { return sceneCharacters; }
    float getAnimationFrameRate() override { return frameRate; }
    std::pair<int, int> getSaveRange() override { return saveRange; }
    FileIOInterface* getFileIO(const std::string& key) override
    {
        const auto found = formats.find(key);
        if (found == formats.end())
            throw UnregisteredTypeException(key, "FileIOInterface");
        return found->second.get();
    }
    // The formats here stay: a test reads them after the command.
    std::unique_ptr<QXData::FormatOptionsTrial> tryFormatOptions() override { return nullptr; }

    int getWorldCharacterCount() override { return worldCharacters; }
    std::vector<int> getSelectedWorldCharacters() override { return selectedPositions; }
    // The line is noted before the selection changes, so a failure set for "select" leaves the old
    // positions. Otherwise the new ones stay, and a later getSelectedWorldCharacters sees them.
    void selectWorldCharacters(const std::vector<int>& positions) override
    {
        std::string line = "select";
        for (int position : positions)
            line += " " + std::to_string(position);
        note(line);
        selectedPositions = positions;
    }

    void loadViewports(const std::string& path) override { note("loadViewports " + path); }
    bool hasView() override { return viewShown; }
    void requestRedraw() override { note("redraw"); }
    void fitTimeline() override { note("fit timeline"); }
    void refreshTimeline() override { note("refresh timeline"); }

    // Puts a new format under the key and destroys the one that was there, so references to the
    // old one must not be used again. The returned reference lasts until the key is added anew;
    // other keys do not move the format, as the map holds it by pointer.
    RecordingFormat& addFormat(const std::string& key, int content)
    {
        auto made = std::make_unique<RecordingFormat>(content);
        RecordingFormat& format = *made;
        formats[key] = std::move(made);
        return format;
    }

    std::vector<std::string> journal;
    // The operation (the journal's first word) that throws QXException with
    // this message, after it is noted.
    std::map<std::string, std::string> failures;
    // The operation that throws IOException for a file it could not write:
    // the format's own words, then the file and why.
    std::map<std::string, std::pair<std::string, std::string>> writeFailures;
    std::map<std::string, std::string> folders;
    std::map<std::string, std::unique_ptr<FileIOInterface>> formats;
    std::optional<IOOptions> importedOptions;
    // Not owned. It keeps its value from one export to the next, so a test that runs several may
    // have to set it to null in between.
    FileIOInterface* exportedWith = nullptr;
    bool characterDocument = false;
    bool characterSelected = false;
    bool selectedInScene = false;
    bool hasSimulationEvent = false;
    bool viewShown = false;
    std::string selectedName;
    std::string selectedPath;
    std::vector<int> selectedPositions;
    int currentFrame = 0;
    int sceneCharacters = 0;
    int worldCharacters = 0;
    float frameRate = 30.0f;
    std::pair<int, int> saveRange{0, 0};

private:
    static std::string flag(bool on) { return on ? "1" : "0"; }
    // The line is kept before the throw, so the failed call is still seen. The key is the text up
    // to the first space, or the whole line if there is none: "exportFile /out/take.bvh #1" looks
    // up "exportFile", and "fit timeline" looks up "fit". When both maps hold the key, failures
    // wins.
    void note(const std::string& line)
    {
        journal.push_back(line);
        const auto failure = failures.find(line.substr(0, line.find(' ')));
        if (failure != failures.end())
            throw QXException(failure->second);
        const auto writeFailure = writeFailures.find(line.substr(0, line.find(' ')));
        if (writeFailure != writeFailures.end())
            throw IOException(writeFailure->second.first, writeFailure->second.second);
    }
};

// The file dialogs, message boxes and template dialogs answered by the
// test, each request kept. A file dialog without an answer is cancelled; a
// message box without one answers Ok; a template dialog without an action
// is answered OK.
class FileCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The dialogs' filters and the import roads are the registered
        // formats'.
        registerFileFormatsOnce();
        SceneFileCommands::setImportFilterIndex(1);
        platform::ui::setFileHook([this](const platform::ui::FileRequest& request) {
            fileRequests.push_back(request);
            std::optional<platform::ui::FileChoice> answer;
            // A queued nullopt is an answer too: cancelFileDialog uses up one turn, so a file
            // queued after it goes to the dialog that follows.
            if (!fileAnswers.empty()) {
                answer = fileAnswers.front();
                fileAnswers.pop_front();
            }
            return answer;
        });
        platform::ui::setMessageHook([this](const platform::ui::MessageRequest& request) {
            messages.push_back(request.text);
            icons.push_back(request.icon);
            if (messageAnswers.empty())
                return platform::ui::MessageAnswer::Ok;
            const platform::ui::MessageAnswer answer = messageAnswers.front();
            messageAnswers.pop_front();
            return answer;
        });
        platform::ui::setDialogHook([this](platform::ui::TemplateDialog& shown) {
            dialogs.push_back(shown.id());
            if (dialogActions.empty()) {
                shown.click(platform::ui::kDialogIdOk);
                return;
            }
            // Taken off the queue before it runs, so a dialog opened from inside the action gets
            // the next action and not this one again.
            auto action = std::move(dialogActions.front());
            dialogActions.pop_front();
            action(shown);
        });
    }

    // The hooks hold this fixture's address, so they must go before it is destroyed. The import
    // filter index is static and would otherwise carry over into the next test.
    void TearDown() override
    {
        platform::ui::setDialogHook({});
        platform::ui::setMessageHook({});
        platform::ui::setFileHook({});
        SceneFileCommands::setImportFilterIndex(1);
    }

    // The next file dialog chooses the file, with the filter index given.
    void chooseFile(const std::string& path, int filterIndex = 1)
    {
        platform::ui::FileChoice choice;
        choice.file = path;
        // Counted from 1: in the export dialog's filter 7 is the BVH entry and 15, the last, is
        // All Files.
        choice.filterIndex = filterIndex;
        fileAnswers.push_back(choice);
    }
    void cancelFileDialog() { fileAnswers.push_back(std::nullopt); }

    // Must stay ahead of the two command objects, which are built from it: members are initialised
    // in the order they are declared.
    RecordingFileCommandServices services;
    SceneFileCommands sceneFiles{services};
    ImportExportCommands importExport{services, sceneFiles};
    std::vector<platform::ui::FileRequest> fileRequests;
    std::deque<std::optional<platform::ui::FileChoice>> fileAnswers;
    std::vector<std::string> messages;
    std::vector<platform::ui::MessageIcon> icons;
    std::deque<platform::ui::MessageAnswer> messageAnswers;
    std::vector<int> dialogs;
    std::deque<std::function<void(platform::ui::TemplateDialog&)>> dialogActions;
};

} // namespace filecommandstest
