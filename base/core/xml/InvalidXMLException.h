#pragma once

#include "base/core/errors/QXException.h"

#include <string>
#include <string_view>

namespace AdvXMLParser {
class Element;
class ParsingException;
} // namespace AdvXMLParser

// XML text that cannot be parsed, or an element that does not fit what a
// loader expects; carries where in the text the fault lies.
class InvalidXMLException : public QXException {
public:
    // Message codes of faults found by loaders and the schema validation.
    enum Code {
        UNEXPECTED_ELEMENT = 0,
        INVALID_REFERENCE = 1,
        INCONSISTENT_ELEMENT = 2,
        REPEATED_ELEMENT = 3,
        UNKNOWN_TYPE = 4,
        REPEATED_NAME = 5,
        INVALID_CHILD = 6,
        UNDEFINED_ELEMENT = 7,
        UNDEFINED_ATTRIBUTE = 8,
        REPEATED_CHARACTER = 9,
        NEWER_VERSION = 10,
    };

    // The code's template with the element's name and the detail filled in;
    // the position is the element's start tag.
    InvalidXMLException(const AdvXMLParser::Element& element, int code, std::string_view detail);
    // A whole text that failed to parse; quotes the faulty line.
    InvalidXMLException(const AdvXMLParser::ParsingException& error, std::string_view fileName, std::string_view text);
    // The problem of a number that is nan or infinite, as impossibleNumber
    // and the setters that refuse such a number name it.
    static constexpr const char* kNotFiniteNumber = "not a finite number";
    // The problem of a count whose text is not one whole number, and of a
    // number whose text is not one number.
    static constexpr const char* kNotWholeNumber = "not a whole number";
    static constexpr const char* kNotANumber = "not a number";
    // The problem of a whole number past what an int holds.
    static constexpr const char* kBeyondAnInt = "beyond the whole numbers an int holds";
    // A number in one of the element's attributes that no edit can make:
    // "The attribute <attribute> of <element> is <value>, <problem>". The
    // position is the element's start tag.
    static InvalidXMLException impossibleNumber(const AdvXMLParser::Element& element, std::string_view attribute,
                                                double value, std::string_view problem);
    // The same with the value as the file gives it (a count beyond every
    // integer the program holds).
    static InvalidXMLException impossibleNumber(const AdvXMLParser::Element& element, std::string_view attribute,
                                                std::string_view valueText, std::string_view problem);
    // A number that is the element's own text: "The value of <element> is
    // <value>, <problem>".
    static InvalidXMLException impossibleValue(const AdvXMLParser::Element& element, std::string_view valueText,
                                               std::string_view problem);
    // What a writer throws instead of writing a number that the reader would
    // refuse as impossibleNumber: "The attribute <attribute> of <element>
    // cannot be written as <value>, <problem>", element being the tag's text
    // inside its angle brackets.
    static QXException unwritableNumber(std::string_view attribute, std::string_view element, double value,
                                        std::string_view problem);

    // Prefixes the message with the file, the position and the quoted line;
    // for whole-file loaders that pass the exception on. An exception that
    // already names its file keeps its message: a loader that reads another
    // file inside its own (a project's document that reads the scene) must
    // not put its own file, or a line of it, in front of the one at fault.
    void addFileInfo(std::string_view fileName, std::string_view text);
    bool namesItsFile() const { return m_namesItsFile; }
    // The file the message names, the one at fault; empty until it names one.
    const std::string& fileName() const { return m_fileName; }

    // A line longer than this is quoted as this many bytes around the fault,
    // "..." marking the cut ends.
    static constexpr int kQuotedLineWidth = 100;

    int getLine() const { return m_line; }
    int getColumn() const { return m_column; }
    int getOffset() const { return m_offset; }

private:
    int m_line = 0;
    int m_column = 0;
    int m_offset = 0;
    bool m_namesItsFile = false;
    std::string m_fileName;
};
