#include "base/core/containers/ClassFactory.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"
#include "control/tests/ControlTestSupport.h"
#include "scene/model/characters/ControllerConnector.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The character file makes its connectors by the element's key: the kind it
// gets must read and write the connector's own element.
TEST(ControllerConnectorKindTest, TheCharacterFilesConnectorKindIsTheConnector)
{
    controltest::registerOnce();
    std::unique_ptr<QXData::ControllerConnectorData> made =
        ClassFactory<QXData::ControllerConnectorData>::getInstance().create(ControllerConnector::kElementName, nullptr,
                                                                            true);
    auto* connector = dynamic_cast<ControllerConnector*>(made.get());
    ASSERT_NE(nullptr, connector);
    connector->m_inputSensorNames = {"Height"};

    AdvXMLParser::Document document("ControllerConnectors");
    AdvXMLParser::Element& parent = document.getRootElement();
    AdvXMLParser::Element& written = made->saveToXMLElement(parent);
    ControllerConnector readBack;
    readBack.loadFromXMLElement(written);
    EXPECT_EQ(connector->m_inputSensorNames, readBack.m_inputSensorNames);
}

} // namespace
