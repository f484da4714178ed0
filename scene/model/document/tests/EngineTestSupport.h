#pragma once

#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/Parser.h"
#include "base/core/xml/XMLFormatter.h"
#include "scene/model/document/EngineData.h"
#include "scene/model/document/ModelRegistration.h"
#include "tests/support/TestDataDir.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace enginetest {

inline std::string readFixture(const std::string& name)
{
    std::ifstream file(std::string(KESTROVA_TEST_DATA_DIR) + "/engine/" + name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Reads the root element of the text into the settings.
inline void load(QXData::EngineData& engine, const std::string& text)
{
    std::unique_ptr<AdvXMLParser::Document> document = AdvXMLParser::Parser().parse(text);
    engine.loadFromXML(document->getRootElement());
}

// The settings as a whole document whose root is their "Engine" element.
inline std::string render(const QXData::EngineData& engine)
{
    AdvXMLParser::Document document("Engine");
    engine.saveToXML(document.getRootElement());
    std::string text;
    XMLFormatter formatter(text, "\t", XMLFormatter::VERBATIM);
    document.write(formatter);
    return text;
}

// The model's property names, published once for the whole test program.
inline void registerOnce()
{
    static const bool kRegistered = (registerModelProperties(), true);
    (void)kRegistered;
}

} // namespace enginetest
