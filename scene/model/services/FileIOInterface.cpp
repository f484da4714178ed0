/*
 * Gives a file format its common behaviour: keeping and saving its options, answering them by
 * name, and running an import as lend, check, load. The public import calls store the request
 * first, then check the file unless it already passed unchanged, and last call the reader that the
 * format overrides. Import and export share one record of the character the per-target state was
 * made for, so it is rebuilt when that character changes or on request. The base versions of the
 * readers, the export and the motion transfer throw, which makes a missing override visible.
 */
#include "scene/model/services/FileIOInterface.h"

#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/core/errors/QXException.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/ElementIterator.h"
#include "base/core/xml/NodeContainer.h"

#include <cstdlib>

namespace {

// The options that callers ask for by name, as text.
std::string optionText(const IOOptions& options, const std::string& name)
{
    if (name == "frameOffset")
        return AdvXMLParser::formatInt(options.frameOffset);
    if (name == "singleNode")
        return AdvXMLParser::formatBool(options.singleNode);
    if (name == "deleteExisting")
        return AdvXMLParser::formatBool(options.deleteExisting);
    if (name == "mustCreateAnimEvent")
        return AdvXMLParser::formatBool(options.mustCreateAnimEvent);
    if (name == "mustCreateSimulationEvents")
        return AdvXMLParser::formatBool(options.mustCreateSimulationEvents);
    if (name == "includeAllChannels")
        return AdvXMLParser::formatBool(options.includeAllChannels);
    if (name == "useRetargeting")
        return AdvXMLParser::formatBool(options.useRetargeting);
    if (name == "retargetRefFile")
        return options.retargetRefFile;
    // An unknown name is no error: the empty text makes the switch getters answer false and the
    // number getter 0.
    return std::string();
}

} // namespace

void FileIOInterface::setImportOptions(const FileIOInterface& source)
{
    m_importOptions = source.m_importOptions;
}

void FileIOInterface::setExportOptions(const FileIOInterface& source)
{
    m_exportOptions = source.m_exportOptions;
}

void FileIOInterface::clampExportRange()
{
    if (!m_exportRequest.cursor)
        return;
    // One less than the buffer holds, because export frame f is buffer frame f + 1: a buffer of
    // 101 frames leaves a count of 100.
    const int count = m_exportRequest.cursor->getNumFrames() - 1;
    IOOptions::clampFrameRange(m_exportRequest.firstFrame, m_exportRequest.lastFrame, count);
    m_exportOptions.clampFrameRange(count);
}

void FileIOInterface::saveOptions(AdvXMLParser::Element& formatElement) const
{
    m_importOptions.saveToXML(formatElement);
    m_exportOptions.saveToXML(formatElement);
}

void FileIOInterface::loadOptions(const AdvXMLParser::Element& formatElement)
{
    bool first = true;
    for (AdvXMLParser::ElementIterator it(formatElement); !it.atEnd(); ++it) {
        if (it->getName() != IOOptions::kElementName)
            continue;
        if (first) {
            m_importOptions.loadFromXML(*it);
            // With a single element the export options equal the import options. A second element
            // is then loaded over that copy, not over fresh defaults.
            m_exportOptions = m_importOptions;
            first = false;
        } else {
            m_exportOptions.loadFromXML(*it);
        }
    }
}

std::string FileIOInterface::getImportOption(const std::string& name) const
{
    return optionText(m_importOptions, name);
}

int FileIOInterface::getImportNumber(const std::string& name) const
{
    // Goes through the virtual getter, so a format's own options work too. atoi gives 0 for text
    // that does not start with a number, such as "true".
    return std::atoi(getImportOption(name).c_str());
}

std::string FileIOInterface::getExportOption(const std::string& name) const
{
    return optionText(m_exportOptions, name);
}

void FileIOInterface::importOther(const std::string&)
{
}

void FileIOInterface::exportFile(const std::string& fileName)
{
    throw QXException("This format writes no files: " + fileName);
}

void FileIOInterface::importCharacter(const std::string& fileName, const ImportRequest& request)
{
    // Lent first, so the check sees the characters the file goes onto. The
    // character found in the scene takes the file; otherwise the reader
    // builds one.
    setImportRequest(request);
    checkBeforeImport(fileName, request.result != nullptr);
    loadCharacterFile(fileName);
}

void FileIOInterface::importMotion(const std::string& fileName, const ImportRequest& request)
{
    setImportRequest(request);
    // Either character counts as selected, the result one being looked at first. The check is
    // skipped only for formats that promise to refuse a damaged file before changing anything.
    if (!refusesMotionBeforeChange())
        checkBeforeImport(fileName, (request.result ? request.result : request.target) != nullptr);
    loadMotionFile(fileName);
}

void FileIOInterface::checkImportFile(const std::string& fileName, bool characterSelected)
{
    checkImportFiles({fileName}, characterSelected);
}

void FileIOInterface::checkImportFiles(const std::vector<std::string>& fileNames, bool characterSelected)
{
    // Cleared before the checks run, and the new list is stored only after the last file. If one
    // file is refused by an exception, none of the group counts as passed.
    m_passedChecks.clear();
    m_importWarnings.clear();
    std::vector<PassedCheck> passed;
    bool selected = characterSelected;
    for (const std::string& fileName : fileNames) {
        checkFileContent(fileName, selected);
        PassedCheck check{fileName, FileStamp(), selected, m_importMotion};
        // A file that cannot be stamped is left out of the list, so the import checks it again.
        if (FileStamp::of(fileName, check.stamp))
            passed.push_back(std::move(check));
        // The files after the first are read onto the character it gives.
        selected = true;
    }
    m_passedChecks = std::move(passed);
}

void FileIOInterface::checkBeforeImport(const std::string& fileName, bool characterSelected)
{
    FileStamp now;
    // An earlier check serves when it was at least as strict: one that covered the motion also
    // serves an import without it, and one made without a selected character serves both cases.
    // The stamp is taken last, only for an entry that otherwise fits, and any change of the file
    // since then forces a new check.
    for (const PassedCheck& check : m_passedChecks)
        if (check.path == fileName && (check.importMotion || !m_importMotion) &&
            (characterSelected || !check.characterSelected) && FileStamp::of(fileName, now) && now == check.stamp)
            return;
    checkImportFile(fileName, characterSelected);
}

void FileIOInterface::checkFileContent(const std::string&, bool) {}

void FileIOInterface::setImportRequest(const ImportRequest& request, TargetState state)
{
    // Decided before the members change, since it compares with the previous target. The request
    // is stored before makeTargetState runs, so an override can already read it. Taking the loan
    // back passes a null target, which an override has to accept.
    const bool makeState = state == TargetState::MadeAfresh || request.target != m_stateTarget;
    m_request = request;
    if (makeState) {
        m_stateTarget = request.target;
        makeTargetState(request.target);
    }
}

void FileIOInterface::setExportRequest(const ExportRequest& request, TargetState state)
{
    m_exportRequest = request;
    // A character just imported and now exported is the same state target, so its state is kept
    // unless the caller asks for it afresh.
    if (request.character && (state == TargetState::MadeAfresh || request.character != m_stateTarget)) {
        m_stateTarget = request.character;
        makeTargetState(request.character);
    }
}

// Only fills in a record from the current export options; nothing is lent until it goes to
// setExportRequest, and later option changes do not reach it.
ExportRequest FileIOInterface::makeExportRequest(QXData::CharacterData* character, FrameBufferIterator* cursor) const
{
    ExportRequest request;
    request.character = character;
    request.cursor = cursor;
    request.firstFrame = m_exportOptions.startFrame;
    request.lastFrame = m_exportOptions.endFrame;
    request.frameRate = m_exportOptions.frameRate;
    return request;
}

void FileIOInterface::loadCharacterFile(const std::string& fileName)
{
    throw QXException("This format reads no character: " + fileName);
}

void FileIOInterface::loadMotionFile(const std::string& fileName)
{
    throw QXException("This format reads no motion: " + fileName);
}

void FileIOInterface::dynamicMotionTransfer(QXData::CharacterData&, QXData::CharacterData&, FrameBufferIterator&,
                                     FrameBufferIterator&)
{
    throw QXException("This format has no dynamic motion transfer.");
}
