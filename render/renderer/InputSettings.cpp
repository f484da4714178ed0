/*
 * Forwards each settings call to the referenced input, which must outlive this object; nothing is
 * stored here.
 */
#include "render/renderer/InputSettings.h"

#include "tools/Input.h"

void InputSettings::setDefaults()
{
    m_input.resetDefaults();
}

void InputSettings::saveSettings(AdvXMLParser::Element& input)
{
    m_input.saveToElement(input);
}

void InputSettings::loadSettings(AdvXMLParser::Element& input, StoredNumbers& numbers)
{
    m_input.loadSettings(input, numbers);
}
