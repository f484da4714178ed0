/*
 * Holds trees from parse(), whose nodes sit in an arena, against trees from parseCarefully(),
 * whose nodes do not. The same change is made to both and the written output must be equal, so a
 * caller need not know which kind of node it edits. Further tests cover what depends on the
 * arena's lifetime and sharing: clones that outlive the document, names stored once per document,
 * and several threads reading one tree.
 */
#include "base/core/xml/Comment.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/Parser.h"
#include "base/core/xml/Text.h"
#include "base/core/xml/XMLFormatter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace AdvXMLParser;

namespace {

const char* const kSource = "<r a='1' b='x &amp; y'>\n"
                           "\t<e n='one'>text<!--c--></e>\n"
                           "\t<e n='two'><f/>&#65;</e>\n"
                           "</r>";

std::string written(const XMLNode& node)
{
    std::string out;
    XMLFormatter formatter(out, std::nullopt, XMLFormatter::VERBATIM);
    node.write(formatter);
    return out;
}

// A wrong index would return the null element, where changes vanish, and a case using it would
// then compare two unchanged documents. Only 0 (n='one') and 1 (n='two') exist in kSource.
Element& child(const Element& parent, int index)
{
    return parent.getElement("e", index);
}

} // namespace

TEST(XMLParsedDocument, ChangedNodesBehaveLikeNodesBuiltOnTheHeap)
{
    struct Case {
        const char* what;
        std::function<void(Document&)> change;
    };
    const std::vector<Case> cases = {
        {"addChild", [](Document& d) { child(d.getRootElement(), 0).addElement("g").setValue("new"); }},
        {"removeChild", [](Document& d) { d.getRootElement().removeChild(&child(d.getRootElement(), 0)); }},
        {"remove then add",
         [](Document& d) {
             // The parser puts a text node before the first tag even when it is empty, so the
             // front child removed here is that empty text and not f.
             Element& second = child(d.getRootElement(), 1);
             second.removeChild(second.getChildren().front().get());
             second.addElement("h");
         }},
        {"setValue of an element", [](Document& d) { child(d.getRootElement(), 1).setValue("v"); }},
        {"setValue of an attribute", [](Document& d) { d.getRootElement().getAttribute("b").setValue("<z>"); }},
        {"addAttribute", [](Document& d) { child(d.getRootElement(), 0).addAttribute("m").setIntValue(7); }},
        {"addAttribute that exists", [](Document& d) { d.getRootElement().addAttribute("a").setIntValue(2); }},
        {"clear", [](Document& d) { d.getRootElement().clear(); }},
        {"clear then add", [](Document& d) {
             Element& root = d.getRootElement();
             root.clear();
             root.addElement("k").addAttribute("q").setValue("w");
         }},
        {"clone added beside its original",
         [](Document& d) {
             // The clone leaves attributes out, so the third e is written without n='two'.
             Element& root = d.getRootElement();
             root.addChild(child(root, 1).clone(&root));
         }},
        {"document's children", [](Document& d) { d.addChild(std::make_unique<Comment>(&d, "after")); }},
        {"nested and parent changed",
         [](Document& d) {
             Element& root = d.getRootElement();
             child(root, 1).getElement("f").addElement("deep");
             root.removeChild(&child(root, 1));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto parsed = Parser().parse(kSource);
        auto careful = Parser().parseCarefully(kSource, std::char_traits<char>::length(kSource));
        // The comparison means something only if one tree is in the arena and the other is not,
        // hence the fatal checks. Both are parsed afresh for each case so that changes do not add
        // up.
        ASSERT_TRUE(parsed->getRootElement().isInArena());
        ASSERT_FALSE(careful->getRootElement().isInArena());
        c.change(*parsed);
        c.change(*careful);
        EXPECT_EQ(written(*careful), written(*parsed));
    }
}

TEST(XMLParsedDocument, ClonesOutliveTheirDocument)
{
    auto careful = Parser().parseCarefully(kSource, std::char_traits<char>::length(kSource));
    const std::string expected = written(*careful->getRootElement().clone(nullptr));
    auto document = Parser().parse(kSource);
    ASSERT_TRUE(document->getRootElement().isInArena());
    std::unique_ptr<XMLNode> rootCopy = document->getRootElement().clone(nullptr);
    std::unique_ptr<XMLNode> documentCopy = document->clone(nullptr);
    document.reset();
    EXPECT_FALSE(rootCopy->isInArena());
    EXPECT_EQ(expected, written(*rootCopy));
    const std::string wholeCopy = written(*documentCopy);
    // The document's copy writes something ahead of its root, so the comparison starts at the
    // root's own line. The tag is a bare <r> because clones drop attributes. Were it not found,
    // substr() would throw and the test would fail.
    EXPECT_EQ(expected, wholeCopy.substr(wholeCopy.find("\n<r>")));
}

TEST(XMLParsedDocument, KeepsEachNameOnce)
{
    auto first = Parser().parse(kSource);
    auto second = Parser().parse(kSource);
    const Element& root = first->getRootElement();
    // getName() returns a reference, so equal addresses mean one stored string. Another document
    // must have its own, since either may be destroyed first.
    EXPECT_EQ(&child(root, 0).getName(), &child(root, 1).getName());
    EXPECT_EQ(&child(root, 0).getAttribute("n").getName(), &child(root, 1).getAttribute("n").getName());
    EXPECT_NE(&child(root, 0).getName(), &child(second->getRootElement(), 0).getName());
    EXPECT_EQ("e", child(second->getRootElement(), 1).getName());
}

TEST(XMLParsedDocument, ReadersOnSeveralThreadsSeeTheSameTree)
{
    auto document = Parser().parse(kSource);
    const std::string expected = written(*document);
    const std::string value = document->getRootElement().getValue();
    std::vector<std::string> seen(4);
    std::vector<std::thread> readers;
    // Each reader writes to its own slot, and seen has its full size beforehand, so the captured
    // references stay valid while readers grows.
    for (auto& out : seen)
        readers.emplace_back([&document, &out] {
            for (int i = 0; i < 50; ++i)
                out = written(*document) + "|" + document->getRootElement().getValue() + "|"
                    + document->getRootElement().getAttribute("b").getValue();
        });
    for (auto& reader : readers)
        reader.join();
    for (const auto& out : seen)
        EXPECT_EQ(expected + "|" + value + "|x & y", out);
}
