#pragma once

#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/Parser.h"
#include "base/core/xml/XMLFormatter.h"
#include "scene/model/document/ViewportLayout.h"

#include <memory>
#include <string>

namespace viewporttest {

// The layout written under a "Scene" element, as a whole document.
inline std::string render(const ViewportLayout& layout)
{
    AdvXMLParser::Document document("Scene");
    layout.saveToXML(document.getRootElement());
    std::string text;
    XMLFormatter formatter(text, "\t", XMLFormatter::VERBATIM);
    document.write(formatter);
    return text;
}

// Reads the "Viewports" child of the text's root.
inline void load(ViewportLayout& layout, const std::string& text)
{
    std::unique_ptr<AdvXMLParser::Document> document = AdvXMLParser::Parser().parse(text);
    layout.loadFromXML(document->getRootElement().getElement(ViewportLayout::kElementName));
}

} // namespace viewporttest
