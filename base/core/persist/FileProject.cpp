/*
 * Keeps a project's named files, grouped by category and type, as read from an XML document, and
 * turns their entries into usable paths. Loading parses the text, reads the locations first and
 * then the other categories, expanding location names on the way. Lookups search the project
 * itself and then the shared system project, which is loaded on first use. One project at a time
 * is the current one, held in an atomic pointer; relative paths without a given base resolve
 * against it. Entries can also point to loaded content, which is saved and checked for changes
 * through the project.
 */
#include "base/core/persist/FileProject.h"

#include "base/core/util/ConsoleLine.h"
#include "base/core/xml/Document.h"
#include "base/core/errors/DuplicateNameException.h"
#include "base/core/xml/InvalidXMLException.h"
#include "base/core/errors/NotFoundException.h"
#include "base/core/xml/Parser.h"
#include "base/core/util/PathUtils.h"
#include "base/core/errors/QXException.h"
#include "base/core/util/StringUtils.h"
#include "base/core/xml/XMLFormatter.h"

#include "platform/os/SuiteFolders.h"
#include "platform/os/SystemPaths.h"

#include <atomic>
#include <filesystem>

namespace {

using AdvXMLParser::Element;
using AdvXMLParser::XMLNode;

// Set by each ordinary project's constructor, so the newest one becomes current; the system
// project does not enter itself here.
std::atomic<FileProject*> currentProject{nullptr};

// Indexed by category in loadFromElement, so the order must match the category constants.
// Locations are missing because they are loaded separately, before the others.
const char* const kCategoryNames[] = {"ProjectFiles", "Imports", "Exports"};

// Stored paths come from files written on Windows too: drive roots map to
// the system drive and backslashes become separators.
std::string fromStoredPath(const std::string& path)
{
    return platform::os::mapWindowsPath(path).string();
}

std::string folderWithSeparator(const std::string& fullPath)
{
    // "/a/b/p.qxp" gives "/a/b/"; a file in the root gives "/", which already ends in the
    // separator.
    std::string folder = std::filesystem::path(fullPath).parent_path().string();
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

} // namespace

std::string FileProject::File::getAbsolutePath(const std::string& base) const
{
    // An absolute path comes back unchanged, whatever the base. With an empty base the current
    // project's folder counts, which need not be the project holding this entry.
    if (!isRelativePath(path))
        return path;
    const std::string& against = base.empty() ? FileProject::getInstance().getBasePath() : base;
    return canonicalizePath(makeAbsolutePath(against, path));
}

void FileProject::File::loadInto(ManagedFileDataObject& object)
{
    // Cleared first and set after loading, so a load that throws leaves the entry without content
    // instead of pointing to a half-read object. The entry keeps a pointer to the caller's object,
    // which must outlive its use here.
    content = nullptr;
    object.load(getAbsolutePath(std::string()));
    content = &object;
    object.markClean();
}

void FileProject::File::saveContent()
{
    if (!content)
        return;
    // Marked clean after saving, so a save that throws leaves the changes flagged.
    content->save(getAbsolutePath(std::string()), 0);
    content->markClean();
}

bool FileProject::File::isContentDirty() const
{
    return content && content->isDirty();
}

void FileProject::File::markContentClean()
{
    if (content)
        content->markClean();
}

FileProject::FileProject(bool isSystem)
    : m_isSystem(isSystem)
{
    // The system project must leave before the next line: getSystemProject would re-enter the
    // initialisation of the very object being built.
    if (isSystem)
        return;
    // Until a file is loaded, relative paths resolve against the system project's folder.
    m_basePath = getSystemProject().getBasePath();
    currentProject.store(this);
}

FileProject::~FileProject()
{
    // Only the current project's end leaves the program without one; another
    // project going away must not unseat the document's project.
    FileProject* self = this;
    currentProject.compare_exchange_strong(self, nullptr);
}

FileProject& FileProject::getInstance()
{
    if (FileProject* current = currentProject.load())
        return *current;
    // On first creation the constructor makes this project current by itself. Later calls find it
    // already built, so the exchange below puts it back after another project has ended, and does
    // so just when no project is current, to avoid displacing a new one.
    static FileProject defaultProject(false);
    FileProject* none = nullptr;
    currentProject.compare_exchange_strong(none, &defaultProject);
    return *currentProject.load();
}

std::string FileProject::getSystemPathsFile()
{
    return (platform::os::SuiteFolders::find().data / "SystemPathsInstalled.qxp").string();
}

namespace {

std::string& systemProjectFault()
{
    static std::string fault;
    return fault;
}

} // namespace

FileProject& FileProject::getSystemProject()
{
    static FileProject systemProject(true);
    // Loading runs once, as the initialiser of a second static, when systemProject is already
    // built. Code reached from this load must not call getSystemProject, which would re-enter the
    // initialiser; findFileWithFallback stops early for that reason. An exception other than
    // QXException passes through, and the next call tries again.
    static const bool kLoaded = [] {
        try {
            systemProject.load(getSystemPathsFile());
        } catch (const QXException& e) {
            // Without the installed paths a tool still runs; each lookup that
            // needs them then names what is missing. A program that cannot
            // run without them asks for the fault.
            std::string fault = e.what();
            // Adds the file's path unless the message already contains it.
            if (fault.find(getSystemPathsFile()) == std::string::npos)
                fault = getSystemPathsFile() + ": " + fault;
            systemProjectFault() = fault;
            printConsoleLine(fault);
        }
        return true;
    }();
    (void)kLoaded;
    return systemProject;
}

std::string FileProject::systemProjectProblem()
{
    // Forces the load, so that an empty answer means it succeeded and not that it has yet to run.
    getSystemProject();
    return systemProjectFault();
}

bool FileProject::load(const std::string& path)
{
    std::string full = toFullPath(path); // prints "Invalid path: ..." on failure
    // Must precede the load: entries of the system project are made absolute against this folder
    // while they are read.
    if (!full.empty())
        m_basePath = folderWithSeparator(full);
    return LoadableFromXMLStrict::load(path);
}

bool FileProject::loadFromString(const char* text, const char* childName, size_t length)
{
    // A length of 0 means the text ends at its terminating zero.
    if (length == 0)
        length = std::char_traits<char>::length(text);
    std::unique_ptr<AdvXMLParser::Document> document = AdvXMLParser::Parser().parse(text, length);
    Element& root = document->getRootElement();
    const auto& release = root.getAttribute("releaseVersion");
    // The check comes before m_document is replaced and the categories are cleared, so a refused
    // file leaves the earlier project intact. A file of the same or an older release, or without
    // the attribute, is accepted.
    if (!XMLNode::isNull(release) && release.getIntValue() > static_cast<int>(kReleaseVersion))
        throw InvalidXMLException(root, InvalidXMLException::NEWER_VERSION,
                                  std::to_string(release.getIntValue()));
    m_document = std::move(document);
    if (childName) {
        Element& child = root.getElement(childName, 0, XMLNode::ELEMENT_NODE);
        if (!XMLNode::isNull(child))
            loadFromElement(child);
        return true;
    }
    loadFromElement(root);
    return true;
}

void FileProject::loadFromElement(Element& element)
{
    for (Types& category : m_categories)
        category.clear();
    m_description = element.getAttribute("description").getValue();
    // Locations are read first wherever they stand in the file, because paths in the other
    // categories may name them between percent signs.
    const Element& locations = element.getElement("Locations", 0, XMLNode::ELEMENT_NODE);
    if (!XMLNode::isNull(locations))
        loadCategory(LOCATIONS, locations);
    for (const auto& child : element.getChildren()) {
        if (!child->isKindOf(XMLNode::ELEMENT_NODE))
            continue;
        for (int category = PROJECT_FILES; category < LOCATIONS; ++category)
            if (child->getName() == kCategoryNames[category])
                loadCategory(category, static_cast<const Element&>(*child));
    }
}

void FileProject::loadCategory(int category, const Element& element)
{
    for (const auto& child : element.getChildren()) {
        if (!child->isKindOf(XMLNode::ELEMENT_NODE))
            continue;
        const Element& entry = static_cast<const Element&>(*child);
        File file;
        file.name = entry.getAttribute("name").getValue();
        file.displayName = entry.getAttribute("displayName").getValue();
        file.type = entry.getAttribute("type").getValue();
        file.path = entry.getAttribute("path").getValue();
        file.templatePath = entry.getAttribute("templatePath").getValue();
        // Any other text, "True" or "1" included, counts as false.
        file.shallowTemplate = entry.getAttribute("shallowTemplate").getValue() == "true";
        // getLocationPath looks locations up under the empty type, so a type given in the file
        // must not separate them.
        if (category == LOCATIONS)
            file.type.clear();
        // System entries are made absolute at once against their own folder, because other
        // projects find them through the fallback and would otherwise resolve them against theirs.
        if (m_isSystem) {
            file.path = fromStoredPath(expandLocations(file.path));
            // A network path (two leading backslashes) keeps its two leading
            // separators, which canonical forms would merge.
            if (!file.path.starts_with("//"))
                file.path = canonicalizePath(makeAbsolutePath(m_basePath, file.path));
        } else {
            // An ordinary project's path may stay relative; it is resolved at lookup, against the
            // base in force then.
            file.path = fromStoredPath(expandLocations(file.path));
            if (!file.templatePath.empty())
                file.templatePath = fromStoredPath(expandLocations(file.templatePath));
        }
        Files& files = m_categories[category].getOrCreate(file.type);
        // Copied because the entry is moved away in the next step and the exception still needs
        // the name. Names must be unique within a category and type; the same name under another
        // type is accepted.
        std::string name = file.name;
        if (!files.add(name, std::move(file), false))
            throw DuplicateNameException("File", name);
    }
}

void FileProject::saveToString(std::string& output, bool)
{
    if (!m_document)
        return;
    // The text comes from the document kept by loadFromString, not from the category tables. It is
    // built apart so that removing blank lines does not touch what output already holds, to which
    // it is appended.
    std::string text;
    XMLFormatter formatter(text, "\t", XMLFormatter::VERBATIM);
    m_document->write(formatter);
    removeBlankLines(text);
    output += text;
}

FileProject::File* FileProject::findFileInProject(int category, const std::string& type, const std::string& name)
{
    if (category < 0 || category >= CATEGORY_COUNT)
        return nullptr;
    Files* files = m_categories[category].find(type);
    if (!files)
        return nullptr;
    // An empty name asks for the first entry of the type. The returned pointer leads into the
    // tables, so it ends with the next load, which clears them.
    if (name.empty())
        return files->empty() ? nullptr : &files->begin()->second;
    return files->find(name);
}

FileProject::File* FileProject::findFileWithFallback(int category, const std::string& type, const std::string& name)
{
    // The project's own entry hides a system entry of the same type and name.
    if (File* file = findFileInProject(category, type, name))
        return file;
    // The system project has nothing further to fall back on (and is still
    // being made while its own locations are expanded).
    if (m_isSystem)
        return nullptr;
    return getSystemProject().findFileInProject(category, type, name);
}

FileProject::File& FileProject::findFile(int category, const std::string& type, const std::string& name)
{
    if (File* file = findFileWithFallback(category, type, name))
        return *file;
    throw NotFoundException(type, name);
}

const FileProject::Files& FileProject::getFiles(int category, const std::string& type) const
{
    // Static, so the reference returned for an unknown category or type stays valid. The system
    // project is not consulted here.
    static const Files kEmpty;
    if (category < 0 || category >= CATEGORY_COUNT)
        return kEmpty;
    const Files* files = m_categories[category].find(type);
    return files ? *files : kEmpty;
}

std::string FileProject::getProjectFilePath(const std::string& type, const std::string& name)
{
    // The base matters for this project's relative entries; those from the system project are
    // already absolute.
    return findFile(PROJECT_FILES, type, name).getAbsolutePath(m_basePath);
}

std::string FileProject::getImportPath(const std::string& type, const std::string& name)
{
    return findFile(IMPORTS, type, name).getAbsolutePath(m_basePath);
}

std::string FileProject::getExportPath(const std::string& type, const std::string& name)
{
    return findFile(EXPORTS, type, name).getAbsolutePath(m_basePath);
}

std::string FileProject::getLocationPath(const std::string& name)
{
    // Locations are stored under the empty type; the message names them.
    if (File* file = findFileWithFallback(LOCATIONS, std::string(), name))
        return file->path;
    throw NotFoundException(kLocationKind, name);
}

bool FileProject::findImportPathWithFallback(const std::string& firstType, const std::string& secondType,
                                             const std::string& name, std::string& path)
{
    // The first type is looked up in both projects before the second is tried, so a system entry
    // of the first type beats the project's own entry of the second. On failure path is left
    // untouched.
    File* file = findFileWithFallback(IMPORTS, firstType, name);
    if (!file && !secondType.empty())
        file = findFileWithFallback(IMPORTS, secondType, name);
    if (!file)
        return false;
    path = file->getAbsolutePath(m_basePath);
    return true;
}

std::string FileProject::expandLocations(const std::string& text)
{
    // Replaces the first name between percent signs: with Lib stored as "/opt/lib", "%Lib%/x.dat"
    // has its signs at 0 and 4 and becomes "/opt/lib/x.dat". A lone sign leaves the text as it is;
    // an unknown name throws NotFoundException.
    size_t open = text.find('%');
    if (open == std::string::npos)
        return text;
    size_t close = text.find('%', open + 1);
    if (close == std::string::npos)
        return text;
    return text.substr(0, open) + getLocationPath(text.substr(open + 1, close - open - 1)) + text.substr(close + 1);
}

bool FileProject::isAnyProjectFileDirty() const
{
    // Entries without loaded content count as unchanged, so the answer covers objects attached
    // through loadInto.
    for (const auto& [type, files] : m_categories[PROJECT_FILES])
        for (const auto& [name, file] : files)
            if (file.isContentDirty())
                return true;
    return false;
}

void FileProject::markProjectFilesClean()
{
    // Drops the modified flags without writing anything.
    for (auto& [type, files] : m_categories[PROJECT_FILES])
        for (auto& [name, file] : files)
            file.markContentClean();
}

void FileProject::saveProjectFiles()
{
    // Writes all attached content, changed or not. A save that throws ends the loop, and the
    // entries after it are not written.
    for (auto& [type, files] : m_categories[PROJECT_FILES])
        for (auto& [name, file] : files)
            file.saveContent();
}
