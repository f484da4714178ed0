/*
 * Checks how material names, interactions and pairs are read, merged, looked up and edited. Text
 * built by the helpers goes through load into an EngineData, and the sets are then compared as
 * plain lists of strings, so both content and order count. Reading also publishes the names to
 * program-wide lists, which material pairs use as their choices. Edits made through property
 * iterators land in a CommandHistory and can be undone, while reading leaves it untouched.
 */
#include "scene/model/document/EngineData.h"

#include "base/core/commands/CommandHistory.h"
#include "base/core/errors/NotFoundException.h"
#include "base/core/xml/MetaXMLElement.h"
#include "base/core/xml/XMLNames.h"
#include "base/core/xml/XMLSchema.h"
#include "base/expr/values/PropertyIterator.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/ValuePtrType.h"
#include "scene/model/document/ListedInteractionNames.h"
#include "scene/model/document/MaterialPair.h"
#include "scene/model/document/tests/EngineTestSupport.h"
#include "scene/nodes/bodies/ListedMaterialNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using QXData::EngineData;
using QXData::MaterialInteraction;
using QXData::MaterialPair;
using enginetest::load;
using Names = std::vector<std::string>;

namespace {

std::string options(const std::string& inside)
{
    return "<Engine><MaterialOptions>" + inside + "</MaterialOptions></Engine>";
}

// Names go into the markup unescaped, so test names must stay free of quotes, ampersands and angle
// brackets. Duplicates are passed on as they are, since merging them is the reader's job.
std::string materials(const Names& names)
{
    std::string text = "<Materials>";
    for (const std::string& name : names)
        text += "<Material name=\"" + name + "\"/>";
    return options(text + "</Materials>");
}

std::string pair(const char* name, const char* a, const char* b, const char* interaction)
{
    return std::string("<MaterialPair name=\"") + name + "\" materialA=\"" + a + "\" materialB=\"" + b +
           "\" interaction=\"" + interaction + "\"/>";
}

std::string pairs(const std::string& inside)
{
    return options("<MaterialPairs>" + inside + "</MaterialPairs>");
}

// Keeps the order of the set itself and does not sort, so the tests see where an added or renamed
// interaction is placed.
Names interactionNames(const EngineData& engine)
{
    Names names;
    for (const auto& interaction : engine.m_interactions)
        names.push_back(interaction->name);
    return names;
}

// Each pair as name:materialA/materialB=interaction.
Names pairTexts(const EngineData& engine)
{
    Names texts;
    for (const auto& p : engine.m_pairs)
        texts.push_back(p->getName() + ":" + p->getMaterialA() + "/" + p->getMaterialB() + "=" + p->getInteraction());
    return texts;
}

// The declarations passed in must use the xs prefix, which is bound here on the enclosing element.
std::string schemaText(const std::string& declarations)
{
    return "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:qx=\"urn:kestrova:schema\">" +
           declarations + "</xs:schema>";
}

} // namespace

// Names gather across reads into one sorted list without duplicates, and "default" is in it
// whether or not the file lists it.
TEST(MaterialsTest, MaterialNamesAreMergedSortedOnceWithDefaultAndListed)
{
    struct Case {
        std::vector<Names> reads;
        Names expected;
    };
    // The order goes by character code, so Zinc comes before apple. In the last case ice is read
    // twice and glass once: the second read adds glass and does not repeat ice.
    const Case cases[] = {
        {{{"steel", "wood", "steel"}}, {"default", "steel", "wood"}},
        {{{}}, {"default"}},
        {{{"default", "Zinc", "apple"}}, {"Zinc", "apple", "default"}},
        {{{"ice"}, {"glass", "ice"}}, {"default", "glass", "ice"}},
    };
    for (const Case& c : cases) {
        EngineData engine;
        for (const Names& read : c.reads)
            load(engine, materials(read));
        EXPECT_EQ(c.expected, engine.m_materialNames);
        // This list takes no engine as argument and is shared by the program. Each case must
        // replace what the case before left there: after the second one, steel and wood have to be
        // gone.
        EXPECT_EQ(c.expected, listedMaterialNames());
    }
}

// An element without material options still has to give a usable set: one material, one
// interaction and the pair that links them.
TEST(MaterialsTest, SettingsWithoutMaterialOptionsStillHoldTheDefaults)
{
    EngineData engine;
    load(engine, "<Engine/>");
    EXPECT_EQ(Names{"default"}, engine.m_materialNames);
    const MaterialInteraction& standard = engine.getInteraction("Default");
    EXPECT_EQ(0.2f, standard.restitution);
    EXPECT_EQ(100.0f, standard.friction);
    EXPECT_EQ(0.0f, standard.primarySlip);
    EXPECT_EQ(0.0f, standard.secondarySlip);
    EXPECT_EQ(0.0f, standard.maxAdhesiveForce);
    EXPECT_EQ(0.0f, standard.softness);
    EXPECT_EQ(Names{"default_default:default/default=Default"}, pairTexts(engine));
    EXPECT_EQ(Names{"Default"}, listedInteractionNames());
}

// A second read into the same settings merges by name. It neither clears the interactions already
// there nor resets the attributes it does not mention.
TEST(MaterialsTest, InteractionsOfAKnownNameAreUpdatedAndNewOnesAdded)
{
    EngineData engine;
    load(engine, options("<MaterialInteractions>"
                         "<MaterialInteraction name=\"Sticky\" friction=\"20\" softness=\"0.5\"/>"
                         "<MaterialInteraction name=\"Default\" restitution=\"0.6\"/>"
                         "</MaterialInteractions>"));
    EXPECT_EQ((Names{"Default", "Sticky"}), interactionNames(engine));
    // The file's Default stands; what it does not give stays 0.
    EXPECT_EQ(0.6f, engine.getInteraction("Default").restitution);
    EXPECT_EQ(0.0f, engine.getInteraction("Default").friction);

    // Sticky goes from friction 20 to 30 but keeps the softness of 0.5 from the first read, and
    // Default stays although this text leaves it out.
    load(engine, options("<MaterialInteractions>"
                         "<MaterialInteraction name=\"Sticky\" friction=\"30\"/>"
                         "<MaterialInteraction name=\"Bouncy\" restitution=\"0.9\"/>"
                         "</MaterialInteractions>"));
    EXPECT_EQ((Names{"Bouncy", "Default", "Sticky"}), interactionNames(engine));
    EXPECT_EQ(30.0f, engine.getInteraction("Sticky").friction);
    EXPECT_EQ(0.5f, engine.getInteraction("Sticky").softness);
    EXPECT_EQ((Names{"Bouncy", "Default", "Sticky"}), listedInteractionNames());
}

// Two materials have at most one pair, whichever way round they are written. A later pair for the
// same two changes only the interaction; the name and the order of the first one stay.
TEST(MaterialsTest, PairsOfTheSameTwoMaterialsInEitherOrderTakeTheLastInteraction)
{
    struct Case {
        const char* what;
        std::vector<std::string> reads;
        Names expected;
    };
    // In the first case b_a names the same two materials as a_b, so no entry is added and a_b goes
    // from X to Y. The pair called plain meets the built-in default pair in the same way and turns
    // its interaction into Soft. When the file brings its own default pair, the built-in one does
    // not override it.
    const Case cases[] = {
        {"reversed in one read",
         {pairs(pair("a_b", "a", "b", "X") + pair("b_a", "b", "a", "Y"))},
         {"a_b:a/b=Y", "default_default:default/default=Default"}},
        {"another pair of materials",
         {pairs(pair("a_b", "a", "b", "X") + pair("a_c", "a", "c", "Z"))},
         {"a_b:a/b=X", "a_c:a/c=Z", "default_default:default/default=Default"}},
        {"the default pair under another name in a second read",
         {pairs(""), pairs(pair("plain", "default", "default", "Soft"))},
         {"default_default:default/default=Soft"}},
        {"the default pair read first",
         {pairs(pair("default_default", "default", "default", "Soft"))},
         {"default_default:default/default=Soft"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The history is not handed to the engine, yet grid edits made with one set up like this
        // are recorded, as a later test shows. A count of 0 is therefore a real result.
        CommandHistory history;
        EngineData engine;
        for (const std::string& read : c.reads)
            load(engine, read);
        EXPECT_EQ(c.expected, pairTexts(engine));
        // Reading never goes through the history.
        EXPECT_EQ(0, history.getNumUndo());
    }
}

TEST(MaterialsTest, AMissingInteractionIsNotFound)
{
    EngineData engine;
    load(engine, "<Engine/>");
    try {
        engine.getInteraction("Rubber");
        FAIL() << "no exception";
    } catch (const NotFoundException& e) {
        EXPECT_STREQ("MaterialInteraction with the name 'Rubber' could not be found.", e.what());
        // The exception carries the bare name apart from its message, so callers need not pick it
        // out of the text.
        EXPECT_EQ("Rubber", e.getName());
    }
}

TEST(MaterialsTest, PairsShowDisplayNamesAndChooseAmongListedInteractions)
{
    // Only a name of exactly two parts joined by one underscore is turned into the capitalised
    // form. With three parts, a single part or no text, the stored name is shown unchanged.
    const std::pair<const char*, const char*> names[] = {
        {"default_default", "Default-Default"},
        {"wood_steel", "Wood-Steel"},
        {"wood_steel_x", "wood_steel_x"},
        {"wood", "wood"},
        {"", ""},
    };
    for (const auto& [name, shown] : names) {
        MaterialPair p;
        p.setName(name);
        EXPECT_EQ(shown, p.generateDisplayName()) << name;
    }

    EngineData engine;
    // Reading adds Default to the one interaction given, so the sorted choices are Default at 0
    // and Ice at 1. Index 2 is the first one past the end and answers an empty string.
    load(engine, options("<MaterialInteractions><MaterialInteraction name=\"Ice\"/></MaterialInteractions>"));
    MaterialPair p;
    p.setInteraction("Ice");
    EXPECT_EQ(2, p.getNumListedMaterialInteractions());
    EXPECT_EQ(1, p.getMaterialInteractionIndex());
    EXPECT_EQ("Default", p.getListedMaterialInteraction(0));
    EXPECT_EQ("", p.getListedMaterialInteraction(2));
    p.setMaterialInteractionIndex(0);
    EXPECT_EQ("Default", p.getInteraction());
    p.setMaterialInteractionIndex(5); // outside the choices: unchanged
    EXPECT_EQ("Default", p.getInteraction());
    p.setInteraction("Gone");
    // A name that is not among the choices answers 0, the same index as Default. Compare the
    // interaction's name when the two have to be told apart.
    EXPECT_EQ(0, p.getMaterialInteractionIndex());

    enginetest::registerOnce();
    ExprParser::ValuePtr choice;
    ReflectionRegistry::getSecondaryInstance().getSymbol(choice, &p, "pairInteraction", nullptr);
    ASSERT_NE(nullptr, choice.getType());
    EXPECT_EQ(2, choice.getType()->getChoiceCount(choice));
    // The choice is assigned by its index, given as a real number: 1 selects Ice. The number of
    // choices above matches the one the pair reports directly.
    choice.getType()->assign(choice, ExprParser::ValuePtr(1.0f));
    EXPECT_EQ("Ice", p.getInteraction());
    ExprParser::ValuePtr shown;
    p.setName("ice_rubber");
    ReflectionRegistry::getSecondaryInstance().getSymbol(shown, &p, "generateDisplayName", nullptr);
    std::string text;
    EXPECT_EQ("Ice-Rubber", shown.getString(text));
}

// Follows one chain of edits forwards, back and partly forwards again. After each step the whole
// list is compared, because an undone edit must put an element back in its place and not just back
// in the set.
TEST(MaterialsTest, GridEditsOfTheSetsAreUndoableWithTheirDescriptionsAndPlaces)
{
    XMLSchema schema;
    // The grid takes the base of a new element's name from its definition. Rubber7 loses its digit
    // and gets the next free two-digit number; Rubber01 is taken, so the new interaction becomes
    // Rubber02.
    schema.loadFromString(schemaText("<xs:element name=\"Rubber7\"/><xs:element name=\"MaterialPair\"/>"));
    MetaXMLElement* rubber = &schema.getElementDefinition("Rubber7");
    MetaXMLElement* pairDefinition = &schema.getElementDefinition("MaterialPair");

    CommandHistory history;
    EngineData engine;
    load(engine, options("<MaterialInteractions><MaterialInteraction name=\"Rubber01\"/></MaterialInteractions>"));
    const PropertyIterator set = engine.getChildIteratorByName("MaterialInteractions");
    BaseEventDispatcher* notifier = &engine.m_interactions.getDispatcher();

    const PropertyIterator added = set.addElement(notifier, PropertyIterator(), rubber, &engine);
    ASSERT_FALSE(added.isNull());
    EXPECT_EQ((Names{"Default", "Rubber01", "Rubber02"}), interactionNames(engine));
    EXPECT_EQ(0.0f, engine.getInteraction("Rubber02").friction);
    EXPECT_EQ(Names{"Add MaterialInteraction[Rubber02]"}, history.getUndoDescriptions());

    // A rename changes the place as well, because the set is ordered by name: Rubber02 was last
    // and Aaa is first.
    set.renameElement(notifier, added, "Aaa");
    EXPECT_EQ((Names{"Aaa", "Default", "Rubber01"}), interactionNames(engine));
    set.removeElement(notifier, PropertyIterator(engine.m_interactions.find("Rubber01")), &engine);
    EXPECT_EQ((Names{"Aaa", "Default"}), interactionNames(engine));
    EXPECT_EQ((Names{"Add MaterialInteraction[Rubber02]", "Rename Rubber02 To Aaa",
                     "Remove MaterialInteraction[Rubber01]"}),
              history.getUndoDescriptions());

    // The edits come back in reverse order: the removal, then the rename, then the addition, which
    // leaves the two interactions from the read.
    history.undo();
    EXPECT_EQ((Names{"Aaa", "Default", "Rubber01"}), interactionNames(engine));
    history.undo();
    EXPECT_EQ((Names{"Default", "Rubber01", "Rubber02"}), interactionNames(engine));
    history.undo();
    EXPECT_EQ((Names{"Default", "Rubber01"}), interactionNames(engine));
    // Two redos repeat the addition and the rename but not the removal, so Rubber01 is still
    // there.
    history.redo();
    history.redo();
    EXPECT_EQ((Names{"Aaa", "Default", "Rubber01"}), interactionNames(engine));

    const PropertyIterator pairSet = engine.getChildIteratorByName("MaterialPairs");
    const PropertyIterator newPair =
        pairSet.addElement(&engine.m_pairs.getDispatcher(), PropertyIterator(), pairDefinition, &engine);
    ASSERT_FALSE(newPair.isNull());
    // A new pair has neither materials nor an interaction yet, hence the bare separators after its
    // name. It comes before default_default because capitals sort before small letters.
    EXPECT_EQ((Names{"MaterialPair01:/=", "default_default:default/default=Default"}), pairTexts(engine));
    EXPECT_EQ("Add MaterialPair[MaterialPair01]", history.getUndoDescriptions().back());
    history.undo();
    EXPECT_EQ(Names{"default_default:default/default=Default"}, pairTexts(engine));
}

// Asks the elements themselves through name tokens, without the registry, so registerOnce is not
// needed here.
TEST(MaterialsTest, ElementsAnswerTheGridByStoredName)
{
    EngineData engine;
    load(engine, enginetest::readFixture("full.xml"));
    MaterialInteraction& grippy = engine.getInteraction("Grippy");
    struct Case {
        const char* name;
        float value;
    };
    const Case cases[] = {{"restitution", 0.8f},       {"friction", 50.0f},       {"primarySlip", 0.001f},
                          {"secondarySlip", 0.001f},   {"maxAdhesiveForce", 2.5f}, {"softness", 0.01f}};
    for (const Case& c : cases) {
        const ExprParser::ValuePtr value = grippy.getPropertyValue(XMLNames::getToken(c.name));
        ASSERT_NE(nullptr, value.getType()) << c.name;
        EXPECT_EQ(c.value, value.getType()->getReal(value)) << c.name;
    }
    std::string text;
    EXPECT_EQ("Grippy", grippy.getPropertyValue(XMLNames::getToken("name")).getString(text));
    // A name that interactions do not have answers the null value.
    EXPECT_EQ(ExprParser::ValuePtr().getType(), grippy.getPropertyValue(XMLNames::getToken("materialA")).getType());

    // The result of find is used without a check, so full.xml has to keep a pair called
    // ice_rubber.
    MaterialPair& iceRubber = *engine.m_pairs.find("ice_rubber");
    EXPECT_EQ("ice", iceRubber.getPropertyValue(XMLNames::getToken("materialA")).getString(text));
    EXPECT_EQ("rubber", iceRubber.getPropertyValue(XMLNames::getToken("materialB")).getString(text));
}
