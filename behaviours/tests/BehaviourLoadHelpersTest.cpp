#include "behaviours/BehaviourLoadHelpers.h"

#include "base/core/xml/Element.h"

#include <gtest/gtest.h>

namespace {

TEST(BehaviourLoadHelpersTest, CodeLinesAreJoinedInDocumentOrder)
{
    AdvXMLParser::Element code(nullptr, "Entry");
    code.addElement("la").addAttribute("bq").setValue("a");
    code.addElement("other").addAttribute("bq").setValue("x");
    code.addElement("la").addAttribute("bq").setValue("b");
    EXPECT_EQ(BehaviourLoadHelpers::joinCodeLines(code), "a;\nb");

    AdvXMLParser::Element empty(nullptr, "Entry");
    empty.addElement("other").addAttribute("bq").setValue("x");
    EXPECT_EQ(BehaviourLoadHelpers::joinCodeLines(empty), "");
}

} // namespace
