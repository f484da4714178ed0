#pragma once

#include "base/expr/values/ValuePtr.h"

#include <atomic>
#include <string>

namespace AdvXMLParser {
class Element;
}

namespace QXData {

// One plotted expression of the graph settings.
class GraphEntryData {
public:
    // The property editor's identifiers of an entry's three properties.
    static constexpr int kExpressionPropertyId = 902;
    static constexpr int kColorPropertyId = 903;
    static constexpr int kActivePropertyId = 904;

    static constexpr const char* kElementName = "GraphEntryData";

    GraphEntryData() = default;
    GraphEntryData(const GraphEntryData&) = delete;
    GraphEntryData& operator=(const GraphEntryData&) = delete;

    const std::string& getExpression() const { return m_expression; }
    // Stores the text and test-compiles it where the only name in scope is
    // the graph engine: when it compiles it depends on nothing but "x" and
    // constants, so it is a function of x and belongs to no run.
    void setExpression(const std::string& text);
    int getColor() const { return m_color; }
    void setColor(int color) { m_color = color; }
    // Read and written by the sampling threads and the user interface.
    bool isActive() const { return m_isActive.load(); }
    void activate(bool active) { m_isActive.store(active); }
    bool isAttachedToFrameBuffer() const { return m_attachedToFrameBuffer; }
    void setAttachedToFrameBuffer(bool attached) { m_attachedToFrameBuffer = attached; }
    bool isFunctionOfX() const { return m_isFunctionOfX; }

    // The property editor's access by identifier: a handle bound to the
    // entry, read through its getter and written through its setter; the
    // null value for any other identifier.
    static ExprParser::ValuePtr getPropertyValue(GraphEntryData& entry, int id);
    // Writes one property; false when the identifier has none.
    bool setPropertyValue(int id, const ExprParser::ValuePtr& value);

    // The attributes "expression", "color", "isActive" and
    // "attachedToFrameBuffer".
    void saveToXML(AdvXMLParser::Element& element) const;
    void loadFromXML(const AdvXMLParser::Element& element);

private:
    std::atomic<bool> m_isActive{true};
    bool m_attachedToFrameBuffer = true;
    bool m_isFunctionOfX = false;
    std::string m_expression;
    // A Windows colour value 0x00BBGGRR.
    int m_color = 0;
};

} // namespace QXData
