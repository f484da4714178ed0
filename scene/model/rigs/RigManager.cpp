/*
 * Keeps a character's characterizations in step with the rig files on disk. Listing the files
 * fills two parallel lists, names and file names, and one index selects in both. Selecting a rig
 * type reads its file into a temporary rig tree, adds the target nodes the character still lacks
 * and then lists them. Aligning reads the files again to store offsets, and saving replaces one
 * rig group's element in the character's own file. The character has to be set before a rig type
 * is selected, otherwise only the index changes and no nodes are made.
 */
#include "scene/model/rigs/RigManager.h"

#include "base/core/persist/FileProject.h"
#include "base/core/util/FileUtils.h"
#include "base/core/util/PathUtils.h"
#include "base/core/util/StringUtils.h"
#include "base/core/containers/TypeName.h"
#include "base/core/persist/XMLDocumentLoader.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/XMLFormatter.h"
#include "base/core/xml/XMLNames.h"
#include "base/core/xml/XMLNode.h"
#include "base/expr/bindings/DynamicEnumType.h"
#include "base/expr/bindings/PropertyIteratorTypes.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "scene/model/rigs/Characterization.h"
#include "scene/model/rigs/RigCharacter.h"
#include "scene/model/rigs/RigFileReader.h"
#include "scene/model/rigs/RigRoot.h"
#include "scene/model/rigs/TargetRigNode.h"

#include <memory>

using AdvXMLParser::Element;
using AdvXMLParser::XMLNode;

namespace QXData {

namespace {

using RigTypeBinding =
    ExprParser::DynamicEnumType<RigManager, &RigManager::getRigTypeIndex, &RigManager::setRigTypeIndex,
                                &RigManager::getNumAvailableRigTypes, &RigManager::getRigTypeNameFromIndex>;
using RigNodeSequence = Properties::SequenceType<UnsortedSet<RigNode*>, Properties::GetPropertySource,
                                                 Properties::DeRefPointer>;

// The locations whose character files belong to the system and are never
// rewritten.
constexpr const char* kSystemCharacterLocations[] = {"StandardCharacters", "PreviousCharacters",
                                                    RigManager::kRigLocation};

std::string upperCased(std::string text)
{
    toUpperCase(text);
    return text;
}

// The index-th child element of that name named by its "name" attribute,
// counting the children of that name from 0; the null element when none is.
Element& findNamedElement(const Element& parent, const char* tag, const std::string& name)
{
    // The null test comes first because it ends the loop: past the last child of that tag
    // getElement gives the null element, which is then the result.
    for (int index = 0;; ++index) {
        Element& candidate = parent.getElement(tag, index);
        if (XMLNode::isNull(candidate) || candidate.getAttribute("name").getValue() == name)
            return candidate;
    }
}

} // namespace

void RigManager::listRigTypes(std::vector<std::string>& names, std::vector<std::string>& files)
{
    names.clear();
    const std::string folder = FileProject::getInstance().getLocationPath(kRigLocation);
    listFiles(files, appendBackslash(folder), std::string("*.") + kRigFileExtension);
    const std::string extension = std::string(".") + kRigFileExtension;
    for (const std::string& file : files) {
        // The cut is found in an upper-cased copy but applied to the file's own spelling:
        // "Walk.kpc" is searched as "WALK.KPC", the cut is 4 and the name becomes "Walk". One name
        // is pushed per file, so an index means the same in both lists.
        const std::string::size_type cut = upperCased(file).find(extension);
        names.push_back(cut == std::string::npos ? file : file.substr(0, cut));
    }
}

void RigManager::refreshRigTypes()
{
    // The selected index is not adjusted to the new listing; initRigTypes selects again after
    // calling this.
    listRigTypes(m_rigTypeNames, m_rigFileNames);
}

int RigManager::getNumAvailableRigTypes() const
{
    return static_cast<int>(m_rigTypeNames.size());
}

std::string RigManager::getRigTypeNameFromIndex(int index) const
{
    if (index < 0 || index >= getNumAvailableRigTypes())
        return std::string();
    return m_rigTypeNames[static_cast<std::size_t>(index)];
}

int RigManager::findRigTypeIndex(const std::string& name) const
{
    for (int index = 0; index < getNumAvailableRigTypes(); ++index) {
        if (m_rigTypeNames[static_cast<std::size_t>(index)] == name)
            return index;
    }
    return -1;
}

void RigManager::setRigTypeIndex(int index)
{
    // Stored first because loadRigType works on the stored index. The node list comes last, since
    // loading may add the very nodes it lists. If reading the file throws, the new index stays and
    // the node list is left as it was.
    m_rigTypeIndex = index;
    loadRigType();
    refreshRigNodeList();
}

void RigManager::setRigTypeByName(const std::string& name)
{
    // An unknown name gives -1, which is selected like any index: loadRigType then returns early
    // and the node list ends up empty.
    setRigTypeIndex(findRigTypeIndex(name));
}

void RigManager::initRigTypes()
{
    refreshRigTypes();
    const int standard = findRigTypeIndex(kDefaultRigType);
    // No selection is expressed as an index one past the end: with three rig types and no standard
    // one it is 3, which the range checks elsewhere turn away.
    m_rigTypeIndex = standard >= 0 ? standard : getNumAvailableRigTypes();
    loadRigType();
    refreshRigNodeList();
}

Characterization* RigManager::getCharacterizationByIndex(int index) const
{
    // This check covers both forms of no selection, -1 and the number of rig types, so callers may
    // pass the stored index as it is.
    if (!m_character || index < 0 || index >= getNumAvailableRigTypes())
        return nullptr;
    ObjectNode* child = m_character->getCharacterNode().getChild(m_rigTypeNames[static_cast<std::size_t>(index)]);
    // A child that has the rig type's name but is another kind of node counts as missing.
    return dynamic_cast<Characterization*>(child);
}

Characterization* RigManager::getCharacterizationForRigType(const std::string& rigTypeName) const
{
    return getCharacterizationByIndex(findRigTypeIndex(rigTypeName));
}

Characterization* RigManager::findRigCharacterization(const std::string& rigTypeName,
                                                      const std::string& groupName) const
{
    Characterization* rigType = getCharacterizationForRigType(rigTypeName);
    // The default group has no node of its own, so its name is never looked up among the children.
    if (!rigType || groupName == kDefaultRigGroup)
        return rigType;
    return dynamic_cast<Characterization*>(rigType->getChild(groupName));
}

RigNode* RigManager::getRigNode(const std::string& name) const
{
    Characterization* selected = getCharacterizationByIndex(m_rigTypeIndex);
    return selected ? dynamic_cast<RigNode*>(selected->getChild(name)) : nullptr;
}

void RigManager::collectRigNodeChildren(ObjectNode& node, UnsortedSet<RigNode*>& out)
{
    out.clear();
    // Only direct children are visited, which is enough because buildTargetRig puts the target
    // nodes side by side. Rig groups are left out, as a Characterization is not a RigNode.
    for (ObjectNode* child : node.getChildren()) {
        if (auto* rigNode = dynamic_cast<RigNode*>(child))
            out.insert(rigNode);
    }
}

void RigManager::refreshRigNodeList()
{
    // The set holds plain pointers into the character's tree and owns nothing, so after nodes are
    // deleted it must be refreshed or cleared before it is used again.
    m_rigNodes.clear();
    if (Characterization* selected = getCharacterizationByIndex(m_rigTypeIndex))
        collectRigNodeChildren(*selected, m_rigNodes);
}

void RigManager::listRigFiles(std::vector<std::string>& out, RigCharacter* first, RigCharacter* second) const
{
    std::vector<std::string> names;
    std::vector<std::string> files;
    // Lists into local vectors, so the manager's own lists and the meaning of the selected index
    // stay as they are.
    listRigTypes(names, files);
    out.clear();
    for (const std::string& name : names) {
        // A null character sets no condition. With files A and B, a first character having both
        // and a second having only B, the result is B alone.
        if (first && !first->getCharacterNode().getChild(name))
            continue;
        if (second && !second->getCharacterNode().getChild(name))
            continue;
        out.push_back(name);
    }
    if (out.empty())
        out.push_back(kNotApplicable);
}

void RigManager::getRigGroupNames(std::vector<std::string>& out, const std::string& rigTypeName,
                                  RigCharacter* character)
{
    out.clear();
    if (rigTypeName == kNotApplicable) {
        out.push_back(kNotApplicable);
        return;
    }
    // The default group is offered first even without a character or when the character has not
    // used this rig type.
    out.push_back(kDefaultRigGroup);
    if (!character)
        return;
    auto* rigType = dynamic_cast<Characterization*>(character->getCharacterNode().getChild(rigTypeName));
    if (!rigType)
        return;
    for (ObjectNode* child : rigType->getChildren()) {
        if (dynamic_cast<Characterization*>(child))
            out.push_back(child->getName());
    }
}

void RigManager::readRigFile(int index, RigRoot& root) const
{
    const std::string folder = FileProject::getInstance().getLocationPath(kRigLocation);
    // The index is not checked here; callers must pass one inside the current listing.
    RigFileReader(root).load(appendBackslash(folder) + m_rigFileNames[static_cast<std::size_t>(index)]);
}

void RigManager::loadRigType()
{
    // With no rig type selected there is no name to make a characterization
    // of and no file to read.
    if (!m_character || m_rigTypeIndex < 0 || m_rigTypeIndex >= getNumAvailableRigTypes())
        return;
    Characterization* characterization = getCharacterizationByIndex(m_rigTypeIndex);
    if (!characterization) {
        auto made = std::make_unique<Characterization>();
        made->setName(getRigTypeNameFromIndex(m_rigTypeIndex));
        // The plain pointer is taken before ownership moves to the character's node, where the
        // characterization lives on. Its name is set earlier because getCharacterizationByIndex
        // finds it by name.
        characterization = made.get();
        m_character->getCharacterNode().addChild(std::move(made));
    }
    // The file's tree lives only for this call; buildTargetRig copies values out of it and keeps
    // no pointer to its nodes.
    RigRoot root;
    readRigFile(m_rigTypeIndex, root);
    buildTargetRig(*characterization, root);
}

void RigManager::buildTargetRig(Characterization& characterization, RigNode& source)
{
    // Flattens the source tree: a node at any depth becomes a direct child of the
    // characterization, so a chain of three nodes gives three siblings. A node already present
    // under that name is kept with its settings, which makes repeated loading harmless to edited
    // values.
    if (!dynamic_cast<RigNode*>(characterization.getChild(source.getName()))) {
        auto target = std::make_unique<TargetRigNode>();
        target->setName(source.getName());
        target->setHoldMode(source.getHoldMode());
        target->setPositionStrength(source.getPositionStrength());
        target->setAngularStrength(source.getAngularStrength());
        characterization.addChild(std::move(target));
    }
    for (ObjectNode* child : source.getChildren()) {
        if (auto* rigNode = dynamic_cast<RigNode*>(child))
            buildTargetRig(characterization, *rigNode);
    }
}

void RigManager::alignAllRigTypes()
{
    for (int index = 0; index < getNumAvailableRigTypes(); ++index) {
        Characterization* characterization = getCharacterizationByIndex(index);
        // Rig types the character has not used are skipped; unlike loadRigType, nothing is created
        // here.
        if (!characterization)
            continue;
        RigRoot root;
        readRigFile(index, root);
        alignRig(*characterization, root);
    }
}

void RigManager::alignRig(Characterization& characterization, RigNode& source)
{
    auto* node = dynamic_cast<RigNode*>(characterization.getChild(source.getName()));
    // m_character is not null here, because without a character getCharacterizationByIndex finds
    // nothing and alignAllRigTypes does not get this far.
    ObjectNode* bodyPart = node ? m_character->findBodyPart(node->getMetaBodyName()) : nullptr;
    if (node && bodyPart) {
        // Worked out on a copy, so the source node's own transform stays unchanged. The result is
        // written straight through the reference, so the node has to be marked dirty afterwards.
        QX::Matrix4 offset = source.getCurrentTM();
        offset.multiplyInverse(bodyPart->getCurrentTM());
        node->getCurrentTMRef() = offset;
        node->setDirtyRecursive();
    }
    // The children are visited even when this node has no counterpart or no body part, so one
    // missing part does not stop those below it.
    for (ObjectNode* child : source.getChildren()) {
        if (auto* rigNode = dynamic_cast<RigNode*>(child))
            alignRig(characterization, *rigNode);
    }
}

bool RigManager::canSaveRigGroups() const
{
    if (!m_character)
        return false;
    const std::string path = m_character->getCharacterFilePath();
    if (path.empty() || !fileExists(path))
        return false;
    std::string drive, folder, name, extension;
    splitPath(path, drive, folder, name, extension);
    // The extension comes without its dot, so one is put in front: "kpc" becomes ".KPC" and
    // matches.
    if (upperCased("." + extension) != std::string(".") + kRigFileExtension)
        return false;
    // Folder names are compared without regard to case, as the system's
    // own folders were.
    const std::string upperFolder = upperCased(appendBackslash(folder));
    FileProject& project = FileProject::getInstance();
    for (const char* location : kSystemCharacterLocations) {
        if (upperFolder == upperCased(appendBackslash(project.getLocationPath(location))))
            return false;
    }
    return true;
}

void RigManager::saveRigGroups(const std::string& rigTypeName, const std::string& groupName)
{
    // The default group is refused because findRigCharacterization would return the rig type's
    // characterization itself, which would then be written as a group inside its own element.
    if (!canSaveRigGroups() || rigTypeName.empty() || groupName.empty() || groupName == kDefaultRigGroup)
        return;
    // Looked up before the file is opened, so an unknown group leaves the file untouched.
    Characterization* group = findRigCharacterization(rigTypeName, groupName);
    if (!group)
        return;
    const std::string path = m_character->getCharacterFilePath();
    XMLDocumentLoader loader;
    loader.load(path, "ChildNodes");
    Element& rigType = findNamedElement(loader.getCurrentElement(), "Characterization", rigTypeName);
    if (XMLNode::isNull(rigType))
        return;
    // A rig type element without child nodes takes no group; the file is
    // still written back as it stands.
    Element& groups = rigType.getElement("ChildNodes");
    if (!XMLNode::isNull(groups)) {
        // The former element goes first, otherwise the file would hold two groups of the same
        // name. A group not yet in the file is simply added.
        Element& previous = findNamedElement(groups, "Characterization", groupName);
        if (!XMLNode::isNull(previous))
            groups.removeChild(&previous);
        // Takes the list element, not a new one, because Characterization::saveToXMLElement adds
        // the "Characterization" element itself.
        group->saveToXMLElement(groups);
    }
    std::string text;
    XMLFormatter formatter(text, "\t", XMLFormatter::VERBATIM);
    loader.getDocument()->write(formatter);
    // The file's own line breaks are kept as text; with the indentation
    // added they would become lines of blanks.
    removeBlankLines(text);
    writeTextFile(path, text);
}

PropertyIterator RigManager::getChildIterator(int token)
{
    static const int kRigNodesToken = XMLNames::getToken("RigNodes");
    if (token != kRigNodesToken)
        return PropertyIterator();
    // Refreshed at each request so that the walk matches the current selection. The iterator is
    // given the member set itself, so the manager has to outlive it and a later refresh refills
    // the set it refers to.
    refreshRigNodeList();
    return PropertyIterator(RigNodeSequence::instance(), &m_rigNodes);
}

void RigManager::registerBindings()
{
    ReflectionRegistry::SymbolTable& table =
        ReflectionRegistry::getInstance().getClassSymbols(getStaticTypeName<RigManager>());
    // The property is read and written as a name but works through the index, so writing it runs
    // setRigTypeIndex, which reads the rig file and may throw.
    addBinding(table, "rigTypeName", RigTypeBinding::instance());
}

} // namespace QXData
