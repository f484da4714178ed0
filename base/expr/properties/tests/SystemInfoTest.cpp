/*
 * Checks that the registered name "saveBinaryAttributes" and the getter of SystemInfo show one and
 * the same flag, and that writeFloatAttribute obeys it. The symbol is looked up once after
 * registration, then assigned and read back for both states.
 */
#include "base/expr/properties/SystemInfo.h"

#include "base/core/persist/ExactNumbers.h"
#include "base/core/xml/Element.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/ValuePtrType.h"
#include "tests/support/BinaryAttributes.h"

#include <gtest/gtest.h>

#include <mutex>

using ExprParser::ValuePtr;

namespace {

void registerOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { SystemInfo::registerBindings(); });
}

// The script name reads and writes the one switch that the float writers
// follow: on from the start, off leaves out the exact companion.
TEST(SystemInfoTest, TheScriptNameSwitchesTheExactFormOfFloatAttributes)
{
    registerOnce();
    testsupport::BinaryAttributes restore(true);
    SystemInfo& info = SystemInfo::getInstance();
    PropertySource& source = info;
    ValuePtr setting;
    ReflectionRegistry::getInstance().getSymbol(setting, &source, "saveBinaryAttributes", nullptr);
    ASSERT_NE(nullptr, setting.getType());
    EXPECT_TRUE(setting.getType()->getBool(setting));

    // Off comes first because the switch starts on, so both passes really change it.
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        ValuePtr value;
        value.setBool(on);
        setting.getType()->assign(setting, value);
        EXPECT_EQ(on, info.getSaveBinaryAttributes());
        EXPECT_EQ(on, setting.getType()->getBool(setting));
        // A fresh element for each pass keeps a companion from an earlier pass from being found.
        // The readable text "0.5" is expected in both states.
        AdvXMLParser::Element element(nullptr, "V");
        writeFloatAttribute(element, 0.5f, "bx", "x");
        EXPECT_EQ(on, !AdvXMLParser::XMLNode::isNull(element.getAttribute("bx")));
        EXPECT_EQ("0.5", element.getAttribute("x").getValue());
    }
}

} // namespace
