/*
 * Reads a desired pose from its element or from pose files, writes it back and builds its run-time
 * form. loadFromElement collects entries and follows file references through loadFile, whose load
 * leads back to loadFromElement for the file's content. m_filesBeingLoaded serves both to tell
 * such a nested read from the record's own and to stop a cycle.
 */
#include "scene/model/characters/DesiredPoseData.h"

#include "base/core/persist/ExactNumbers.h"
#include "base/core/persist/FileProject.h"
#include "base/core/errors/QXException.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/ElementIterator.h"
#include "base/core/xml/XMLNode.h"

#include <array>
#include <filesystem>
#include <system_error>

using AdvXMLParser::Element;
using AdvXMLParser::XMLNode;

namespace QXData {

namespace {

constexpr const char* kDesiredPoseNameAttribute = "name";
constexpr const char* kEntryElement = "EffectorParameters";
constexpr const char* kRotationElement = "DesiredRotation";
// The older form: a single angle.
constexpr const char* kAngleElement = "DesiredAngle";
constexpr const char* kFileElement = "File";
constexpr const char* kFileNameAttribute = "fileName";

QX::Vector4 readEntryValue(const Element& entry)
{
    // The single angle wins when both forms are present. It goes into the first component, so an
    // angle of 0.5 becomes (0.5, 0, 0, 0).
    const Element& angle = entry.getElement(kAngleElement);
    if (!XMLNode::isNull(angle))
        return QX::Vector4(angle.getFloatValue(), 0.0f, 0.0f, 0.0f);
    const std::array<float, 4> rotation = readVector4Attributes(entry.getElement(kRotationElement));
    return QX::Vector4(rotation[0], rotation[1], rotation[2], rotation[3]);
}

// One spelling per file, so that a cycle is found however the references
// write the path.
std::string canonicalPath(const std::string& path)
{
    // With the error code the call reports failure instead of throwing, and the path is then
    // compared as written. Otherwise "poses/a.xml" and "poses/../poses/a.xml" give the same text.
    std::error_code error;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
    return error ? path : canonical.string();
}

} // namespace

// Marks a pose file as being read for as long as its reading lasts.
class DesiredPoseData::FileBeingLoaded {
public:
    FileBeingLoaded(std::set<std::string>& files, const std::string& path)
        : m_files(files)
    {
        auto [it, inserted] = files.insert(canonicalPath(path));
        // Nothing inserted means that the same file is still being read further up. As the
        // constructor throws, no destructor runs for this object, and the outer mark's entry stays
        // in the set.
        if (!inserted)
            throw QXException("The desired pose file '" + path + "' refers back to itself.");
        m_entry = it;
    }
    // Runs also when reading fails with an exception. The iterator is still valid then, because a
    // std::set keeps iterators to other elements intact while nested files add and remove theirs.
    ~FileBeingLoaded() { m_files.erase(m_entry); }
    // A copy would erase the same set entry a second time.
    FileBeingLoaded(const FileBeingLoaded&) = delete;
    FileBeingLoaded& operator=(const FileBeingLoaded&) = delete;

private:
    std::set<std::string>& m_files;
    std::set<std::string>::iterator m_entry;
};

ExprParser::ValuePtr DesiredPoseData::getSymbol(const std::string&)
{
    return ExprParser::ValuePtr(m_name.c_str());
}

void DesiredPoseData::addValue(const std::string& effectorName, const QX::Vector4& value)
{
    m_entries.add(effectorName, value, true);
}

void DesiredPoseData::loadFromElement(Element& element)
{
    // The set holds a path only during loadFile, so a non-empty set means that this element comes
    // from a pose file.
    const bool readingFile = !m_filesBeingLoaded.empty();
    if (!m_isFromFile)
        m_name = element.getAttribute(kDesiredPoseNameAttribute).getValue();
    for (AdvXMLParser::ElementIterator it(element); !it.atEnd(); ++it) {
        if (it->getName() == kEntryElement) {
            addValue(it->getAttribute(kDesiredPoseNameAttribute).getValue(), readEntryValue(*it));
        } else if (it->getName() == kFileElement) {
            const std::string fileName = it->getAttribute(kFileNameAttribute).getValue();
            // Only the record's own reference is kept: one inside a pose file
            // adds that file's entries, and the record is written back with
            // the reference that leads to all of them.
            if (!readingFile) {
                // These are set before loadFile runs, because the nested loadFromElement checks
                // m_isFromFile to leave the record's name alone.
                m_fileName = fileName;
                m_name = element.getAttribute(kDesiredPoseNameAttribute).getValue();
                m_isFromFile = true;
            }
            // The file's entries join those already read, so an effector named in both places is a
            // duplicate and addValue throws.
            loadFile(fileName);
        }
    }
}

void DesiredPoseData::loadFile(const std::string& fileName)
{
    const std::string path = FileProject::getInstance().getImportPath(kElementName, fileName);
    // A named local, so that the mark lasts until load has returned.
    FileBeingLoaded mark(m_filesBeingLoaded, path);
    load(path);
}

Element& DesiredPoseData::saveToElement(Element& element)
{
    element.addAttribute(kDesiredPoseNameAttribute).setValue(m_name);
    if (m_isFromFile) {
        element.addElement(kFileElement).addAttribute(kFileNameAttribute).setValue(m_fileName);
        return element;
    }
    for (const auto& [effectorName, value] : m_entries) {
        Element& entry = element.addElement(kEntryElement);
        entry.addAttribute(kDesiredPoseNameAttribute).setValue(effectorName);
        writeVector4Attributes(entry.getOrAddElement(kRotationElement), value[0], value[1], value[2], value[3]);
    }
    return element;
}

std::unique_ptr<RuntimeDesiredPose> DesiredPoseData::createRuntimeDesiredPose(const EffectorIndexSource& effectors) const
{
    auto pose = std::make_unique<RuntimeDesiredPose>();
    // The effectors must have been numbered before this, as incarnate does. An entry for the
    // effector with index 3 becomes the pair of 3 and its value.
    for (const auto& [effectorName, value] : m_entries)
        pose->insert(DesiredPoseEntry{effectors.getEffectorIndex(effectorName), value});
    return pose;
}

} // namespace QXData
