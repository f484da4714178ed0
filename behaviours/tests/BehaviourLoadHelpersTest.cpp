/*
 * Checks with a table of cases that joinCodeLines gathers the "bq" values of an element's "la"
 * children into one string and passes over children of other names.
 */
#include "behaviours/BehaviourLoadHelpers.h"

#include "base/core/xml/Element.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

TEST(BehaviourLoadHelpersTest, CodeLinesAreJoinedInDocumentOrder)
{
    // Each child is (name, "bq" value).
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> children;
        const char* joined;
    };
    // The separator ";\n" stands only between lines: "a" and "b" give "a;\nb", while a single line
    // comes back unchanged.
    const Case cases[] = {
        {"mixed children", {{"la", "a"}, {"other", "x"}, {"la", "b"}}, "a;\nb"},
        {"one line", {{"la", "x := 1"}}, "x := 1"},
        {"no line children", {{"other", "x"}}, ""},
        {"no children", {}, ""},
    };
    for (const Case& c : cases) {
        AdvXMLParser::Element code(nullptr, "Entry");
        for (const auto& [name, line] : c.children)
            code.addElement(name).addAttribute("bq").setValue(line);
        EXPECT_EQ(BehaviourLoadHelpers::joinCodeLines(code), c.joined) << c.name;
    }
}

} // namespace
