#pragma once

#include "base/core/xml/InvalidXMLException.h"

#include <cfloat>
#include <climits>
#include <string_view>
#include <vector>

namespace AdvXMLParser {
class Element;
}

// The range a stored value may take; `why` (may be empty) follows the bound
// it breaks in the message and says what the bound keeps, `whyBelow` the
// lower bound when it keeps something else.
struct StoredWholeRange {
    long long lowest;
    long long highest;
    std::string_view why = {};
    std::string_view whyBelow = {};
};
struct StoredRealRange {
    double lowest;
    double highest;
    std::string_view why = {};
};

// The one way a settings file's numbers enter the program. A number's text
// is taken whole: it must be one decimal number (no unit after it, no
// hexadecimal form), finite, and within the value's range, which is what a
// later step (a picture, a buffer, a timer) can use. A text that is not is
// refused: the value takes its fallback, the refusal is kept with the
// node, the text and the bound, and the file's other values are read on, so
// one bad number costs that value alone and all of them are named together.
class StoredNumbers {
public:
    using WholeRange = StoredWholeRange;
    using RealRange = StoredRealRange;
    // Every value a float holds, and every one an int holds.
    static constexpr RealRange kAnyFloat{-FLT_MAX, FLT_MAX};
    static constexpr WholeRange kAnyInt{INT_MIN, INT_MAX};

    // The element's own text (attribute null) or that attribute's. An empty
    // text, a missing element's or attribute's, gives `missing`.
    int whole(const AdvXMLParser::Element& element, const char* attribute, const WholeRange& range, int fallback,
              int missing);
    int whole(const AdvXMLParser::Element& element, const char* attribute, const WholeRange& range, int fallback)
    {
        return whole(element, attribute, range, fallback, fallback);
    }
    // A value beyond a float's range counts as not finite when the range is
    // a float's.
    double real(const AdvXMLParser::Element& element, const char* attribute, const RealRange& range, double fallback,
                double missing);
    double real(const AdvXMLParser::Element& element, const char* attribute, const RealRange& range, double fallback)
    {
        return real(element, attribute, range, fallback, fallback);
    }
    float realFloat(const AdvXMLParser::Element& element, const char* attribute, const RealRange& range,
                    float fallback, float missing)
    {
        return static_cast<float>(real(element, attribute, range, fallback, missing));
    }
    float realFloat(const AdvXMLParser::Element& element, const char* attribute, const RealRange& range,
                    float fallback)
    {
        return realFloat(element, attribute, range, fallback, fallback);
    }

    // Notes a value refused by a check of the reader's own (one that needs
    // several numbers), or one whose use failed (an allocation).
    void refuse(InvalidXMLException refusal) { m_refused.push_back(std::move(refusal)); }
    // Notes a number refused for a reason outside its range.
    void refuse(const AdvXMLParser::Element& element, const char* attribute, std::string_view text,
                std::string_view problem);

    const std::vector<InvalidXMLException>& refused() const { return m_refused; }
    std::vector<InvalidXMLException>& refused() { return m_refused; }
    void clear() { m_refused.clear(); }

private:
    std::vector<InvalidXMLException> m_refused;
};
