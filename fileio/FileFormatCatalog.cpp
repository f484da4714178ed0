/*
 * Keeps the registered format descriptions in one list and builds the dialogs' filters and the
 * batch names from it on each call. Lookup by class goes from type to key and then through the key
 * search, so the list and the map have to change together. Filter entries are sorted by place,
 * while the animation patterns and batch names keep the list's order. The lookups return pointers
 * into the vector, so a later add or remove can invalidate them.
 */
#include "fileio/FileFormatCatalog.h"

#include "base/core/errors/DuplicateNameException.h"

#include <algorithm>

namespace {

// The formats with an entry of the dialog, by place; the same place keeps
// the order of registration.
template <typename Offered, typename Place>
std::vector<const FileFormatDescription*> formatsByPlace(const std::vector<FileFormatDescription>& formats,
                                                         Offered offered, Place place)
{
    std::vector<const FileFormatDescription*> chosen;
    for (const FileFormatDescription& format : formats)
        if (offered(format))
            chosen.push_back(&format);
    // The sort must be stable, because formats left at kLastPlace compare equal and would
    // otherwise lose their registration order.
    std::stable_sort(chosen.begin(), chosen.end(), [&](const FileFormatDescription* a, const FileFormatDescription* b) {
        return place(*a) < place(*b);
    });
    return chosen;
}

} // namespace

FileFormatCatalog& FileFormatCatalog::getInstance()
{
    static FileFormatCatalog catalog;
    return catalog;
}

void FileFormatCatalog::add(const FileFormatDescription& description)
{
    // Checked before the list is touched, so a refused description leaves it as it was.
    if (find(description.key))
        throw DuplicateNameException("File format", description.key);
    m_formats.push_back(description);
}

void FileFormatCatalog::add(const FileFormatDescription& description, const std::type_info& formatClass)
{
    // Goes first because it may throw: a taken key then leaves the class map unchanged as well.
    add(description);
    m_keysByClass[std::type_index(formatClass)] = description.key;
}

bool FileFormatCatalog::remove(const std::string& key)
{
    const auto found = std::find_if(m_formats.begin(), m_formats.end(),
                                    [&](const FileFormatDescription& format) { return format.key == key; });
    if (found == m_formats.end())
        return false;
    m_formats.erase(found);
    // A class entry left behind would find the wrong description if the same key were later added
    // for another class.
    std::erase_if(m_keysByClass, [&](const auto& entry) { return entry.second == key; });
    return true;
}

const FileFormatDescription* FileFormatCatalog::find(const std::string& key) const
{
    for (const FileFormatDescription& format : m_formats)
        if (format.key == key)
            return &format;
    return nullptr;
}

const FileFormatDescription* FileFormatCatalog::findByClass(const std::type_info& formatClass) const
{
    const auto found = m_keysByClass.find(std::type_index(formatClass));
    return found != m_keysByClass.end() ? find(found->second) : nullptr;
}

std::string FileFormatCatalog::importFilterPairs(bool characterDocument, bool characterSelected) const
{
    const auto importPlace = [](const FileFormatDescription& format) { return format.importPlace; };
    std::string filter;
    if (characterDocument) {
        for (const FileFormatDescription* format : formatsByPlace(
                 m_formats,
                 [](const FileFormatDescription& f) { return !f.importFilterPair.empty() && f.offeredInCharacterDocument; },
                 importPlace))
            filter += format->importFilterPair;
        return filter;
    }
    // With asf and amc the patterns become "*.asf;*.amc", and the entry reads "Animation Files
    // (*.asf;*.amc)|*.asf;*.amc|". Without an animation format the entry is left out.
    std::string patterns;
    for (const FileFormatDescription& format : m_formats) {
        if (!format.animationFile)
            continue;
        for (const std::string& extension : format.extensions)
            patterns += (patterns.empty() ? "*." : ";*.") + extension;
    }
    if (!patterns.empty())
        filter = std::string(kAnimationFilesName) + " (" + patterns + ")|" + patterns + "|";
    for (const FileFormatDescription* format : formatsByPlace(
             m_formats,
             [&](const FileFormatDescription& f) {
                 return !f.importFilterPair.empty() && (!characterSelected || f.offeredWithSelection);
             },
             importPlace))
        filter += format->importFilterPair;
    return filter;
}

std::vector<FileFormatDescription::ExportEntry> FileFormatCatalog::exportEntries() const
{
    std::vector<FileFormatDescription::ExportEntry> entries;
    for (const FileFormatDescription* format :
         formatsByPlace(
             m_formats, [](const FileFormatDescription& f) { return !f.exportEntries.empty(); },
             [](const FileFormatDescription& f) { return f.exportPlace; }))
        entries.insert(entries.end(), format->exportEntries.begin(), format->exportEntries.end());
    return entries;
}

std::vector<std::string> FileFormatCatalog::batchEntries() const
{
    std::vector<std::string> names;
    for (const FileFormatDescription& format : m_formats)
        if (!format.batchEntry.empty())
            names.push_back(format.batchEntry);
    return names;
}

std::string FileFormatCatalog::keyOfBatchEntry(const std::string& name) const
{
    // "ASF/AMC" gives the key of the format listed under it. The check for an empty entry keeps an
    // empty name from matching a format that is not offered in Batch Mode.
    for (const FileFormatDescription& format : m_formats)
        if (!format.batchEntry.empty() && format.batchEntry == name)
            return format.key;
    return name;
}
