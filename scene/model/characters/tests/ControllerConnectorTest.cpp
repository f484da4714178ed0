/*
 * Checks that ControllerConnector reads its input sensor names and outputs from XML and writes
 * them back unchanged. load fills the two public lists from one element, and save appends a
 * ControllerConnector element to the parent it is given. Written results are compared as compact
 * text, so the order of elements and attributes counts too.
 */
#include "scene/model/characters/ControllerConnector.h"

#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/ElementIterator.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDataDir.h"
#include "tests/support/XMLText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using AdvXMLParser::Document;
using AdvXMLParser::Element;
using Output = ControllerConnector::Output;

namespace {

const std::string kDataDir = std::string(KESTROVA_TEST_DATA_DIR) + "/connectors/";

// The tag of the root is not checked by load, which lets the cases use a short "C". The parsed
// document is a temporary that lasts until the end of the load statement, long enough for its root
// to be read.
ControllerConnector read(const std::string& text)
{
    ControllerConnector connector;
    connector.load(testsupport::parseXML(text)->getRootElement());
    return connector;
}

} // namespace

TEST(ControllerConnectorTest, ConnectorsWriteBackTheFixtureByteForByte)
{
    const std::string fixture = TempDir::readFile(kDataDir + "Connectors.xml");
    ASSERT_FALSE(fixture.empty());
    std::unique_ptr<Document> document = testsupport::parseXML(fixture);
    // The root name has to equal the fixture's, since the whole text is compared, root tag
    // included.
    Document written("ControllerConnectors");
    int count = 0;
    for (AdvXMLParser::ElementIterator it(document->getRootElement()); !it.atEnd(); ++it, ++count) {
        ControllerConnector connector;
        connector.load(*it);
        connector.save(written.getRootElement());
    }
    EXPECT_EQ(2, count);
    EXPECT_EQ(fixture, testsupport::compactXML(written.getRootElement()));
}

TEST(ControllerConnectorTest, InputsAndOutputsComeBackInOrderWithTheirRanges)
{
    std::unique_ptr<Document> document = testsupport::parseXML(TempDir::readFile(kDataDir + "Connectors.xml"));
    ControllerConnector connector;
    connector.load(document->getRootElement().getElement("ControllerConnector"));
    EXPECT_EQ((std::vector<std::string>{"LeftFoot", "Balance"}), connector.m_inputSensorNames);
    // Output fields are given in the order external name, effector, upper end, lower end; the
    // upper end comes first.
    EXPECT_EQ((std::vector<Output>{{"knee", "KneeEffector", 1.0, -1.0}, {"", "HipEffector", 2.0, -0.5}}),
              connector.m_outputs);
}

// A missing Scale and an incomplete one read differently: without the element the range is 1 to
// -1, but a Scale holding only upper="3" gives 3 and 0, not 3 and -1.
TEST(ControllerConnectorTest, RangesExternalNamesAndForeignTagsReadAsTheFormatSays)
{
    struct Case {
        const char* text;
        std::vector<std::string> inputs;
        std::vector<Output> outputs;
    };
    const Case cases[] = {
        // Only "upper": the lower end reads 0.
        {"<C><Outputs><Output effector=\"E\"><Scale upper=\"3\"/></Output></Outputs></C>",
         {},
         {{"", "E", 3.0, 0.0}}},
        // Other tags are skipped in both lists.
        {"<C><Inputs><Sensor>A</Sensor><Note>x</Note><Sensor>B</Sensor></Inputs>"
         "<Outputs><Comment/><Output effector=\"E\" externalName=\"out\"/></Outputs></C>",
         {"A", "B"},
         {{"out", "E", 1.0, -1.0}}},
        // Neither list present.
        {"<C/>", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ControllerConnector connector = read(c.text);
        EXPECT_EQ(c.inputs, connector.m_inputSensorNames);
        EXPECT_EQ(c.outputs, connector.m_outputs);
    }
}

// Output "A" has the default range and no external name, so only its effector is written. For "B"
// just the upper end differs, yet both ends are written; leaving out the lower one would make it
// read back as 0. An empty input list still produces its Inputs element.
TEST(ControllerConnectorTest, OnlyARangeOtherThanTheDefaultAndANamedOutputAreWritten)
{
    ControllerConnector connector;
    connector.m_outputs = {{"", "A", 1.0, -1.0}, {"ext", "B", 2.0, -1.0}};
    Document document("Root");
    connector.save(document.getRootElement());
    EXPECT_EQ("<Root><ControllerConnector><Inputs/><Outputs><Output effector=\"A\"/>"
              "<Output effector=\"B\" externalName=\"ext\"><Scale lower=\"-1.0\" upper=\"2.0\"/></Output>"
              "</Outputs></ControllerConnector></Root>",
              testsupport::compactXML(document.getRootElement()));

    // Loading replaces what was there.
    connector.m_inputSensorNames = {"Old"};
    // This text has no Outputs element, so the two outputs set above must vanish rather than
    // survive the load.
    connector.load(testsupport::parseXML("<C><Inputs><Sensor>New</Sensor></Inputs></C>")->getRootElement());
    EXPECT_EQ(std::vector<std::string>{"New"}, connector.m_inputSensorNames);
    EXPECT_TRUE(connector.m_outputs.empty());
    connector.clear();
    EXPECT_TRUE(connector.m_inputSensorNames.empty());
}
