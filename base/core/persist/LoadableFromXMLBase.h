#pragma once

#include <cstddef>
#include <string>

namespace AdvXMLParser {
class Element;
}

// The root of every object stored as XML. The object says how it writes
// itself into an element and reads itself back; the family adds the root
// element, the version stamps, the rendering and the upgrade of text written
// by older releases.
class LoadableFromXMLBase {
public:
    // The current release of the stored formats; newer files are refused.
    static constexpr unsigned kReleaseVersion = 18;

    virtual ~LoadableFromXMLBase();

    virtual void loadFromElement(AdvXMLParser::Element& element) = 0;

    // Parses the text (length 0: up to its terminating zero), refuses a
    // newer releaseVersion, upgrades an older one, and loads the root or,
    // with a child name, the root's first child element of that name (nothing
    // when there is none). Failures are exceptions; the result is true.
    virtual bool loadFromString(const char* text, const char* childName = nullptr, size_t length = 0);

    // Writes the object into the element; the default writes nothing and
    // returns the null element.
    virtual AdvXMLParser::Element& saveToElement(AdvXMLParser::Element& element);

    // Appends the rendered document to output; with stampVersions the root
    // gets releaseVersion and, when set, buildVersion after the object's own
    // attributes.
    virtual void saveToString(std::string& output, bool stampVersions);

    // True renders without indentation.
    virtual bool isCompact() const;
    virtual std::string getElementName() const;

    bool loadFromString(const std::string& text, const char* childName = nullptr)
    {
        return loadFromString(text.c_str(), childName, text.size());
    }

    // The program's build identification, written as buildVersion when not
    // empty; set once at start-up.
    static void setBuildVersion(std::string version);
    static std::string getBuildVersion();

protected:
    // Reads a whole file for loading: the file's text, refused with
    // QXException "file too short" followed by ": " and the path below 20
    // bytes.
    static std::string readFileForLoading(const std::string& path);
};
