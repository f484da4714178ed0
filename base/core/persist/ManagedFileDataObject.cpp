/*
 * Gives file documents their shared load path: the text is read, passed to loadFromString, and any
 * failure is logged once here and thrown on with the path in it. The flag changes only the wording
 * of the log, not the exception.
 */
#include "base/core/persist/ManagedFileDataObject.h"

#include "base/core/errors/IOException.h"
#include "base/core/xml/InvalidXMLException.h"
#include "base/core/util/Log.h"
#include "base/core/xml/ParsingException.h"

void ManagedFileDataObject::reset(int)
{
}

bool ManagedFileDataObject::load(const std::string& path)
{
    return load(path, nullptr);
}

bool ManagedFileDataObject::loadStrict(const std::string& path, const char* childName, bool failedToLoadLines)
{
    const std::string failedLine = "Failed to load " + path;
    // The log names the file at fault: a file read inside this one names
    // itself already.
    const auto logFault = [&](const std::string& file) {
        Log::getInstance().write(failedToLoadLines ? "Failed to load " + file
                                                   : "Cannot open file " + file + ": its content is not valid.");
    };
    // Declared outside the try block because the handlers pass the text on with the error.
    std::string text;
    try {
        text = readFileForLoading(path);
        return loadFromString(text.c_str(), childName, text.size());
    } catch (const AdvXMLParser::ParsingException& e) {
        logFault(path);
        throw InvalidXMLException(e, path, text);
    } catch (InvalidXMLException& e) {
        // Has to come before the logging, which asks the exception for its file name.
        e.addFileInfo(path, text);
        logFault(e.fileName());
        throw;
    } catch (const QXException& e) {
        // The file's name, then what the reader found wrong.
        Log::getInstance().write(failedLine);
        throw IOException(failedLine + ": " + e.what());
    }
}
