/*
 * Checks how XMLSchema turns schema text into MetaXMLElement definitions and what those
 * definitions answer. The fixture tests load one schema file afresh and often compare entries by
 * index, so the order of declarations in that file matters as much as their names. The remaining
 * tests mostly wrap short declarations with schemaText, load them from a string and look at the
 * result, the message or the exception type. Definitions are often compared by address, because
 * references and named types are expected to lead to the same object and not to an equal copy. The
 * import test also depends on which FileProject is alive when the schema is loaded or refreshed.
 */
#include "base/core/xml/XMLSchema.h"

#include "base/core/errors/DuplicateNameException.h"
#include "base/core/xml/Element.h"
#include "base/core/persist/FileProject.h"
#include "base/core/xml/InvalidXMLException.h"
#include "base/core/xml/MetaXMLElement.h"
#include "base/core/errors/NotFoundException.h"
#include "base/core/xml/XMLNames.h"
#include "tests/support/ThrownMessage.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using Kind = MetaXMLElement::Kind;
using Enumeration = std::vector<std::pair<std::string, std::string>>;

namespace {

const std::string kKindsFile = std::string(KESTROVA_TEST_DATA_DIR) + "/schema/kinds.xsd";

using testsupport::messageOf;

// Binds both prefixes on the root, so declarations can use xs and qx freely. No line break is
// added before the declarations, so a line number counted within them is also the line number in
// the whole text.
std::string schemaText(const std::string& declarations)
{
    return "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:qx=\"urn:kestrova:schema\">" +
           declarations + "</xs:schema>";
}

// Pairs each value with an empty shown name, which is how an enumeration entry without a name of
// its own is stored.
Enumeration values(std::initializer_list<const char*> texts)
{
    Enumeration enumeration;
    for (const char* text : texts)
        enumeration.emplace_back(text, "");
    return enumeration;
}

// GoogleTest builds a new fixture object for each test, so no test sees definitions changed by
// another.
class XMLSchemaTest : public ::testing::Test {
protected:
    void SetUp() override { m_schema.load(kKindsFile); }

    // Throws instead of returning null so that callers can use the result as a reference at once;
    // a missing name then fails the test with that name in the message.
    const MetaXMLElement& attribute(const std::string& element, const std::string& name)
    {
        const MetaXMLElement* definition = m_schema.getElementDefinition(element).findAttributeDefinition(name);
        if (!definition)
            throw std::runtime_error("no attribute " + name);
        return *definition;
    }

    XMLSchema m_schema;
};

TEST_F(XMLSchemaTest, ValueKindsOfTypesAndRestrictions)
{
    // The rows must stand in the order in which Kinds declares its attributes, because the loop
    // below pairs them by index. An attribute added to the fixture file needs its row at the same
    // place.
    const std::pair<const char*, int> cases[] = {
        {"text", Kind::STRING_KIND},
        {"lines", Kind::MULTI_LINE_KIND},
        {"symbol", Kind::SYMBOL_REF_KIND},
        {"fixedText", Kind::READ_ONLY_STRING_KIND},
        {"nextName", Kind::NEXT_ITEM_NAME_KIND},
        {"count", Kind::INTEGER_KIND},
        {"size", Kind::NON_NEGATIVE_INTEGER_KIND},
        {"mode", Kind::RESTRICTED_STRING_KIND},
        {"choice", Kind::DYNAMIC_ENUM_KIND},
        {"real", Kind::DOUBLE_KIND},
        {"decimal", Kind::DECIMAL_KIND},
        {"file", Kind::FILE_KIND},
        {"fixedFile", Kind::READ_ONLY_FILE_KIND},
        {"folder", Kind::PATH_KIND},
        {"flag", Kind::BOOLEAN_KIND},
        {"import", Kind::COMBO_KIND},
        {"link", Kind::HOTLINK_KIND},
        {"id", Kind::KEY_KIND},
        {"target", Kind::KEY_REF_KIND},
        {"created", Kind::CREATEABLE_SYMBOL_KIND},
        {"simpleType", Kind::SIMPLE_TYPE_REF_KIND},
        {"runtimeName", Kind::DYNAMIC_NAME_REF_KIND},
        // A restricted non-negative integer is a plain integer.
        {"restrictedCount", Kind::INTEGER_KIND},
        {"integerCount", Kind::INTEGER_KIND},
        {"restrictedFlag", Kind::BOOLEAN_KIND},
        {"restrictedReal", Kind::DOUBLE_KIND},
        {"comboChoice", Kind::COMBO_KIND},
    };
    const MetaXMLElement& kinds = m_schema.getElementDefinition("Kinds");
    // Stops the test on a length mismatch, which would otherwise let the loop read past the end of
    // the attribute list. It also catches a new attribute that has no row.
    ASSERT_EQ(std::size(cases), kinds.getAttributeEntries().size());
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& [name, kind] = cases[i];
        const MetaXMLElement& definition = *kinds.getAttributeEntries()[i].definition;
        EXPECT_EQ(name, definition.getName());
        EXPECT_EQ(kind, definition.getKind()) << name;
        EXPECT_TRUE(definition.isAttribute()) << name;
        EXPECT_EQ(&kinds, definition.getParentDefinition()) << name;
        // None of these attributes resolves to a named type of the schema, unlike Camera in a
        // later test, whose resolved type is CameraType.
        EXPECT_EQ(nullptr, definition.getResolvedType()) << name;
    }
    EXPECT_EQ(Kind::STRUCTURE_KIND, kinds.getKind());
    EXPECT_FALSE(kinds.isAttribute());
    // An element with no children is still a structure, so the kind alone does not promise that
    // there are child entries.
    EXPECT_EQ(Kind::STRUCTURE_KIND, m_schema.getElementDefinition("Empty").getKind());
    EXPECT_TRUE(m_schema.getElementDefinition("Empty").getChildEntries().empty());
    EXPECT_EQ(Kind::DOUBLE_KIND, m_schema.getTypeDefinition("Percent").getKind());
    EXPECT_EQ(Kind::DECIMAL_KIND, m_schema.getTypeDefinition("Angle").getKind());
    EXPECT_EQ(Kind::RESTRICTED_STRING_KIND, m_schema.getTypeDefinition("Projection").getKind());
}

TEST_F(XMLSchemaTest, BooleansDeclaredByTypeEnumerateTrueThenFalse)
{
    // The order counts because choices are addressed by index: true is 0 and false is 1.
    EXPECT_EQ(values({"true", "false"}), attribute("Kinds", "flag").getRestriction().enumeration);
    // This attribute has the boolean kind too, yet its list is empty. Code that reads the choices
    // must check the list and not rely on the kind.
    EXPECT_TRUE(attribute("Kinds", "restrictedFlag").getRestriction().enumeration.empty());
    EXPECT_EQ(values({"first", "second"}), attribute("Kinds", "mode").getRestriction().enumeration);
}

TEST_F(XMLSchemaTest, EnumerationEntriesAreFoundByValueOrShownName)
{
    const MetaXMLElement& hold = attribute("Holds", "hold");
    // Each pair holds the stored value first and the shown name second.
    const Enumeration expected = {{"NoHold", "No Hold"}, {"FullHold", "Full Hold"}, {"Lock", ""}};
    EXPECT_EQ(expected, hold.getRestriction().enumeration);
    // The result is an index into the enumeration, or -1 for no match. The value FullHold and the
    // shown name Full Hold both lead to entry 1.
    EXPECT_EQ(1, hold.findChoice("FullHold"));
    EXPECT_EQ(1, hold.findChoice("Full Hold"));
    EXPECT_EQ(2, hold.findChoice("Lock"));
    EXPECT_EQ(-1, hold.findChoice("Partial Hold"));
    // An entry without a name of its own is never found by the empty text.
    EXPECT_EQ(-1, hold.findChoice(""));
    // The shown name is preferred, and the value stands in when that name is empty: entry 0 gives
    // No Hold, entry 2 gives Lock.
    EXPECT_EQ("No Hold", hold.getChoiceText(0));
    EXPECT_EQ("Lock", hold.getChoiceText(2));
}

TEST_F(XMLSchemaTest, RestrictionFacetsAndIncrements)
{
    const auto& percent = m_schema.getTypeDefinition("Percent").getRestriction();
    // The flags are checked apart from the numbers, since a lower bound of 0.0 does not by itself
    // show that the facet was declared.
    EXPECT_TRUE(percent.hasMinInclusive);
    EXPECT_TRUE(percent.hasMaxInclusive);
    EXPECT_TRUE(percent.hasFractionDigits);
    EXPECT_TRUE(percent.hasTotalDigits);
    EXPECT_EQ(0.0, percent.minInclusive);
    // Exact comparison works here because 100.5, like the other fractions in this test, has an
    // exact binary form. A bound such as 0.1 would need more care.
    EXPECT_EQ(100.5, percent.maxInclusive);
    EXPECT_EQ(2, percent.fractionDigits);
    EXPECT_EQ(5, percent.totalDigits);
    EXPECT_EQ(MetaXMLElement::PLAIN_INCREMENT, percent.incrementKind);
    EXPECT_EQ(0.5, percent.increment);

    const auto& angle = m_schema.getTypeDefinition("Angle").getRestriction();
    EXPECT_EQ(MetaXMLElement::DEGREE_ANGLE_INCREMENT, angle.incrementKind);
    EXPECT_EQ(15.0, angle.increment);
    EXPECT_FALSE(angle.hasMinInclusive || angle.hasMaxInclusive || angle.hasFractionDigits || angle.hasTotalDigits);

    const auto& ratio = m_schema.getTypeDefinition("Ratio").getRestriction();
    EXPECT_EQ(MetaXMLElement::FRACTION_INCREMENT, ratio.incrementKind);
    EXPECT_EQ(0.25, ratio.increment);
    // Bounds are independent of each other: this type has a lower one and no upper one.
    EXPECT_TRUE(ratio.hasMinInclusive);
    EXPECT_EQ(-1.5, ratio.minInclusive);
    EXPECT_FALSE(ratio.hasMaxInclusive);

    const auto& plain = attribute("Kinds", "decimal").getRestriction();
    // The increment is 1.0 even when none is declared, so only the increment kind tells whether
    // the schema asked for one.
    EXPECT_EQ(MetaXMLElement::NO_INCREMENT, plain.incrementKind);
    EXPECT_EQ(1.0, plain.increment);
}

TEST_F(XMLSchemaTest, ChildEntriesWithOccurrencesAndPrecedingDefinitions)
{
    const MetaXMLElement& camera = m_schema.getElementDefinition("Camera");
    const auto& children = camera.getChildEntries();
    // The checks below index up to entry 3, so a shorter list has to end the test here.
    ASSERT_EQ(4u, children.size());
    // A reference shares the top-level definition.
    EXPECT_EQ(&m_schema.getElementDefinition("Kinds"), children[0].definition);
    // The preceding definition is the sibling declared just before in the same group. Entries 0 to
    // 2 form one chain: null, then entry 0, then entry 1.
    EXPECT_EQ(nullptr, children[0].precedingDefinition);
    EXPECT_EQ("Position", children[1].definition->getName());
    EXPECT_EQ(children[0].definition, children[1].precedingDefinition);
    EXPECT_EQ(children[1].definition, children[2].precedingDefinition);
    // Each group starts afresh.
    EXPECT_EQ("Note", children[3].definition->getName());
    EXPECT_EQ(nullptr, children[3].precedingDefinition);

    // One row per child in declaration order: least count, greatest count, default value. All
    // three belong to the entry and not to the definition, because a referenced definition is
    // shared.
    const std::tuple<int, int, const char*> occurrences[] = {
        {1, 1, ""}, {0, 1, ""}, {2, MetaXMLElement::kUnbounded, ""}, {1, 3, "none"}};
    for (size_t i = 0; i < children.size(); ++i) {
        EXPECT_EQ(std::get<0>(occurrences[i]), children[i].minOccurs) << i;
        EXPECT_EQ(std::get<1>(occurrences[i]), children[i].maxOccurs) << i;
        EXPECT_EQ(std::get<2>(occurrences[i]), children[i].defaultValue) << i;
    }
    // The mark for no limit is the largest 32-bit signed number. An ordinary comparison with a
    // count works, but adding to it in an int would overflow.
    EXPECT_EQ(2147483647, MetaXMLElement::kUnbounded);

    EXPECT_EQ(children[1].definition, camera.findChildDefinition("Position"));
    // A missing child gives null from the find method and an exception from getChildEntry, so the
    // caller chooses by whether absence is expected.
    EXPECT_EQ(nullptr, camera.findChildDefinition("Nothing"));
    EXPECT_EQ(3, camera.getChildEntry("Note").maxOccurs);
    EXPECT_EQ("ChildElement with the name 'Nothing' could not be found.",
              messageOf([&] { camera.getChildEntry("Nothing"); }));

    const MetaXMLElement& lights = m_schema.getElementDefinition("Lights");
    ASSERT_EQ(1u, lights.getChildEntries().size());
    EXPECT_EQ(MetaXMLElement::kUnbounded, lights.getChildEntries()[0].maxOccurs);
}

TEST_F(XMLSchemaTest, AttributeEntriesRequiredAndDefaults)
{
    const MetaXMLElement& camera = m_schema.getElementDefinition("Camera");
    // Rows follow the declaration order of the attributes: name, required, default. The default is
    // an empty string where there is none, as for fieldOfView, whose type is a number.
    const std::tuple<const char*, bool, const char*> cases[] = {
        {"name", true, ""},
        // Named enumeration types give the first value too.
        {"projection", false, "perspective"},
        {"projectionSet", false, "orthogonal"},
        {"projectionText", false, "perspective"},
        {"projectionShown", false, "perspective"},
        {"fieldOfView", false, ""},
        {"mode", false, "tracking"},
    };
    const auto& attributes = camera.getAttributeEntries();
    ASSERT_EQ(std::size(cases), attributes.size());
    for (size_t i = 0; i < attributes.size(); ++i) {
        const auto& [name, required, defaultValue] = cases[i];
        EXPECT_EQ(name, attributes[i].definition->getName());
        EXPECT_EQ(required, attributes[i].required) << name;
        EXPECT_EQ(defaultValue, attributes[i].defaultValue) << name;
    }
    // The lookup by name must return the very definition held by the entry, not a copy.
    EXPECT_EQ(attributes[6].definition, camera.findAttributeDefinition("mode"));
    // Note is a child element of Camera, so the attribute lookup must not find it.
    EXPECT_EQ(nullptr, camera.findAttributeDefinition("Note"));
    ASSERT_NE(nullptr, camera.getKeyAttribute());
    EXPECT_EQ("name", camera.getKeyAttribute()->definition->getName());
    // Null is a normal answer for an element without a key attribute, and callers have to allow
    // for it.
    EXPECT_EQ(nullptr, m_schema.getElementDefinition("Lights").getKeyAttribute());
}

TEST_F(XMLSchemaTest, KeyInformation)
{
    const MetaXMLElement& id = attribute("Kinds", "id");
    EXPECT_EQ("Characters", id.getKeyScope());
    EXPECT_EQ("Character", id.getKeyRefType());
    EXPECT_EQ(MetaXMLElement::LOCAL_SCOPE, id.getKeyScopeType());
    // An attribute names the scope that its key belongs to but does not open one. That is why this
    // is false although the scope text is set.
    EXPECT_FALSE(id.isKeyScope());
    const MetaXMLElement& target = attribute("Kinds", "target");
    EXPECT_EQ(MetaXMLElement::IMPORTED_LOCAL_SCOPE, target.getKeyScopeType());
    EXPECT_FALSE(target.isKeyScope());
    const MetaXMLElement& name = attribute("Camera", "name");
    EXPECT_EQ(MetaXMLElement::GLOBAL_SCOPE, name.getKeyScopeType());
    EXPECT_EQ("Cameras", name.getKeyScope());
    // A structure with a key scope opens one.
    const MetaXMLElement& lights = m_schema.getElementDefinition("Lights");
    EXPECT_EQ("Lights", lights.getKeyScope());
    EXPECT_TRUE(lights.isKeyScope());
    EXPECT_FALSE(m_schema.getElementDefinition("Empty").isKeyScope());
}

TEST_F(XMLSchemaTest, PresentationFlagsDefaultsAndAnnotations)
{
    const MetaXMLElement& empty = m_schema.getElementDefinition("Empty");
    // Nothing is annotated on this element, as the zero mask below confirms, so these are the
    // default answers. Most are false; being visible, forcing the name and being mirrorable start
    // out true.
    EXPECT_TRUE(empty.isVisible());
    EXPECT_FALSE(empty.hasDynamicChildren());
    EXPECT_FALSE(empty.isRemovable());
    EXPECT_TRUE(empty.isForceName());
    EXPECT_FALSE(empty.useNameFunction());
    EXPECT_FALSE(empty.hasCustomColor());
    EXPECT_FALSE(empty.canBeDisabled());
    EXPECT_FALSE(empty.isForceReadWrite());
    EXPECT_FALSE(empty.hasSetSelectionButton());
    EXPECT_FALSE(empty.hasClearSelectionButton());
    EXPECT_TRUE(empty.isMirrorable());
    EXPECT_EQ(0u, empty.getAnnotationMask());
    EXPECT_EQ(0, empty.getChangeLevel());
    // Without a display name in the schema the declared name is shown.
    EXPECT_EQ("Empty", empty.getDisplayName());

    const MetaXMLElement& lights = m_schema.getElementDefinition("Lights");
    EXPECT_FALSE(lights.isForceName());
    EXPECT_TRUE(lights.useNameFunction());
    EXPECT_TRUE(lights.isForceReadWrite());
    EXPECT_TRUE(lights.hasSetSelectionButton());
    EXPECT_TRUE(lights.hasClearSelectionButton());
    // The mask records which annotations were written, not whether they are true. Lights turns
    // force name off, so isForceName is false while its bit is set.
    EXPECT_EQ(unsigned(MetaXMLElement::FORCE_NAME_BIT | MetaXMLElement::USE_NAME_FUNCTION_BIT |
                       MetaXMLElement::FORCE_READ_WRITE_BIT | MetaXMLElement::HAS_SET_SELECTION_BUTTON_BIT |
                       MetaXMLElement::HAS_CLEAR_SELECTION_BUTTON_BIT),
              lights.getAnnotationMask());

    const MetaXMLElement& cameraType = m_schema.getTypeDefinition("CameraType");
    // Literal numbers are used here, so renumbering the mask bits fails this check, whereas the
    // check for Lights above would follow the constants.
    EXPECT_EQ(0x1u | 0x40 | 0x80 | 0x100 | 0x800 | 0x1000 | 0x10000 | 0x20000 | 0x40000,
              cameraType.getAnnotationMask());
    EXPECT_EQ("Scene Camera", cameraType.getDisplayName());
    EXPECT_EQ("camera data", cameraType.getData());
    EXPECT_EQ("A camera of the scene.", cameraType.getDocumentation());

    const MetaXMLElement& projection = m_schema.getTypeDefinition("Projection");
    EXPECT_EQ("How the camera projects.", projection.getDocumentation());
}

TEST_F(XMLSchemaTest, NamedTypesSupplyWhatTheDeclarationLeavesOut)
{
    // The element sets only its change level; everything else comes from
    // the type declared after it.
    const MetaXMLElement& camera = m_schema.getElementDefinition("Camera");
    const MetaXMLElement& cameraType = m_schema.getTypeDefinition("CameraType");
    // The type stands after the element in the schema, so this link can only be made once the
    // declarations have been read.
    EXPECT_EQ(&cameraType, camera.getResolvedType());
    EXPECT_EQ("CameraType", camera.getTypeName());
    EXPECT_EQ(Kind::STRUCTURE_KIND, camera.getKind());
    EXPECT_EQ(1, camera.getChangeLevel());
    // A setting made on the element stays there and is not written back to the type, which other
    // declarations may share.
    EXPECT_EQ(0, cameraType.getChangeLevel());
    // The mask is not merged with that of the type: CameraType has nine bits set, yet only the one
    // for the change level appears here. The getters below look through to the type, so mask and
    // getters can differ.
    EXPECT_EQ(unsigned(MetaXMLElement::CHANGE_LEVEL_BIT), camera.getAnnotationMask());
    EXPECT_EQ("Scene Camera", camera.getDisplayName());
    EXPECT_EQ("camera data", camera.getData());
    EXPECT_EQ("A camera of the scene.", camera.getDocumentation());
    EXPECT_FALSE(camera.isVisible());
    EXPECT_TRUE(camera.isRemovable());
    EXPECT_TRUE(camera.hasDynamicChildren());
    EXPECT_TRUE(camera.hasCustomColor());
    EXPECT_TRUE(camera.canBeDisabled());
    EXPECT_FALSE(camera.isMirrorable());
    EXPECT_EQ(cameraType.getChildEntries().size(), camera.getChildEntries().size());
    EXPECT_EQ(cameraType.getAttributeEntries().size(), camera.getAttributeEntries().size());

    // An invisible type, shown by the declaration; a visible type, hidden.
    EXPECT_FALSE(attribute("Camera", "projection").isVisible());
    EXPECT_EQ("Projection Kind", attribute("Camera", "projection").getDisplayName());
    EXPECT_TRUE(attribute("Camera", "projectionShown").isVisible());
    EXPECT_EQ("Projection Kind", attribute("Camera", "projectionShown").getDisplayName());
    // Mixes both sources: visibility and display name are its own, while the kind and the upper
    // bound of 100.5 come from Percent. Hiding the attribute leaves Percent itself visible.
    const MetaXMLElement& fieldOfView = attribute("Camera", "fieldOfView");
    EXPECT_FALSE(fieldOfView.isVisible());
    EXPECT_TRUE(m_schema.getTypeDefinition("Percent").isVisible());
    EXPECT_EQ("Field of View", fieldOfView.getDisplayName());
    EXPECT_EQ(Kind::DOUBLE_KIND, fieldOfView.getKind());
    EXPECT_EQ(100.5, fieldOfView.getRestriction().maxInclusive);
    EXPECT_EQ(&m_schema.getTypeDefinition("Percent"), fieldOfView.getResolvedType());
}

TEST_F(XMLSchemaTest, LookupsAndSimpleTypeNames)
{
    // An element and a type may share a name; the type wins the plain lookup.
    MetaXMLElement* lights = m_schema.findDefinition("Lights");
    ASSERT_NE(nullptr, lights);
    EXPECT_EQ(&m_schema.getTypeDefinition("Lights"), lights);
    EXPECT_NE(&m_schema.getElementDefinition("Lights"), lights);
    EXPECT_EQ("Light List", lights->getDisplayName());
    // No type is called Camera, so the plain lookup goes on to the elements.
    EXPECT_EQ(&m_schema.getElementDefinition("Camera"), m_schema.findDefinition("Camera"));
    EXPECT_EQ(nullptr, m_schema.findDefinition("Position")); // local definitions are not top-level
    // Names are case-sensitive, and a miss here gives null, not an exception.
    EXPECT_EQ(nullptr, m_schema.findDefinition("camera"));
    // The get methods search only their own group: Percent exists, but as a type, and Kinds
    // exists, but as an element. Both lookups therefore throw.
    EXPECT_EQ("MetaXMLElement with the name 'Percent' could not be found.",
              messageOf([&] { m_schema.getElementDefinition("Percent"); }));
    EXPECT_EQ("MetaXMLElement with the name 'Kinds' could not be found.",
              messageOf([&] { m_schema.getTypeDefinition("Kinds"); }));
    // Only simple types are listed, in order of name; CameraType has attributes and children and
    // is left out.
    EXPECT_EQ((std::vector<std::string>{"Angle", "Percent", "Projection", "Ratio"}), m_schema.getSimpleTypeNames());
}

TEST_F(XMLSchemaTest, NameTokens)
{
    EXPECT_EQ(XMLNames::getToken("Camera"), m_schema.getElementDefinition("Camera").getNameToken());
    // The literal numbers pin the tokens. A renumbering in XMLNames would pass the comparison
    // above, which asks the same table twice, but fails here.
    EXPECT_EQ(37, m_schema.getElementDefinition("Camera").getNameToken());
    EXPECT_EQ(724, attribute("Camera", "name").getNameToken());
    // A name that XMLNames does not know is no error; it gets the undefined token. Unknown names
    // therefore share one token, which cannot tell them apart.
    EXPECT_EQ(XMLNames::kUndefinedToken, m_schema.getElementDefinition("Kinds").getNameToken());
}

TEST_F(XMLSchemaTest, KindPredicates)
{
    // The kinds are given as numbers, so inserting a kind in the middle of the enumeration shifts
    // them and fails this test.
    const std::vector<int> readOnly = {0, 5, 6, 18, 21};
    const std::vector<int> mirrorable = {7, 8, 9, 10, 11, 12, 16, 17, 23, 24};
    // Runs from -1 up to and including KIND_COUNT, so the predicates must also cope with values at
    // the edges. For -1, which is in neither list, both have to answer false.
    for (int kind = -1; kind <= Kind::KIND_COUNT; ++kind) {
        EXPECT_EQ(std::find(readOnly.begin(), readOnly.end(), kind) != readOnly.end(),
                  MetaXMLElement::isReadOnlyKind(kind))
            << kind;
        EXPECT_EQ(std::find(mirrorable.begin(), mirrorable.end(), kind) != mirrorable.end(),
                  MetaXMLElement::isMirrorableKind(kind))
            << kind;
    }
    EXPECT_TRUE(attribute("Kinds", "fixedText").isReadOnlyKind());
    EXPECT_FALSE(attribute("Kinds", "text").isReadOnlyKind());
    EXPECT_TRUE(attribute("Kinds", "real").isMirrorableKind());
    EXPECT_FALSE(attribute("Kinds", "file").isMirrorableKind());

    // Copying follows a rule of its own. The file attribute is copied though its kind is not
    // mirrorable, while links, keys, key references and read-only text are left out. Neither
    // predicate above can stand in for it.
    const std::pair<const MetaXMLElement*, bool> copied[] = {
        {&m_schema.getElementDefinition("Empty"), true},
        {&m_schema.getElementDefinition("Camera"), false}, // removable and dynamic children
        {&m_schema.getElementDefinition("Lights"), true},
        {&attribute("Camera", "name"), false},
        {&attribute("Kinds", "text"), true},
        {&attribute("Kinds", "fixedText"), false},
        {&attribute("Kinds", "link"), false},
        {&attribute("Kinds", "id"), false},
        {&attribute("Kinds", "target"), false},
        {&attribute("Kinds", "nextName"), true},
        {&attribute("Kinds", "real"), true},
        {&attribute("Kinds", "file"), true},
    };
    for (const auto& [definition, expected] : copied)
        EXPECT_EQ(expected, definition->isCopiedWithStructure()) << definition->getName();
}

TEST(XMLSchemaErrorsTest, FaultyDeclarationsFailWithTheirMessages)
{
    // Complex and simple types share one set of names, so a second T is a duplicate. Elements have
    // a separate set, which is why the element E does not satisfy a type named E.
    const std::pair<const char*, const char*> cases[] = {
        {"<xs:element name=\"A\"><xs:complexType><xs:attribute name=\"b\"/></xs:complexType></xs:element>",
         "XML Schema Syntax Error: attributes must have a type or a restriction"},
        {"<xs:simpleType name=\"S\"/>", "Syntax error - xs:simpleType must have a restriction"},
        {"<xs:element name=\"A\"/><xs:element name=\"A\" type=\"xs:string\"/>",
         "MetaXMLElement with the name 'A' already exists."},
        {"<xs:complexType name=\"T\"/><xs:simpleType name=\"T\"><xs:restriction base=\"xs:string\"/></xs:simpleType>",
         "MetaXMLElement with the name 'T' already exists."},
        // References are looked up while reading; types at the end.
        {"<xs:element name=\"A\"><xs:complexType><xs:sequence><xs:element ref=\"B\"/></xs:sequence>"
         "</xs:complexType></xs:element><xs:element name=\"B\"/>",
         "XML Validation Error: The element <B> is not defined in the XML schema."},
        {"<xs:element name=\"A\" type=\"Missing\"/>", "MetaXMLElement with the name 'Missing' could not be found."},
        {"<xs:element name=\"A\"><xs:complexType><xs:attribute name=\"b\" type=\"Unknown\"/></xs:complexType>"
         "</xs:element>",
         "MetaXMLElement with the name 'Unknown' could not be found."},
        // An element is no type.
        {"<xs:element name=\"E\"/><xs:element name=\"A\" type=\"E\"/>",
         "MetaXMLElement with the name 'E' could not be found."},
    };
    for (const auto& [declarations, message] : cases) {
        // A new schema for each case keeps names from one faulty text out of the next.
        XMLSchema schema;
        const std::string text = schemaText(declarations); // lambdas cannot capture bindings in clang 14
        EXPECT_EQ(message, messageOf([&] { schema.loadFromString(text); })) << declarations;
    }
}

TEST(XMLSchemaErrorsTest, ErrorKindsAndPlaces)
{
    XMLSchema schema;
    EXPECT_THROW(schema.loadFromString(schemaText("<xs:element name=\"A\"/><xs:element name=\"A\"/>")),
                 DuplicateNameException);
    // An unknown type and an unknown element reference fail differently: the type gives
    // NotFoundException, the reference below InvalidXMLException with a line.
    EXPECT_THROW(schema.loadFromString(schemaText("<xs:element name=\"A\" type=\"T\"/>")), NotFoundException);
    try {
        schema.loadFromString(schemaText("\n<xs:element name=\"A\">\n<xs:complexType><xs:all>"
                                         "<xs:element ref=\"Later\"/></xs:all></xs:complexType></xs:element>"));
        FAIL() << "a reference to a later element loaded";
    } catch (const InvalidXMLException& e) {
        EXPECT_EQ(2, e.getLine()); // the declaration that holds the reference
    }
    // Only element, type and attribute declarations can be loaded.
    AdvXMLParser::Element group(nullptr, "xs:group");
    // The definition is loaded directly from a hand-made element, so the message comes from
    // loadFromElement itself and not from the schema's own reading.
    MetaXMLElement definition(&schema, nullptr);
    EXPECT_EQ("<xs:group> is unexpected in this context", messageOf([&] { definition.loadFromElement(group); }));
}

TEST(XMLSchemaErrorsTest, ALoadStartsOverAfterAFailure)
{
    XMLSchema schema;
    // A uses T before T is declared, which is allowed because types are resolved at the end of the
    // load.
    const std::string good = schemaText("<xs:element name=\"A\" type=\"T\"/><xs:complexType name=\"T\"/>");
    // T is missing here, so the load fails only after A, Z and S have been read. That gives it the
    // chance to leave names behind.
    EXPECT_ANY_THROW(schema.loadFromString(
        schemaText("<xs:element name=\"A\"/><xs:element name=\"Z\" type=\"T\"/><xs:simpleType name=\"S\">"
                   "<xs:restriction base=\"xs:string\"/></xs:simpleType>")));
    // Declares A again, so an A left over from the failed load would be reported as a duplicate.
    schema.loadFromString(good);
    schema.loadFromString(good); // loading again replaces, no duplicates
    // Z and S occur only in the failed text; finding either would mean that the load did not start
    // from nothing.
    EXPECT_EQ(nullptr, schema.findDefinition("Z"));
    EXPECT_EQ(nullptr, schema.findDefinition("S"));
    EXPECT_TRUE(schema.getSimpleTypeNames().empty());
    // The type must be the one from the latest load, since a link to a replaced definition would
    // no longer be valid.
    EXPECT_EQ(&schema.getTypeDefinition("T"), schema.getElementDefinition("A").getResolvedType());
}

TEST(XMLSchemaFileTypesTest, FileProjectImportsEnumerateTheImportsOfBothProjects)
{
    // The fileType attribute selects which imports are listed. The second attribute has none and
    // must end up with an empty list.
    const std::string declarations =
        "<xs:element name=\"Options\"><xs:complexType>"
        "<xs:attribute name=\"keyboard\" type=\"fileProjectImport\" qx:fileType=\"KeyboardProfile\"/>"
        "<xs:attribute name=\"other\" type=\"fileProjectImport\"/>"
        "</xs:complexType></xs:element>";
    XMLSchema schema;
    {
        // The project lives in an inner block while the schema outlives it. The last check needs
        // the project to be gone, so the block must close before the final refresh.
        FileProject project;
        // The import of type XML must be filtered out, and defaultKeyMapping also exists in the
        // system project, which tests the merging of the two lists.
        project.loadFromString("<P><Imports>"
                               "<File type=\"KeyboardProfile\" name=\"zeta\" path=\"z.xml\"/>"
                               "<File type=\"KeyboardProfile\" name=\"defaultKeyMapping\" path=\"d.xml\"/>"
                               "<File type=\"KeyboardProfile\" name=\"Alpha\" path=\"a.xml\"/>"
                               "<File type=\"XML\" name=\"other\" path=\"o.xml\"/>"
                               "</Imports></P>");
        // The load has to come after the project is filled, since the enumeration is built from
        // the imports known at that moment.
        schema.loadFromString(schemaText(declarations));
        const MetaXMLElement& options = schema.getElementDefinition("Options");
        const MetaXMLElement& keyboard = *options.findAttributeDefinition("keyboard");
        EXPECT_EQ(Kind::COMBO_KIND, keyboard.getKind());
        // The system project's defaultKeyMapping appears once.
        EXPECT_EQ(values({"Alpha", "defaultKeyMapping", "zeta"}), keyboard.getRestriction().enumeration);
        // The default is the first entry of the merged list, not the first import in the project,
        // which is zeta.
        EXPECT_EQ("Alpha", options.getAttributeEntries()[0].defaultValue);
        EXPECT_TRUE(options.findAttributeDefinition("other")->getRestriction().enumeration.empty());

        project.loadFromString(
            "<P><Imports><File type=\"KeyboardProfile\" name=\"beta\" path=\"b.xml\"/></Imports></P>");
        // The refresh updates the definitions in place, so the reference taken before it is used
        // again below. Alpha and zeta vanish with the old project content, while defaultKeyMapping
        // stays because the system project supplies it.
        schema.refreshFileProjectEnumerations();
        EXPECT_EQ(values({"beta", "defaultKeyMapping"}), keyboard.getRestriction().enumeration);
    }
    // Without a document project only the installed imports remain.
    schema.refreshFileProjectEnumerations();
    EXPECT_EQ(values({"defaultKeyMapping"}),
              schema.getElementDefinition("Options").findAttributeDefinition("keyboard")->getRestriction().enumeration);
}

TEST(XMLSchemaFileTypesTest, TheInstalledSchemaLoads)
{
    // The path comes from the import table of the FileProject instance, so this covers the import
    // entry as well as the schema that it points to.
    const std::string path = FileProject::getInstance().getImportPath("XML", "xmlSchema");
    XMLSchema schema;
    schema.load(path);
    const MetaXMLElement& vector = schema.getElementDefinition("Vector3");
    EXPECT_EQ(436, vector.getNameToken());
    for (const char* axis : {"x", "y", "z"}) {
        const MetaXMLElement* component = vector.findAttributeDefinition(axis);
        // Stops before the null pointer would be used on the next line.
        ASSERT_NE(nullptr, component) << axis;
        EXPECT_EQ(Kind::DOUBLE_KIND, component->getKind()) << axis;
    }
}

} // namespace

// The top-level elements are listed by name in byte order; types and the
// elements declared inside another are not.
TEST(XMLSchemaNamesTest, TheElementNamesAreTheTopLevelElementsInByteOrder)
{
    XMLSchema schema;
    // Declared in the order b, Zone, Area. Byte order puts capitals before small letters, hence
    // Area, Zone, b; a sort that ignores case would place b before Zone. Shared is a type and
    // Inner is local, so neither may appear.
    schema.loadFromString(schemaText("<xs:complexType name=\"Shared\"><xs:attribute name=\"name\" type=\"xs:string\"/>"
                                     "</xs:complexType>"
                                     "<xs:element name=\"b\" type=\"Shared\"/>"
                                     "<xs:element name=\"Zone\"><xs:complexType><xs:all>"
                                     "<xs:element name=\"Inner\"/></xs:all></xs:complexType></xs:element>"
                                     "<xs:element name=\"Area\"/>"));
    EXPECT_EQ((std::vector<std::string>{"Area", "Zone", "b"}), schema.getElementNames());
    // A schema that was never loaded answers with an empty list and does not throw.
    XMLSchema empty;
    EXPECT_EQ(std::vector<std::string>(), empty.getElementNames());
}
