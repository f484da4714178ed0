/*
 * Reads a table of old and new texts and uses it to rewrite other text. Loading finds the table's
 * file through the current project, parses it line by line into an ordered list and turns failures
 * into messages; applying then runs that list over the text.
 */
#include "base/core/persist/SymbolTranslations.h"

#include "base/core/util/ConsoleLine.h"
#include "base/core/errors/DuplicateNameException.h"
#include "base/core/persist/FileProject.h"
#include "base/core/util/FileUtils.h"
#include "base/core/util/Log.h"
#include "base/core/containers/SearchableMap.h"
#include "base/core/util/StringUtils.h"

void parseSymbolTranslations(const std::string& text, SymbolTranslations& pairs)
{
    std::string lines = text;
    replaceAll(lines, "\r\n", "\n");
    // Every old and every new text may occur once; the indexes are keyed by
    // text and hold the pair's number.
    SearchableMap<int> oldTexts;
    SearchableMap<int> newTexts;
    size_t start = 0;
    while (start < lines.size()) {
        size_t end = lines.find('\n', start);
        if (end == std::string::npos)
            end = lines.size();
        std::string_view line(lines.data() + start, end - start);
        start = end + 1;
        size_t comma = line.find(',');
        // Exactly one comma is accepted: "a,b" gives a pair, while "a" and "a,b,c" are skipped
        // without a message.
        if (comma == std::string_view::npos || line.find(',', comma + 1) != std::string_view::npos)
            continue;
        std::string oldText(line.substr(0, comma));
        std::string newText(line.substr(comma + 1));
        if (oldText.empty() || newText.empty())
            continue;
        int number = static_cast<int>(pairs.size());
        // Both texts are registered before the pair is appended, so a repeat that throws here adds
        // nothing for its line.
        oldTexts.add(oldText, number, true);
        newTexts.add(newText, number, true);
        pairs.emplace_back(std::move(oldText), std::move(newText));
    }
}

SymbolTranslations loadSymbolTranslations(const std::string& key)
{
    // Declared outside the try block so that pairs parsed before a failure are still returned.
    SymbolTranslations pairs;
    try {
        std::string path = FileProject::getInstance().getImportPath("XML", key);
        std::string text;
        readTextFile(path, text);
        parseSymbolTranslations(text, pairs);
    } catch (const QXException& e) {
        Log::getInstance().write(e.what());
        printConsoleLine(e.what());
    }
    return pairs;
}

bool applySymbolTranslations(const SymbolTranslations& pairs, std::string& text)
{
    int replaced = 0;
    // Order matters: with (A,B) before (B,C), an A in the text ends as C.
    for (const auto& [oldText, newText] : pairs)
        replaced += replaceAll(text, oldText, newText);
    return replaced > 0;
}
