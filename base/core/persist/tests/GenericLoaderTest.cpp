/*
 * Checks an adapter that turns a member function taking an element into a loadable document. Up to
 * two child names are followed from the root, and the member is called with the element reached,
 * or with the null element when a step fails.
 */
#include "base/core/persist/GenericLoader.h"
#include "base/core/xml/XMLNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Notes the name of each element it is handed ("(null)" for the null one).
struct Reader {
    void read(AdvXMLParser::Element& element)
    {
        seen.push_back(AdvXMLParser::XMLNode::isNull(element) ? "(null)" : element.getName());
    }
    std::vector<std::string> seen;
};

using Loader = GenericLoader<Reader, &Reader::read>;

TEST(GenericLoaderTest, HandsTheMemberTheElementReachedThroughTheNamedChildren)
{
    const std::string text = "<Root><A><B/></A><C/></Root>";
    struct Case {
        const char* first;
        const char* second;
        const char* reached;
    };
    for (const Case& c : {Case{nullptr, nullptr, "Root"}, Case{"A", nullptr, "A"}, Case{"A", "B", "B"},
                          Case{"C", "B", "(null)"}, Case{"Missing", "B", "(null)"}}) {
        // Needed afresh in each round, because seen keeps growing; one entry shows that the member
        // ran exactly once.
        Reader reader;
        Loader loader(reader, c.first, c.second);
        loader.loadFromString(text);
        EXPECT_EQ(reader.seen, std::vector<std::string>{c.reached});
    }
}

TEST(GenericLoaderTest, WritesNothing)
{
    Reader reader;
    Loader loader(reader);
    std::string output;
    loader.saveToString(output, false);
    EXPECT_NE(output.find("<Element/>"), std::string::npos) << output;
    EXPECT_TRUE(reader.seen.empty());
}

} // namespace
