/*
 * Runs a skeleton import and a motion import through two owned formats. Each load copies this
 * object's options and progress client into the format concerned, lends it the characters, and
 * then calls it. loadCharacterFile also sets up the motion store and takes the options back, and
 * loadMotionFile relies on both, so the skeleton has to be loaded first.
 */
#include "fileio/formats/AcclaimIO.h"

#include "base/core/util/PathUtils.h"
#include "base/core/util/StringUtils.h"
#include "base/core/xml/Element.h"
#include "scene/nodes/tree/ProgressClient.h"

namespace {

// The motion format fills the pair's store while the import runs, and is
// without it again however the import ends.
class AcclaimOutsideStoreLoan {
public:
    AcclaimOutsideStoreLoan(Acclaim2MotionIO& motionIO, MotionStore& store) : m_motionIO(motionIO)
    {
        m_motionIO.setOutsideMotionStore(&store);
    }
    ~AcclaimOutsideStoreLoan() { m_motionIO.setOutsideMotionStore(nullptr); }
    // A copy's destructor would take the store away from the motion format while the first loan
    // still counts on it.
    AcclaimOutsideStoreLoan(const AcclaimOutsideStoreLoan&) = delete;
    AcclaimOutsideStoreLoan& operator=(const AcclaimOutsideStoreLoan&) = delete;

private:
    Acclaim2MotionIO& m_motionIO;
};

} // namespace

AcclaimIO::AcclaimIO()
{
    // A reference, so the defaults land in the import options themselves before they are copied to
    // the export side.
    IOOptions& options = getImportOptions();
    Acclaim2CharacterIO::setAcclaimDefaults(options);
    setExportOptions(options);
    getNumberFormat().setFloatFormat(Acclaim2CharacterIO::kFloatFormat);
    getNumberFormat().setIntFormat(Acclaim2CharacterIO::kIntFormat);
}

void AcclaimIO::saveToXML(AdvXMLParser::Element& parent) const
{
    saveOptions(parent.getOrAddElement(kElementKey));
}

// Expects the options element itself, whereas saveToXML is given the parent and finds or adds the
// element in it.
void AcclaimIO::loadFromXML(AdvXMLParser::Element& element)
{
    loadFromElement(element);
}

void AcclaimIO::setFileVersion(int version)
{
    m_characterIO.setFileVersion(version);
    m_motionIO.setFileVersion(version);
}

bool AcclaimIO::usesAMCTemplate() const
{
    return (m_contentKind & kMotionContent) != 0 && getCanApplyMotion();
}

bool AcclaimIO::canExportMotionTransfer() const
{
    // Compares the whole value, not one bit: with both content bits set the motion format answers
    // here, while isWholeTreeSelected then asks the character format.
    return m_contentKind == kCharacterContent ? m_characterIO.canExportMotionTransfer()
                                              : m_motionIO.canExportMotionTransfer();
}

bool AcclaimIO::isWholeTreeSelected() const
{
    return (m_contentKind & kCharacterContent) != 0 ? m_characterIO.canImportSpare()
                                                    : m_motionIO.isWholeTreeSelected();
}

int AcclaimIO::scanFile(const std::string& path)
{
    m_characterIO.scanFile(path);
    TransformNode& tree = getNodeTree();
    tree.reset();
    tree.setName(m_characterIO.getNodeTree().getName());
    mirrorNodeTree(m_characterIO.getNodeTree(), tree);
    return kScanDone;
}

void AcclaimIO::loadCharacterFile(const std::string& path)
{
    m_characterIO.setImportOptions(getImportOptions());
    m_characterIO.borrowCharacters(*this);
    m_characterIO.setProgressClient(getProgressClient());
    MotionStore& store = getMotionStore();
    // Emptied before the import, so one that throws or builds no character leaves no earlier
    // frames behind.
    store.clear();
    m_characterIO.importCharacter(path, m_characterIO.getImportRequest());
    if (QXData::CharacterData* built = m_characterIO.getCharacter())
        store.initFromCharacter(*built);
    // The import may have changed the options; loadMotionFile hands these on, so the motion is
    // read with the same settings as its skeleton.
    setImportOptions(m_characterIO.getImportOptions());
    setExportOptions(getImportOptions());
}

void AcclaimIO::checkFileContent(const std::string& path, bool characterSelected)
{
    // The pair's motion file is imported onto the skeleton just built.
    std::string extension = getFileExtension(path);
    // Lets "WALK.AMC" match the lower-case "amc".
    toLowerCase(extension);
    if (extension == kMotionExtension) {
        // The check counts the bones of the character the motion goes onto.
        m_motionIO.borrowCharacters(*this);
        m_motionIO.checkImportFile(path, true);
        for (const ImportWarning& warning : m_motionIO.getImportWarnings())
            addImportWarning(warning);
    } else {
        m_characterIO.checkImportFile(path, characterSelected);
        for (const ImportWarning& warning : m_characterIO.getImportWarnings())
            addImportWarning(warning);
    }
}

void AcclaimIO::loadMotionFile(const std::string& path)
{
    m_motionIO.setImportOptions(getImportOptions());
    m_motionIO.borrowCharacters(*this);
    ProgressClient* progress = getProgressClient();
    // The progress client may be null; only the reset of its bar and text depends on it.
    if (progress) {
        progress->setPosition(0);
        progress->setText(std::string());
    }
    m_motionIO.setProgressClient(progress);
    {
        // The inner scope ends the loan before transferMotion, which runs on this object and not
        // on the motion format.
        const AcclaimOutsideStoreLoan loan(m_motionIO, getMotionStore());
        m_motionIO.scanFile(path);
        m_motionIO.importMotion(path, m_motionIO.getImportRequest());
    }
    transferMotion();
}

void AcclaimIO::exportFile(const std::string& path)
{
    // All settings are copied at each export, so changes made here since the last one take effect.
    m_characterIO.getNumberFormat() = getNumberFormat();
    m_characterIO.setCreatorText(getCreatorText());
    m_characterIO.setExtraText(getExtraText());
    m_characterIO.setExportOptions(getExportOptions());
    m_characterIO.setExportRequest(getExportRequest(), TargetState::MadeAfresh);
    m_characterIO.exportFile(path);
}
