#include "base/core/persist/LoadableFromXML.h"

#include "base/core/util/FileUtils.h"
#include "base/core/xml/InvalidXMLException.h"
#include "base/core/util/Log.h"
#include "base/core/xml/ParsingException.h"

bool LoadableFromXML::load(const std::string& path)
{
    return load(path, nullptr);
}

bool LoadableFromXML::load(const std::string& path, const char* childName)
{
    std::string text = readFileForLoading(path);
    try {
        return loadFromString(text.c_str(), childName, text.size());
    } catch (const AdvXMLParser::ParsingException& e) {
        Log::getInstance().write("Failed to load " + path);
        throw InvalidXMLException(e, path, text);
    } catch (InvalidXMLException& e) {
        // The log names the file at fault: a file read inside this one (a
        // project's document reading the scene) names itself already.
        e.addFileInfo(path, text);
        Log::getInstance().write("Cannot open file " + e.fileName() + ": its content is not valid.");
        throw;
    }
}

void LoadableFromXML::save(const std::string& path)
{
    createDirectoryPath(path);
    std::string text;
    saveToString(text, true);
    writeTextFile(path, text);
}
