#pragma once

#include "base/core/containers/ClassFactory.h"
#include "base/core/util/FileStamp.h"
#include "scene/model/services/ExportRequest.h"
#include "scene/model/services/IOOptions.h"
#include "scene/model/services/ImportRequest.h"
#include "scene/model/services/ImportWarning.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class FrameBufferIterator;
class ObjectNode;
class ProgressClient;

namespace AdvXMLParser {
class Element;
}

namespace QXData {
class CharacterData;
}

// One file format as the scene, the animation event and the modes hold it:
// the import and export settings the user last chose for it and what an
// import or export is lent (characters, cursor, progress). The file import
// and export library derives its format base from it and registers the
// formats in ClassFactory<FileIOInterface> by format name.
class FileIOInterface {
public:
    // The content kind bits of a format.
    static constexpr int kCharacterContent = 1;
    static constexpr int kMotionContent = 2;
    // What the content kind answers for a file of other content (a mesh, a
    // camera).
    static constexpr int kOtherContent = 4;

    virtual ~FileIOInterface() = default;
    // Copies the source's import (or export) options into this object's;
    // a format with options of its own copies those too.
    virtual void setImportOptions(const FileIOInterface& source);
    virtual void setExportOptions(const FileIOInterface& source);
    // Adds the format's own element, named by the format, with its import
    // and export options under the parent.
    virtual void saveToXML(AdvXMLParser::Element& parent) const = 0;
    // Reads the options from the format's element.
    virtual void loadFromXML(AdvXMLParser::Element& element) = 0;

    // The choices of the import and export dialogs.
    void setImportOptions(const IOOptions& options) { m_importOptions = options; }
    void setExportOptions(const IOOptions& options) { m_exportOptions = options; }
    const IOOptions& getImportOptions() const { return m_importOptions; }
    IOOptions& getImportOptions() { return m_importOptions; }
    const IOOptions& getExportOptions() const { return m_exportOptions; }
    IOOptions& getExportOptions() { return m_exportOptions; }
    // Keeps the export request's range inside the frames its cursor's
    // buffer holds; exporters call it before they write. The export
    // options' range is clamped alike, so that the export dialog next
    // offers a range that can be written. Without a cursor there is
    // nothing to clamp against and both ranges stay.
    void clampExportRange();
    // Writes the import and then the export options as the first two
    // "IOOptions" children of the format's element.
    void saveOptions(AdvXMLParser::Element& formatElement) const;
    // Reads the first "IOOptions" child into both records, every later one
    // into the export options; other children are ignored.
    void loadOptions(const AdvXMLParser::Element& formatElement);

    // The import option of that name as text ("true"/"false" for
    // switches); empty for an option the format does not have. The base
    // answers the options that the modes and the animation event read from
    // the import record (frameOffset, singleNode, deleteExisting,
    // mustCreateAnimEvent, mustCreateSimulationEvents, includeAllChannels,
    // useRetargeting, retargetRefFile).
    virtual std::string getImportOption(const std::string& name) const;
    bool getImportSwitch(const std::string& name) const { return getImportOption(name) == "true"; }
    int getImportNumber(const std::string& name) const;
    // The export option of that name, the same way, from the export
    // record.
    virtual std::string getExportOption(const std::string& name) const;
    bool getExportSwitch(const std::string& name) const { return getExportOption(name) == "true"; }

    // What the format's files hold (CharacterContent, MotionContent); none
    // for a format that imports nothing.
    virtual int getContentKind() const { return 0; }
    // Whether the user may choose the root node, and whether the reader
    // itself then builds the character from that node.
    virtual bool canSelectRootNode() const { return false; }
    virtual bool readsFromRootNode() const { return false; }
    // Whether the user may import the chosen root node alone.
    virtual bool offersSingleNodeImport() const { return false; }
    // Whether one export writes every character into one file.
    virtual bool writesAllCharactersInOneFile() const { return false; }
    // Read a character file into the request's target character, a motion
    // file onto its target at its cursor. The request's characters and
    // cursor stay lent to the format after the call, as the format's
    // readers and a later export or transfer find them. A format without
    // that content throws QXException naming the format's missing reader.
    void importCharacter(const std::string& fileName, const ImportRequest& request);
    void importMotion(const std::string& fileName, const ImportRequest& request);
    // Reads as much of the file as tells whether its import would be
    // refused, and raises that refusal (QXException naming the file and the
    // fault) before an import changes anything; a format that cannot tell
    // beforehand reads nothing (checkFileContent). characterSelected: a
    // character of the scene will take what the file holds. importCharacter
    // (with the motion when getImportMotion() says it follows) and
    // importMotion run it first themselves unless it passed already for the
    // file as it is, so no caller builds a character from a damaged file.
    void checkImportFile(const std::string& fileName, bool characterSelected);
    // The same for the files one import reads together (a skeleton file,
    // then the motion file read onto the character it builds), all before
    // the import changes anything.
    void checkImportFiles(const std::vector<std::string>& fileNames, bool characterSelected);
    // What the last checkImportFile found suspicious in the file without
    // refusing it, for the person to be told once the import is done.
    const std::vector<ImportWarning>& getImportWarnings() const { return m_importWarnings; }

    // Whether lending a request makes the format's per-target state (the
    // character it reads into or writes, with its records per joint) afresh
    // when the character is the one the state was made for: an import keeps
    // it, so that the motion read after a character continues from what that
    // one built; an export of the scene, or a caller handing the format a
    // character back, makes it afresh.
    enum class TargetState { Kept, MadeAfresh };
    // The characters and cursor an import lends now (not owned): the
    // readers build the character in the scratch character when one is set
    // and read motion onto the result character when one is set, otherwise
    // both into the target. Exports never read it.
    const ImportRequest& getImportRequest() const { return m_request; }
    // Lends these instead; an empty request takes them all back. The
    // per-target state is made for a target it was not made for, and for
    // the same one when asked.
    void setImportRequest(const ImportRequest& request, TargetState state = TargetState::Kept);
    // What the export lent now writes (not owned). Imports never read it.
    const ExportRequest& getExportRequest() const { return m_exportRequest; }
    // Lends this export instead. A request with a character makes the
    // per-target state for it as an import request does; one without (an
    // empty one takes the loan back) leaves the state as it is.
    void setExportRequest(const ExportRequest& request, TargetState state = TargetState::Kept);
    // The export of the character read through the cursor over the export
    // options' frame range at their frame rate.
    ExportRequest makeExportRequest(QXData::CharacterData* character, FrameBufferIterator* cursor) const;
    // Reads what is neither character nor motion onto the target node;
    // nothing for a format without such content.
    virtual void importOther(const std::string& fileName);
    // Writes what the export request asks. A format that writes nothing
    // throws QXException.
    virtual void exportFile(const std::string& fileName);
    // Moves the reference character's recorded motion onto the target by
    // simulation, with the import options. QXException where the format
    // has no transfer.
    virtual void dynamicMotionTransfer(QXData::CharacterData& target, QXData::CharacterData& reference,
                                       FrameBufferIterator& targetCursor, FrameBufferIterator& referenceCursor);

    // The node other content is read onto; not owned.
    void setTargetNode(ObjectNode* node) { m_targetNode = node; }
    ObjectNode* getTargetNode() const { return m_targetNode; }
    // Where a long read or write reports; may be null; not owned.
    void setProgressClient(ProgressClient* client) { m_progressClient = client; }
    ProgressClient* getProgressClient() const { return m_progressClient; }
    // The application named in the files an export writes.
    void setCreatorText(const std::string& text) { m_creatorText = text; }
    const std::string& getCreatorText() const { return m_creatorText; }
    // A format's switch for one export on its own; numbered exports of
    // every character clear it.
    void setPerExportFlag(bool on) { m_perExportFlag = on; }
    bool getPerExportFlag() const { return m_perExportFlag; }
    // Whether motion is imported (the file held motion); on unless the
    // format turns it off.
    bool getImportMotion() const { return m_importMotion; }
    void setImportMotion(bool on) { m_importMotion = on; }
    // The node chosen in the import dialog's tree, kept in the import
    // options.
    const std::string& getRootNodeName() const { return m_importOptions.rootNodeName; }
    void setRootNodeName(const std::string& name) { m_importOptions.rootNodeName = name; }

    // A movie reader's pictures for the video plane: the picture for a frame
    // of the frame buffer the recording cursor walks (24-bit rows, bottom up,
    // each padded to 4 bytes; owned by the reader), the size it draws them
    // at, and the time of the picture drawn last in milliseconds. A format
    // without pictures answers null and 0 and ignores the sizes.
    virtual const std::uint8_t* getVideoFrame(int) { return nullptr; }
    virtual void setVideoWidth(int) {}
    virtual void setVideoHeight(int) {}
    virtual int getVideoFrameTime() const { return 0; }

protected:
    // The format's readers, with the request's characters and cursor lent.
    virtual void loadCharacterFile(const std::string& fileName);
    virtual void loadMotionFile(const std::string& fileName);
    // Makes the per-target state for the character an import or export is
    // lent; a format that keeps state per target joint overrides it.
    virtual void makeTargetState(QXData::CharacterData*) {}
    // The format's own part of checkImportFile; getImportMotion() says
    // whether the motion is read too.
    virtual void checkFileContent(const std::string& fileName, bool characterSelected);
    // Adds a warning of the check running now.
    void addImportWarning(ImportWarning warning) { m_importWarnings.push_back(std::move(warning)); }
    // Whether the format's motion import refuses a damaged file before it
    // changes anything, so importMotion needs no check first.
    virtual bool refusesMotionBeforeChange() const { return false; }

private:
    // The files the last checkImportFiles passed, as they were then, and
    // what each was checked for: without a selected character the check is
    // the stricter one.
    struct PassedCheck {
        std::string path;
        FileStamp stamp;
        bool characterSelected = false;
        bool importMotion = false;
    };
    // Runs checkImportFile unless it passed for the file as it is now.
    void checkBeforeImport(const std::string& fileName, bool characterSelected);

    std::vector<PassedCheck> m_passedChecks;
    std::vector<ImportWarning> m_importWarnings;
    IOOptions m_importOptions;
    IOOptions m_exportOptions;
    ImportRequest m_request;
    ExportRequest m_exportRequest;
    // The character the per-target state was made for last; not owned.
    QXData::CharacterData* m_stateTarget = nullptr;
    ObjectNode* m_targetNode = nullptr;
    ProgressClient* m_progressClient = nullptr;
    std::string m_creatorText;
    bool m_perExportFlag = true;
    bool m_importMotion = true;
};
