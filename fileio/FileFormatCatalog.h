#pragma once

#include "fileio/FileFormatDescription.h"

#include <map>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

// The descriptions of the registered file formats, in the order of their
// registration, and the file dialogs' filters made from them. Filled with
// the format factory by QXFileIO::registerFormat; one for the process.
class FileFormatCatalog {
public:
    // The description of the import dialog's first entry.
    static constexpr const char* kAnimationFilesName = "Animation Files";

    static FileFormatCatalog& getInstance();

    // A taken key raises DuplicateNameException and changes nothing. With
    // the format's class, findByClass finds the description too.
    void add(const FileFormatDescription& description);
    void add(const FileFormatDescription& description, const std::type_info& formatClass);
    // False for a key not in the catalog.
    bool remove(const std::string& key);
    // Null for a key not in the catalog.
    const FileFormatDescription* find(const std::string& key) const;
    // The description the class was added with; null for a class added
    // without one, and for a class derived from one added.
    const FileFormatDescription* findByClass(const std::type_info& formatClass) const;
    const std::vector<FileFormatDescription>& getFormats() const { return m_formats; }

    // The import file dialog's entries, without the closing "All Files"
    // entry. In a character document, the entries offered there. In a scene,
    // the animation files (every animation format's patterns, in
    // registration order), then each format's entry by its place, less
    // those not offered while a character is selected when one is.
    std::string importFilterPairs(bool characterDocument, bool characterSelected) const;
    // The export file dialog's entries, each format's by its place.
    std::vector<FileFormatDescription::ExportEntry> exportEntries() const;
    // The Batch Mode dialog's format names, in registration order.
    std::vector<std::string> batchEntries() const;
    // The key of the format listed in Batch Mode under the name; a name of
    // no entry (one the user typed) is taken as a key itself.
    std::string keyOfBatchEntry(const std::string& name) const;

private:
    std::vector<FileFormatDescription> m_formats;
    // The key each format class was added under.
    std::map<std::type_index, std::string> m_keysByClass;
};
