/*
 * Turns text into an object and an object into text, with the derived class supplying only the
 * element work. Loading parses the text, checks the root's release number, rewrites and parses
 * again where an older release needs it, then hands one element to loadFromElement. Saving goes
 * the other way, through saveToElement and the formatter. The build version is shared by all
 * objects and guarded by a mutex.
 */
#include "base/core/persist/LoadableFromXMLBase.h"

#include "base/core/xml/Document.h"
#include "base/core/util/FileUtils.h"
#include "base/core/xml/InvalidXMLException.h"
#include "base/core/xml/Parser.h"
#include "base/core/errors/QXException.h"
#include "base/core/persist/SymbolTranslations.h"
#include "base/core/xml/XMLFormatter.h"

#include <cstring>
#include <memory>
#include <mutex>

namespace {

std::mutex buildVersionLock;
std::string buildVersion;

// Release bounds below which each table applies, in release order.
struct UpgradeStep {
    int bound;
    const char* table;
};
constexpr UpgradeStep kUpgradeSteps[] = {
    {9, "symbolTranslations_8_to_9"},
    {14, "symbolTranslations_9_to_14"},
    {17, "symbolTranslations_14_to_17"},
};

} // namespace

LoadableFromXMLBase::~LoadableFromXMLBase() = default;

bool LoadableFromXMLBase::loadFromString(const char* text, const char* childName, size_t length)
{
    using namespace AdvXMLParser;
    if (length == 0)
        length = std::strlen(text);
    std::unique_ptr<Document> document = Parser().parse(text, length);
    const Attribute& release = document->getRootElement().getAttribute("releaseVersion");
    // A root without releaseVersion is neither refused nor upgraded; it loads as it stands.
    if (!XMLNode::isNull(release)) {
        int version = release.getIntValue();
        if (version > static_cast<int>(kReleaseVersion))
            throw InvalidXMLException(document->getRootElement(), InvalidXMLException::NEWER_VERSION,
                                      std::to_string(version));
        if (version < static_cast<int>(kReleaseVersion)) {
            // The tables work on the raw text, not on the parsed tree, so a changed copy has to be
            // parsed again.
            std::string upgraded(text, length);
            bool changed = false;
            for (const UpgradeStep& step : kUpgradeSteps) {
                // Steps add up, each working on what the one before left: release 10 skips the
                // first table and takes the other two, while release 17 takes none.
                if (version >= step.bound)
                    continue;
                SymbolTranslations pairs = loadSymbolTranslations(step.table);
                if (!pairs.empty() && applySymbolTranslations(pairs, upgraded))
                    changed = true;
            }
            if (changed)
                document = Parser().parse(upgraded);
        }
    }
    // Taken only now because the upgrade may have replaced the document, and with it every element
    // reached before.
    Element& root = document->getRootElement();
    Element& chosen = childName ? root.getElement(childName, 0, XMLNode::ELEMENT_NODE) : root;
    if (childName && XMLNode::isNull(chosen))
        return true;
    // The document ends with this call, so an object must copy what it wants to keep from the
    // element.
    loadFromElement(chosen);
    return true;
}

AdvXMLParser::Element& LoadableFromXMLBase::saveToElement(AdvXMLParser::Element&)
{
    return AdvXMLParser::XMLNode::nullElement();
}

void LoadableFromXMLBase::saveToString(std::string& output, bool stampVersions)
{
    AdvXMLParser::Document document(getElementName());
    AdvXMLParser::Element& root = document.getRootElement();
    saveToElement(root);
    if (stampVersions) {
        root.addAttribute("releaseVersion").setUnsignedValue(kReleaseVersion);
        std::string build = getBuildVersion();
        if (!build.empty())
            root.addAttribute("buildVersion").setValue(build);
    }
    XMLFormatter formatter(output, isCompact() ? "" : "\t", XMLFormatter::VERBATIM);
    document.write(formatter);
}

bool LoadableFromXMLBase::isCompact() const
{
    return false;
}

std::string LoadableFromXMLBase::getElementName() const
{
    return "Element";
}

void LoadableFromXMLBase::setBuildVersion(std::string version)
{
    std::lock_guard<std::mutex> guard(buildVersionLock);
    buildVersion = std::move(version);
}

std::string LoadableFromXMLBase::getBuildVersion()
{
    // The copy is made while the lock is held, so a concurrent setBuildVersion cannot change the
    // string midway.
    std::lock_guard<std::mutex> guard(buildVersionLock);
    return buildVersion;
}

std::string LoadableFromXMLBase::readFileForLoading(const std::string& path)
{
    std::string text;
    readTextFile(path, text);
    if (text.size() < 20)
        throw QXException("file too short: " + path); // the message names the file, as every load error does
    return text;
}
