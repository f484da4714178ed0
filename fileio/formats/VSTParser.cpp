/*
 * Passes a template's root element to the one owner routine that the mode fixed at construction
 * selects.
 */
#include "fileio/formats/VSTParser.h"

#include "fileio/formats/VSTIO.h"

void VSTParser::loadFromElement(AdvXMLParser::Element& element)
{
    if (m_mode == kScanMode)
        m_owner.scanFromXML(element);
    else if (m_mode == kBuildMode)
        m_owner.buildCharacterFromXML(element);
    else if (m_mode == kCheckMode)
        m_owner.checkTokensFromXML(element);
}
