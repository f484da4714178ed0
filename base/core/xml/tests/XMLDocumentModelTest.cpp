/*
 * Exercises the tree that an XML document becomes in memory: names, kinds, values, parents, child
 * lists, cloning and removal. The trees come either from short XML strings or from a Document
 * built with a root name and filled through the add calls. Lookups hand out references, so a miss
 * yields a shared null object that XMLNode::isNull() recognises; a write that stuck to it would
 * surface in unrelated lookups. Nodes in a tree belong to it, so a document has to outlive the
 * references taken from it.
 */
#include "base/core/xml/CData.h"
#include "base/core/xml/CharRef.h"
#include "base/core/xml/Comment.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/ElementIterator.h"
#include "base/core/xml/EntityRef.h"
#include "base/core/xml/InvalidRefException.h"
#include "base/core/xml/Parser.h"
#include "base/core/xml/Pi.h"
#include "base/core/xml/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace AdvXMLParser;

namespace {

std::unique_ptr<Document> parse(const std::string& text)
{
    return Parser().parse(text);
}

} // namespace

TEST(XMLDocumentModel, EveryNodeIsOfExactlyOneKind)
{
    Document document("Root");
    Element& root = document.getRootElement();
    Attribute& attribute = root.addAttribute("a");
    attribute.setValue("v");
    root.appendText("t");
    auto* comment = root.addChild(std::make_unique<Comment>("c"));
    auto* cdata = root.addChild(std::make_unique<CData>("d"));
    auto* pi = root.addChild(std::make_unique<Pi>("target", "data"));
    auto* entity = root.addChild(std::make_unique<EntityRef>("amp"));
    auto* charRef = root.addChild(std::make_unique<CharRef>(&root, U'A'));
    // setValue() stores an attribute's value as a child text node, so the text case is taken from
    // there.
    const XMLNode* text = attribute.getChildren().front().get();

    struct Case {
        const XMLNode* node;
        int kind;
        std::string name;
    };
    // EntityRef and CharRef share kind 5, and a CharRef has an empty name, so the kind alone does
    // not tell them apart.
    const std::vector<Case> cases = {
        {&root, 1, "Root"},       {&attribute, 2, "a"},    {text, 3, "#text"},
        {cdata, 4, "#cdata-section"}, {entity, 5, "amp"},  {charRef, 5, ""},
        {pi, 7, "target"},        {comment, 8, "#comment"}, {&document, 9, "#document"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.node->getName(), c.name);
        // The loop also tries 0, 6 and 10, which match none of these nodes, so a node that says
        // yes too readily is caught.
        for (int kind = 0; kind <= 10; ++kind)
            EXPECT_EQ(c.node->isKindOf(kind), kind == c.kind) << "kind " << kind;
    }
}

TEST(XMLDocumentModel, MissingLookupsGiveNullNodes)
{
    auto document = parse("<Root a=\"1\"><Joint/><Joint/></Root>");
    Element& root = document->getRootElement();
    Attribute& missing = root.getAttribute("b");
    EXPECT_TRUE(XMLNode::isNull(missing));
    EXPECT_EQ(missing.getValue(), "");
    EXPECT_FALSE(XMLNode::isNull(root.getAttribute("a")));
    EXPECT_TRUE(XMLNode::isNull(root.findAttribute("A"))) << "names are case-sensitive";

    EXPECT_FALSE(XMLNode::isNull(root.getElement("Joint", 1)));
    EXPECT_TRUE(XMLNode::isNull(root.getElement("Joint", 2)));
    EXPECT_TRUE(XMLNode::isNull(root.getElement("Bone")));
    EXPECT_FALSE(XMLNode::isNull(root));
    EXPECT_FALSE(XMLNode::isNull(*document));

    EXPECT_TRUE(XMLNode::isNull(Attribute::nullAttribute()));
    EXPECT_TRUE(XMLNode::isNull(Comment::nullComment()));
    EXPECT_TRUE(XMLNode::isNull(Pi::nullPi()));
    EXPECT_TRUE(XMLNode::isNull(CData::nullCData()));
    // The null element is its own parent, so code that climbs with getParent() must stop at
    // isNull(); waiting for a null pointer would loop forever.
    EXPECT_EQ(XMLNode::nullElement().getParent(), &XMLNode::nullElement());
    EXPECT_EQ(Attribute::nullAttribute().getParent(), &XMLNode::nullElement());
    EXPECT_EQ(Comment("free").getParent(), &XMLNode::nullElement());
    EXPECT_EQ(EntityRef("lt").getParent(), &XMLNode::nullElement());
}

TEST(XMLDocumentModel, NullNodesStayEmptyWhateverIsWrittenToThem)
{
    Element& null = XMLNode::nullElement();
    EXPECT_TRUE(XMLNode::isNull(null.addAttribute("x")));
    EXPECT_TRUE(XMLNode::isNull(null.addElement("Child")));
    EXPECT_TRUE(XMLNode::isNull(null.getOrAddElement("Child", 2)));
    null.appendText("text");
    null.setValue("value");
    EXPECT_EQ(null.addChild(std::make_unique<Comment>("c")), nullptr);

    // Writing through a missing attribute must not leak into later lookups.
    Document document("Root");
    Element& root = document.getRootElement();
    root.getAttribute("missing").setValue("leaked");
    root.getAttribute("missing").setIntValue(7);
    root.getElement("Missing").setDoubleValue(1.5);
    root.getElement("Missing").addAttribute("x").setBoolValue(true);
    Attribute::nullAttribute().setFloatValue(2.0f);
    Attribute::nullAttribute().setUnsignedValue(3u);

    // A stuck write could show in the null objects themselves or as nodes gained by root. The
    // lookups of other and Other use new names because a leak would appear under those too.
    EXPECT_TRUE(null.isEmpty());
    EXPECT_TRUE(null.getAttributes().empty());
    EXPECT_TRUE(Attribute::nullAttribute().isEmpty());
    EXPECT_EQ(root.getAttribute("other").getValue(), "");
    EXPECT_EQ(root.getElement("Other").getValue(), "");
    EXPECT_TRUE(root.isEmpty());
    EXPECT_TRUE(root.getAttributes().empty());
}

TEST(XMLDocumentModel, AddAttributeIsGetOrCreate)
{
    Document document("Root");
    Element& root = document.getRootElement();
    Attribute& first = root.addAttribute("x");
    first.setValue("1");
    Attribute& second = root.addAttribute("x");
    second.setValue("2");
    EXPECT_EQ(&first, &second);
    ASSERT_EQ(root.getAttributes().size(), 1u);
    EXPECT_EQ(root.getAttribute("x").getValue(), "2");
    EXPECT_EQ(first.getParent(), &root);
}

TEST(XMLDocumentModel, GetOrAddElementAppendsUpToTheIndex)
{
    Document document("Root");
    Element& root = document.getRootElement();
    // An element of another name comes first to show that the index counts Joints only: asking for
    // index 2 appends three of them, giving 1 + 3 = 4 children, and returns the last.
    root.addElement("Other");
    Element& third = root.getOrAddElement("Joint", 2);
    ASSERT_EQ(root.getChildren().size(), 4u);
    EXPECT_EQ(&third, root.getChildren().back().get());
    EXPECT_EQ(&root.getElement("Joint", 2), &third);
    EXPECT_EQ(&root.getOrAddElement("Joint", 0), &root.getElement("Joint", 0));
    EXPECT_EQ(root.getChildren().size(), 4u);
    // A negative index can never be reached by appending: nothing is added.
    EXPECT_TRUE(XMLNode::isNull(root.getOrAddElement("Joint", -1)));
    EXPECT_TRUE(XMLNode::isNull(root.getElement("Joint", -1)));
    EXPECT_EQ(root.getChildren().size(), 4u);
}

TEST(XMLDocumentModel, GetElementCountsOnlyElementsOfThatName)
{
    // The A elements have indexes 0 (no attribute), 1 (i=1) and 2 (i=2); the text, the comment
    // whose content is A, and B do not advance the count.
    auto document = parse("<R><A/>text<!--A--><B/><A i=\"1\"/><A i=\"2\"/></R>");
    Element& root = document->getRootElement();
    EXPECT_EQ(root.getElement("A", 1).getAttribute("i").getValue(), "1");
    EXPECT_EQ(root.getElement("A", 2).getAttribute("i").getValue(), "2");
    EXPECT_TRUE(XMLNode::isNull(root.getElement("A", 3)));
    EXPECT_TRUE(XMLNode::isNull(root.getElement("#comment", 0)));
}

TEST(XMLDocumentModel, DuplicateAttributesFromTextAreKept)
{
    // parse() keeps a repeated attribute, unlike addAttribute(), which returns the existing one.
    // Lookup by name finds the first; the second is reached here by its position.
    auto document = parse("<R x=\"first\" x=\"second\"/>");
    Element& root = document->getRootElement();
    ASSERT_EQ(root.getAttributes().size(), 2u);
    EXPECT_EQ(root.getAttribute("x").getValue(), "first");
    EXPECT_EQ(root.getAttributes()[1]->getValue(), "second");
}

TEST(XMLDocumentModel, ValuesNormaliseWhitespaceByKind)
{
    struct Case {
        std::string xml, elementValue, attributeValue;
    };
    // Element values are trimmed and inner runs of whitespace become one space; attribute values
    // are only trimmed. With xml:space set to preserve, even with spaces around the word, element
    // text is left alone. Comment text, CDATA and processing instruction data join the value,
    // hence "a " + "<b>" + " " + "data" + "c". References are expanded before trimming, so &#x20;
    // and &#32; are trimmed as well.
    const std::vector<Case> cases = {
        {"<R v=\"  a \n b  \">  a \n b  </R>", "a b", "a \n b"},
        {"<R xml:space=\"preserve\" v=\"x\">  a \n b  </R>", "  a \n b  ", "x"},
        {"<R xml:space=\" preserve \">  a \t\r\n b  </R>", "  a \t\r\n b  ", ""},
        {"<R xml:space=\"default\">  a  b  </R>", "a b", ""},
        {"<R>x<!--c-->y</R>", "xcy", ""},
        {"<R>a <![CDATA[<b>]]> <?pi data?>c</R>", "a <b> datac", ""},
        {"<R>a &lt; b</R>", "a < b", ""},
        {"<R>\t\n</R>", "", ""},
        {"<R v=\"&#x20;x&#32;\"/>", "", "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        auto document = parse(c.xml);
        Element& root = document->getRootElement();
        EXPECT_EQ(root.getValue(), c.elementValue);
        EXPECT_EQ(root.getAttribute("v").getValue(), c.attributeValue);
    }
}

TEST(XMLDocumentModel, RawValuesKeepEverything)
{
    auto document = parse("<R v=\" a &amp; b \">  x <!--c--> y  </R>");
    Element& root = document->getRootElement();
    EXPECT_EQ(root.getRawValue(), "  x c y  ");
    EXPECT_EQ(root.getAttribute("v").getRawValue(), " a & b ");
    EXPECT_EQ(document->getRawValue(), "");
    EXPECT_EQ(document->getValue(), "x c y");
}

TEST(XMLDocumentModel, PreserveSpaceIsNotInherited)
{
    // The attribute governs just the element that carries it: the inner " a  b " is still reduced
    // to "a b".
    auto document = parse("<R xml:space=\"preserve\"> <C> a  b </C> </R>");
    Element& root = document->getRootElement();
    EXPECT_TRUE(root.getPreserveSpace());
    EXPECT_FALSE(root.getElement("C").getPreserveSpace());
    EXPECT_EQ(root.getElement("C").getValue(), "a b");
}

TEST(XMLDocumentModel, CloneCopiesChildrenButNotAttributes)
{
    auto document = parse("<R xml:space=\"preserve\" a=\"1\"> t<C b=\"2\">u</C>&amp;&#65;<!--c--></R>");
    Element& root = document->getRootElement();
    // The argument only becomes the copy's parent. The copy is not put in the document's child
    // list; the returned pointer owns it until it is passed on, for instance to addChild().
    auto copy = root.clone(document.get());
    auto& element = static_cast<Element&>(*copy);
    EXPECT_EQ(element.getName(), "R");
    EXPECT_EQ(element.getParent(), document.get());
    EXPECT_TRUE(element.getAttributes().empty());
    // Whitespace preservation goes with the dropped xml:space attribute, so the copy's getValue()
    // can differ from the original's. The loop below therefore compares raw values.
    EXPECT_FALSE(element.getPreserveSpace());
    ASSERT_EQ(element.getChildren().size(), root.getChildren().size());
    for (size_t i = 0; i < root.getChildren().size(); ++i) {
        const XMLNode& original = *root.getChildren()[i];
        const XMLNode& cloned = *element.getChildren()[i];
        EXPECT_NE(&original, &cloned);
        EXPECT_EQ(cloned.getName(), original.getName());
        EXPECT_EQ(cloned.getRawValue(), original.getRawValue());
        EXPECT_EQ(cloned.getParent(), &element) << "child " << i;
    }
    // The nested element is a deep copy, but its own attributes are dropped too.
    EXPECT_TRUE(element.getElement("C").getAttributes().empty());
    EXPECT_EQ(element.getElement("C").getValue(), "u");

    auto attributeCopy = root.getAttribute("a").clone(&element);
    EXPECT_EQ(attributeCopy->getValue(), "1");
    EXPECT_TRUE(attributeCopy->isKindOf(XMLNode::ATTRIBUTE_NODE));
}

TEST(XMLDocumentModel, DocumentCloneIsADefaultDocumentWithTheChildren)
{
    auto document = parse("<?xml version=\"1.1\" encoding=\"latin1\" standalone=\"no\"?><!--c--><R/>");
    auto copy = document->clone(nullptr);
    auto& cloned = static_cast<Document&>(*copy);
    // Nothing from the declaration carries over: 1.1, latin1 and no give way to the defaults. The
    // comment and R are copied, but the copy does not know R as its root.
    EXPECT_EQ(cloned.getVersion(), "1.0");
    EXPECT_EQ(cloned.getEncoding(), "UTF-8");
    EXPECT_TRUE(cloned.isStandalone());
    EXPECT_EQ(cloned.getChildren().size(), 2u);
    EXPECT_TRUE(XMLNode::isNull(cloned.getRootElement()));
}

TEST(XMLDocumentModel, RemoveChildKeepsOrderAndIgnoresStrangers)
{
    Document document("Root");
    Element& root = document.getRootElement();
    root.addElement("A");
    Element& b = root.addElement("B");
    root.addElement("C");
    // stranger names root as its parent but was never added to it. removeChild() goes by the child
    // list, not the parent pointer, and must not delete this object, which lives on the stack.
    Text stranger(&root, "x");
    root.removeChild(&stranger);
    EXPECT_EQ(root.getChildren().size(), 3u);
    root.removeChild(&b);
    ASSERT_EQ(root.getChildren().size(), 2u);
    EXPECT_EQ(root.getChildren()[0]->getName(), "A");
    EXPECT_EQ(root.getChildren()[1]->getName(), "C");
    root.clear();
    EXPECT_TRUE(root.isEmpty());
}

TEST(XMLDocumentModel, RemovedRootIsNoLongerTheRoot)
{
    Document document("Root");
    // The root is handed out separately from the child list, so removeChild() and clear() must
    // both make the document forget it, or getRootElement() would refer to a removed node.
    document.removeChild(&document.getRootElement());
    EXPECT_TRUE(XMLNode::isNull(document.getRootElement()));
    Document other("Other");
    other.clear();
    EXPECT_TRUE(XMLNode::isNull(other.getRootElement()));
}

TEST(XMLDocumentModel, AppendTextNeverMerges)
{
    Document document("Root");
    Element& root = document.getRootElement();
    root.appendText("a");
    root.appendText("");
    root.appendText("b");
    EXPECT_EQ(root.getChildren().size(), 3u);
    EXPECT_EQ(root.getValue(), "ab");
}

TEST(XMLDocumentModel, ElementIteratorStopsOnlyAtElements)
{
    auto document = parse("<R>a<!--c--><X/>b<Y/><?p?></R>");
    std::vector<std::string> names;
    // The iterator is on the first element as soon as it is constructed, X here. Without any
    // element it starts at its end, so atEnd() comes before dereferencing.
    for (ElementIterator it(document->getRootElement()); !it.atEnd(); ++it)
        names.push_back(it->getName());
    EXPECT_EQ(names, (std::vector<std::string>{"X", "Y"}));

    auto empty = parse("<R>text</R>");
    EXPECT_TRUE(ElementIterator(empty->getRootElement()).atEnd());
}

TEST(XMLDocumentModel, EntityTableHasExactlyTheFivePredefinedEntities)
{
    const std::pair<const char*, char> known[] = {{"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"apos", '\''}, {"quot", '"'}};
    for (const auto& [name, character] : known) {
        EXPECT_EQ(EntityRef::lookup(name), character);
        EXPECT_EQ(EntityRef(name).getRawValue(), std::string(1, character));
    }
    // Names are matched exactly, with case and without the ampersand or semicolon. lookup()
    // answers '\0' for an unknown name, while the constructor that takes just a name throws.
    for (const char* name : {"LT", "nbsp", "", "amp;"}) {
        EXPECT_EQ(EntityRef::lookup(name), '\0') << name;
        EXPECT_THROW(EntityRef{name}, InvalidRefException) << name;
    }
    try {
        EntityRef bad("nbsp");
        FAIL();
    } catch (const InvalidRefException& e) {
        EXPECT_EQ(e.getName(), "nbsp");
    }
    Document document("R");
    // With a parent given, the constructor accepts an unknown name, and the failure shows only as
    // a '\0' character that the caller has to check.
    EntityRef lenient(&document.getRootElement(), "nbsp");
    EXPECT_EQ(lenient.getCharacter(), '\0');
}

TEST(XMLDocumentModel, CharRefValueIsUTF8)
{
    Document document("R");
    Element& root = document.getRootElement();
    EXPECT_EQ(CharRef(&root, U'A').getValue(), "A");
    // The encoded length grows from one to four bytes over these cases. U+00E9 is 11101001 in
    // binary, split into 00011 and 101001 and prefixed to give C3 A9.
    EXPECT_EQ(CharRef(&root, U'\u00e9').getValue(), "\xc3\xa9");
    EXPECT_EQ(CharRef(&root, U'\u20ac').getValue(), "\xe2\x82\xac");
    EXPECT_EQ(CharRef(&root, U'\U0001F600').getValue(), "\xf0\x9f\x98\x80");
}
