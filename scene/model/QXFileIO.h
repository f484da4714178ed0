#pragma once

#include "base/core/ClassFactory.h"

#include <string>

class FrameBufferIterator;

namespace AdvXMLParser {
class Element;
}

namespace QXData {
class CharacterData;
}

// The import and export settings of one file format: what the user last
// chose for it. The file import and export library implements the formats
// and registers them in ClassFactory<QXFileIO> by format name.
class QXFileIO {
public:
    // The content kind bits of a format.
    static constexpr int CharacterContent = 1;
    static constexpr int MotionContent = 2;

    virtual ~QXFileIO() = default;
    // Copies the source's import (or export) options into this object's.
    virtual void setImportOptions(const QXFileIO& source) = 0;
    virtual void setExportOptions(const QXFileIO& source) = 0;
    // Adds the format's own element, named by the format, with its import
    // and export options under the parent.
    virtual void saveToXML(AdvXMLParser::Element& parent) const = 0;
    // Reads the options from the format's element.
    virtual void loadFromXML(AdvXMLParser::Element& element) = 0;

    // The import option of that name as text ("true"/"false" for
    // switches); empty for an option the format does not have.
    virtual std::string getImportOption(const std::string& name) const;
    bool getImportSwitch(const std::string& name) const { return getImportOption(name) == "true"; }
    int getImportNumber(const std::string& name) const;

    // What the format's files hold (CharacterContent, MotionContent); none
    // for a format that imports nothing.
    virtual int getContentKind() const { return 0; }
    // Whether the user may choose the root node, and whether the reader
    // itself then builds the character from that node.
    virtual bool canSelectRootNode() const { return false; }
    virtual bool readsFromRootNode() const { return false; }
    // Read a character file into the target character, a motion file onto
    // the target at the recording cursor. A format without that content
    // throws QXException naming the format's missing reader.
    virtual void importCharacter(const std::string& fileName);
    virtual void importMotion(const std::string& fileName);
    // Moves the reference character's recorded motion onto the target by
    // simulation, with the import options. QXException where the format
    // has no transfer.
    virtual void dynamicMotionTransfer(QXData::CharacterData& target, QXData::CharacterData& reference,
                                       FrameBufferIterator& targetCursor, FrameBufferIterator& referenceCursor);

    // Not owned.
    void setTargetCharacter(QXData::CharacterData* character) { m_targetCharacter = character; }
    QXData::CharacterData* getTargetCharacter() const { return m_targetCharacter; }
    void setSecondCharacter(QXData::CharacterData* character) { m_secondCharacter = character; }
    QXData::CharacterData* getSecondCharacter() const { return m_secondCharacter; }
    void setRecordingCursor(FrameBufferIterator* cursor) { m_recordingCursor = cursor; }
    FrameBufferIterator* getRecordingCursor() const { return m_recordingCursor; }
    // Whether motion is imported; on unless the format turns it off.
    bool getImportMotion() const { return m_importMotion; }
    void setImportMotion(bool on) { m_importMotion = on; }
    const std::string& getRootNodeName() const { return m_rootNodeName; }
    void setRootNodeName(const std::string& name) { m_rootNodeName = name; }

private:
    QXData::CharacterData* m_targetCharacter = nullptr;
    QXData::CharacterData* m_secondCharacter = nullptr;
    FrameBufferIterator* m_recordingCursor = nullptr;
    bool m_importMotion = true;
    std::string m_rootNodeName;
};
