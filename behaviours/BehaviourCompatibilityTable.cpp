/*
 * Turns comma-separated text into two maps keyed by header cell, one of behaviour names and one of
 * their descriptions. Both are filled in the same pass, so entry i of a name list and entry i of
 * the description list under the same key come from the same line. The find methods only look up
 * what the last load left.
 */
#include "behaviours/BehaviourCompatibilityTable.h"

#include "base/core/persist/FileProject.h"
#include "base/core/util/FileUtils.h"
#include "base/core/util/StringUtils.h"

namespace {

const char* const kBehaviourImportType = "BehaviourImport";
const char* const kStateImportType = "StateImport";
// Cells 0 and 1 hold the behaviour and its description; types start here.
constexpr std::size_t kFirstTypeColumn = 2;

// The cells of a line, empty ones kept.
std::vector<std::string> splitCells(const std::string& line)
{
    std::vector<std::string> cells;
    std::size_t start = 0;
    while (true) {
        // A comma separates even inside quotes: "a,,b" gives "a", "" and "b", and a trailing comma
        // adds an empty last cell.
        const std::size_t comma = line.find(',', start);
        cells.push_back(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            return cells;
        start = comma + 1;
    }
}

// The non-empty lines of the text.
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

} // namespace

void BehaviourCompatibilityTable::load(const std::string& path, bool onlyExistingBehaviours)
{
    std::string text;
    readTextFile(path, text);
    // Text read on Windows lost the carriage return of every line end.
    replaceAll(text, "\r\n", "\n");
    // Callers such as BehaviourData keep pointers to these lists, so they have to fetch them again
    // after a load.
    m_names.clear();
    m_descriptions.clear();

    const std::vector<std::string> lines = splitLines(text);
    if (lines.empty())
        return;
    const std::vector<std::string> header = splitCells(lines.front());
    FileProject& project = FileProject::getInstance();
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> cells = splitCells(lines[i]);
        if (cells.size() < kFirstTypeColumn + 1)
            continue;
        const std::string& behaviour = cells[0];
        const std::string& description = cells[1];
        std::string path;
        if (onlyExistingBehaviours &&
            !project.findImportPathWithFallback(kBehaviourImportType, kStateImportType, behaviour, path))
            continue;
        // Cells beyond the header are ignored, and missing ones count as unmarked. With the header
        // "Name,Text,A,B" the line "Walk,Walks,,X" is listed under B only.
        for (std::size_t j = kFirstTypeColumn; j < cells.size() && j < header.size(); ++j) {
            // The match is exact: "x" or " X" does not mark a type.
            if (cells[j] != kCompatibleMark)
                continue;
            m_names.getOrCreate(header[j]).push_back(behaviour);
            m_descriptions.getOrCreate(header[j]).push_back(description);
        }
    }
}

const BehaviourCompatibilityTable::Names* BehaviourCompatibilityTable::findNames(const std::string& key) const
{
    return m_names.find(key);
}

const BehaviourCompatibilityTable::Names* BehaviourCompatibilityTable::findDescriptions(const std::string& key) const
{
    return m_descriptions.find(key);
}
