#pragma once

#include "base/core/persist/LoadableFromXMLStrict.h"
#include "base/core/containers/SearchableMap.h"

#include <memory>
#include <string>

namespace AdvXMLParser {
class Document;
}

// Names the documents and folders the program works with, so that code asks
// for an import of a given type and name instead of a path. Lookups try the
// current project first and fall back to the system paths project, which
// names the installed data and is read from SystemPathsInstalled.qxp.
class FileProject : public LoadableFromXMLStrict {
public:
    enum Category {
        PROJECT_FILES = 0,
        IMPORTS = 1,
        EXPORTS = 2,
        LOCATIONS = 3, // stored under the empty type
        CATEGORY_COUNT = 4,
    };

    // One named file of a project.
    struct File {
        std::string type;
        std::string name;
        std::string displayName;
        std::string templatePath;
        bool shallowTemplate = false;
        std::string path; // absolute, or relative to a base path
        // The object last loaded from or saved to this file; not owned.
        ManagedFileDataObject* content = nullptr;

        // An absolute path unchanged; a relative one joined to base (the
        // current project's base path when base is empty), canonical.
        std::string getAbsolutePath(const std::string& base) const;
        // Loads the object from the file and remembers it as the clean content.
        void loadInto(ManagedFileDataObject& object);
        // Saves the remembered content to the file and marks it clean.
        void saveContent();
        bool isContentDirty() const;
        void markContentClean();
    };

    using Files = SearchableMap<File>;
    using Types = SearchableMap<Files>;

    // A normal project takes the system project's base path and becomes the
    // current project; the system project never does.
    explicit FileProject(bool isSystem = false);
    ~FileProject() override;

    // The current project; without one, a default project that stays for the
    // rest of the run.
    static FileProject& getInstance();
    // The system paths project, read on first use.
    static FileProject& getSystemProject();
    // Why the system project could not be read, naming its file; empty when
    // it was.
    static std::string systemProjectProblem();
    // The file the system project is read from: SystemPathsInstalled.qxp in
    // the data folder beside the program.
    static std::string getSystemPathsFile();

    using LoadableFromXMLStrict::load;
    using LoadableFromXMLStrict::loadFromString;
    // The base path becomes the file's folder, then the file is loaded.
    bool load(const std::string& path) override;
    bool loadFromString(const char* text, const char* childName = nullptr, size_t length = 0) override;
    void loadFromElement(AdvXMLParser::Element& element) override;
    // Writes back the document last loaded, without its blank lines.
    void saveToString(std::string& output, bool stampVersions) override;

    // In this project only. Null when the type is absent; with an empty name
    // the type's first file in name order.
    File* findFileInProject(int category, const std::string& type, const std::string& name);
    File* findFileWithFallback(int category, const std::string& type, const std::string& name);
    // Throws NotFoundException (kind: the type) when neither project has it.
    File& findFile(int category, const std::string& type, const std::string& name);
    // The type's files, or a shared empty map.
    const Files& getFiles(int category, const std::string& type) const;

    std::string getProjectFilePath(const std::string& type, const std::string& name);
    std::string getImportPath(const std::string& type, const std::string& name);
    std::string getExportPath(const std::string& type, const std::string& name);
    // The kind word of a missing location's message.
    static constexpr const char* kLocationKind = "Location";
    std::string getLocationPath(const std::string& name);
    // The import of the first type, else of the second (when not empty);
    // false when neither exists.
    bool findImportPathWithFallback(const std::string& firstType, const std::string& secondType,
                                    const std::string& name, std::string& path);
    // Replaces the first %Name% pair by the path of the location Name. A text
    // with fewer than two '%' is returned unchanged.
    std::string expandLocations(const std::string& text);

    bool isAnyProjectFileDirty() const;
    void markProjectFilesClean();
    // Saves every project file's content; the project file is not written.
    void saveProjectFiles();

    const std::string& getBasePath() const { return m_basePath; }
    const std::string& getDescription() const { return m_description; }
    bool isSystem() const { return m_isSystem; }

    FileProject(const FileProject&) = delete;
    FileProject& operator=(const FileProject&) = delete;

private:
    void loadCategory(int category, const AdvXMLParser::Element& element);

    Types m_categories[CATEGORY_COUNT];
    std::string m_basePath;
    std::string m_description;
    bool m_isSystem;
    std::unique_ptr<AdvXMLParser::Document> m_document;
};

// File-type keys, file patterns and dialog filters of the program's documents.
namespace FileTypes {
inline constexpr const char* kProjectType = "QXP";
inline constexpr const char* kProjectPattern = "*.qxp";
inline constexpr const char* kProjectFilter = "kestrova Projects (*.qxp)|*.qxp|";
inline constexpr const char* kCameraType = "QXCAM";
inline constexpr const char* kCameraPattern = "*.qxcam";
inline constexpr const char* kCameraFilter = "kestrova Cameras (*.qxcam)|*.qxcam|";
inline constexpr const char* kCharacterType = "KPC";
inline constexpr const char* kCharacterPattern = "*.kpc";
inline constexpr const char* kCharacterFilter = "kestrova PE Characters (*.kpc)|*.kpc|";
inline constexpr const char* kEnvironmentType = "KPC";
inline constexpr const char* kEnvironmentPattern = "*.kpc";
inline constexpr const char* kEnvironmentFilter = "kestrova PE Environments (*.kpc)|*.kpc|";
inline constexpr const char* kPoseType = "KPP";
inline constexpr const char* kPosePattern = "*.kpp";
inline constexpr const char* kPoseFilter = "kestrova PE Poses (*.kpp)|*.kpp|";
inline constexpr const char* kSceneType = "KPS";
inline constexpr const char* kScenePattern = "*.kps";
inline constexpr const char* kSceneFilter = "kestrova PE Scenes (*.kps)|*.kps|";
inline constexpr const char* kViewportType = "QXV";
inline constexpr const char* kViewportPattern = "*.qxv";
inline constexpr const char* kViewportFilter = "kestrova Viewports (*.qxv)|*.qxv|";
inline constexpr const char* kFullSceneType = "KNS";
} // namespace FileTypes
