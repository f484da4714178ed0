/*
 * Rebuilds an XML tree recursively in a new document, with overridable steps along the way, then
 * renders it to text. A file conversion sets the output path and starts a load; the conversion
 * inside that load creates the target root, walks the source and writes the file. For an element
 * that is kept the order is fixed: target creation, beforeChildren, attributes, children in source
 * order, afterChildren.
 */
#include "base/core/persist/XMLConverter.h"

#include "base/core/xml/Document.h"
#include "base/core/util/FileUtils.h"
#include "base/core/util/StringUtils.h"
#include "base/core/xml/XMLFormatter.h"

using AdvXMLParser::Element;
using AdvXMLParser::XMLNode;

namespace {

bool isCharacterData(const XMLNode& node)
{
    return node.isKindOf(XMLNode::TEXT_NODE) || node.isKindOf(XMLNode::CDATA_SECTION_NODE) ||
           node.isKindOf(XMLNode::REFERENCE_NODE);
}

} // namespace

void XMLConverter::convertFile(const std::string& inputPath, const std::string& outputPath)
{
    // Set before the load, because the conversion reads the path while the load is still running.
    m_outputPath = outputPath;
    load(inputPath);
}

void XMLConverter::loadFromElement(Element& source)
{
    AdvXMLParser::Document document(getTargetRootName(source));
    m_source = &source;
    m_targetRoot = &document.getRootElement();
    beginConversion();
    m_converting = true;
    // The new document already has its root, so false makes the copy fill that root instead of
    // adding another element beneath it.
    convertElement(source, *m_targetRoot, false);
    // Runs before rendering, so what an override changes in the target tree still reaches the
    // output.
    endConversion();

    std::string text;
    XMLFormatter formatter(text, isCompactOutput() ? "" : "\t", XMLFormatter::VERBATIM);
    document.write(formatter);
    // Both belong to documents that are gone once the load returns.
    m_source = nullptr;
    m_targetRoot = nullptr;
    if (!m_outputPath.empty()) {
        createDirectoryPath(m_outputPath);
        writeTextFile(m_outputPath, text);
    }
}

std::string XMLConverter::getTargetRootName(const Element& source)
{
    return source.getName();
}

void XMLConverter::beginConversion()
{
}

void XMLConverter::convertElement(const Element& source, Element& target, bool createTarget)
{
    Element& into = createTarget ? createTargetElement(source, target) : target;
    // Returning here also skips the hooks, the attributes and the whole subtree.
    if (XMLNode::isNull(into))
        return;
    beforeChildren(source, into);
    copyAttributes(source, into);
    const auto& children = source.getChildren();
    for (size_t i = 0; i < children.size();) {
        const XMLNode& child = *children[i];
        if (child.isKindOf(XMLNode::ELEMENT_NODE)) {
            convertElement(static_cast<const Element&>(child), into, true);
            ++i;
        } else if (isCharacterData(child)) {
            // Text split by references or CDATA sections is one text to a
            // reader: copied whole, as the characters it stands for.
            std::string text;
            // Joined before trimming to keep inner spaces: pieces "a ", "&" and " b" give "a & b",
            // where trimming each piece would give "a&b". The loop leaves i on the first node that
            // is not character data, so the outer loop must not advance it again.
            for (; i < children.size() && isCharacterData(*children[i]); ++i)
                text += children[i]->getValue();
            into.appendText(trimmedCopy(text));
        } else {
            ++i; // comments and processing instructions are not copied
        }
    }
    afterChildren(source, into);
}

void XMLConverter::copyAttributes(const Element& source, Element& target)
{
    for (const auto& attribute : source.getAttributes())
        if (shouldCopyAttribute(attribute->getName()))
            target.addAttribute(attribute->getName()).setValue(trimmedCopy(attribute->getValue()));
}

bool XMLConverter::shouldCopyAttribute(const std::string&)
{
    return true;
}

Element& XMLConverter::createTargetElement(const Element& source, Element& targetParent)
{
    return targetParent.addElement(source.getName());
}

void XMLConverter::beforeChildren(const Element&, Element&)
{
}

void XMLConverter::afterChildren(const Element&, Element&)
{
}

void XMLConverter::endConversion()
{
}

bool XMLConverter::isCompactOutput() const
{
    return false;
}
