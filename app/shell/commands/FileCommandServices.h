#pragma once

#include "app/shell/commands/CommandServices.h"
#include "runtime/modes/OrvSMode.h"
#include "scene/model/document/FormatOptionsTrial.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class FileIOInterface;

// What the main frame's scene file, import and export commands ask of the
// program: the document's kind and version control, the remembered folders
// of "Paths", the current mode (asked anew at each call, since the
// operations switch modes), the live scene's formats and characters, the
// renderer, the viewport view and the timeline. Without a document, an
// engine, a scene or a view the actions do nothing and the queries answer
// false, 0 or nothing. The program's answers are
// DocumentFileCommandServices; tests put their own in its place.
class FileCommandServices : public CommandServices {
public:
    virtual ~FileCommandServices() = default;

    virtual bool isCharacterDocument() = 0;

    // A category's folder under "Paths" (empty when none is kept), and the
    // folder of a chosen file kept as the category's.
    virtual std::string getDefaultFolder(const std::string& category) = 0;
    virtual void storeDefaultFolder(const std::string& category, const std::string& path) = 0;

    // The document's version control, told around the file operations.
    virtual void preOpen(const std::string& path) = 0;
    virtual void postOpen(const std::string& path) = 0;
    // Before a file is read for import.
    virtual void preView(const std::string& path) = 0;

    // The current mode. The file operations may throw QXException.
    virtual void loadPose(const std::string& path, PoseLoadOptions options) = 0;
    virtual void savePose(const std::string& path) = 0;
    virtual void loadEnvironment(const std::string& path) = 0;
    virtual void saveEnvironment(const std::string& path) = 0;
    virtual void addToEnvironment(const std::string& path) = 0;
    virtual void importFiles(const std::vector<std::string>& paths, FileIOInterface& io, int frame, int row) = 0;
    virtual void exportFile(const std::string& path, FileIOInterface& io, int characterIndex) = 0;
    virtual void exportAllCharacters(const std::string& path, FileIOInterface& io, bool oneFile) = 0;
    virtual bool isCharacterSelectionEmpty() = 0;
    virtual bool isSelectedCharacterInScene() = 0;
    virtual bool selectedCharacterHasSimulationEvent() = 0;
    virtual std::string getSelectedCharacterExportPath() = 0;

    // The live scene: the number of characters its document holds, the
    // animation frame rate, and its format object by format key (the
    // factory's UnregisteredTypeException for a key it does not know; null
    // without a scene).
    virtual int getSceneCharacterCount() = 0;
    virtual float getAnimationFrameRate() = 0;
    virtual FileIOInterface* getFileIO(const std::string& key) = 0;
    // getFileIO adds a format's object to the scene, and Save then writes
    // its options: a trial over the objects it gains while a person is asked
    // for them, kept once they are confirmed (null without a scene).
    virtual std::unique_ptr<QXData::FormatOptionsTrial> tryFormatOptions() = 0;

    // The World's characters by their position in its list: how many it
    // holds, the positions of the selected ones in selection order (a
    // selected character the World does not hold raises its
    // NotFoundException), and exactly those positions made the selection.
    virtual int getWorldCharacterCount() = 0;
    virtual std::vector<int> getSelectedWorldCharacters() = 0;
    virtual void selectWorldCharacters(const std::vector<int>& positions) = 0;

    // The renderer loads its viewports from a file (the XML layer's errors
    // reach the caller) and draws them again.
    virtual void loadViewports(const std::string& path) = 0;
    // The timeline: zoomed to fit what was imported, and its tracks built
    // again from the scene.
    virtual void fitTimeline() = 0;
    virtual void refreshTimeline() = 0;
};
