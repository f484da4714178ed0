/*
 * Checks variables that hold a list of object names: how they fill the list from an edited
 * selection, drop names that no longer resolve, filter clicks, and store themselves as XML. Tables
 * run the same expectations over the kinds through the base class, each row making its own
 * variable. The fixture's small scene supplies the objects, and the names given there are the ones
 * the tables expect. Lists are compared as plain strings, with a marker standing for null. Name
 * lookups use whichever resolver is alive at the time, so tests create one before asking a
 * variable to resolve its names.
 */
#include "events/selection/CharacterSelection.h"
#include "events/selection/CollisionSelection.h"
#include "events/selection/FluidObjectSelection.h"
#include "events/selection/MetaBodyAndCollisionSelection.h"
#include "events/selection/MetaBodyJointSelection.h"
#include "events/selection/MetaBodySelection.h"

#include "base/core/containers/ClassFactory.h"
#include "base/core/errors/QXException.h"
#include "base/core/persist/NameTable.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/Parser.h"
#include "base/core/xml/XMLFormatter.h"
#include "base/expr/values/ObjectContainer.h"
#include "base/expr/values/ObjectType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/StandardTypes.h"
#include "base/expr/values/SymbolResolver.h"
#include "base/expr/values/tests/ValueTestSupport.h"
#include "events/tests/EventTestSupport.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/editing/SelectionFilter.h"
#include "scene/nodes/bodies/CollisionModelData.h"
#include "scene/nodes/bodies/FluidObjectData.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/tree/TransformNode.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using ExprParser::ValuePtr;
using Names = std::vector<std::string>;
using Objects = std::vector<PropertySource*>;

namespace {

// The filter masks expected below are built by combining these values. The first four say which
// objects a filter accepts, the last two how it treats the objects handed to it.
constexpr std::uint32_t kBodyParts = QXData::MetaBodyData::kSelectionCategory;
constexpr std::uint32_t kSurfaces = QXData::CollisionModelData::kSelectionCategory;
constexpr std::uint32_t kFluids = QXData::FluidObjectData::kSelectionCategory;
constexpr std::uint32_t kCharacters = QXData::CharacterData::kEditTargetSelectionCategory;
constexpr std::uint32_t kKeep = SelectionFilter::kKeepParts;
constexpr std::uint32_t kClimb = SelectionFilter::kClimbToOwner;

using Make = std::function<std::unique_ptr<SelectionVariable>()>;

template <typename Kind>
Make maker()
{
    // A table row holds a function and not an object, so each call gives a fresh variable and no
    // state leaks from one use to the next. The pointer to Kind converts to a pointer to the base
    // class when the function returns.
    return [] { return std::make_unique<Kind>(); };
}

// Objects found by name, as a scene's symbols are.
class NamedObjects : public SymbolSource {
public:
    // A name that isn't in the map gives null, which is how the tests make a name such as "Gone"
    // fail to resolve.
    SymbolSource* getChildSymbol(const std::string& name) override
    {
        auto it = objects.find(name);
        return it == objects.end() ? nullptr : it->second;
    }
    // The map only borrows the objects. The tests enter addresses of locals and fixture members,
    // so those must outlive the lookups.
    std::map<std::string, SymbolSource*> objects;
};

// Null elements become "<null>", so a failed lookup can be told apart from an element that holds
// an empty text.
Names elementTexts(ValuePtrArrayObject& array)
{
    Names texts;
    for (int i = 0; i < array.getSize(); ++i)
        texts.push_back(valuetest::kind(array.getElement(i)) == ExprParser::ValueKinds::Null ? "<null>"
                                                                                : valuetest::text(array.getElement(i)));
    return texts;
}

std::string render(SelectionVariable& variable)
{
    // A variable fills an element it is given and does not create one, so the document is here to
    // supply the root element, named "Variable".
    AdvXMLParser::Document document("Variable");
    variable.saveToElement(document.getRootElement());
    std::string out;
    XMLFormatter formatter(out, "\t", XMLFormatter::VERBATIM);
    document.getRootElement().write(formatter);
    return out;
}

void load(SelectionVariable& variable, const std::string& text)
{
    // The element belongs to the document, so the document is held until loading has finished.
    std::unique_ptr<AdvXMLParser::Document> document = AdvXMLParser::Parser().parse(text);
    variable.loadFromElement(document->getRootElement());
}

// Hero has the body part Arm, Villain has Leg, and Lamp belongs to neither. The objects are
// fixture members because the tests' local scopes, selections and pick lists point at them, and
// locals are gone before the fixture is destroyed.
class SelectionVariableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SetUp runs again before each test in the process, so both registrations have to be
        // harmless when repeated.
        eventtest::registerOnce();
        valuetest::registerStandardTypesOnce();
        hero.setName("Hero");
        villain.setName("Villain");
        // Only the hero is made the edit target. The villain is still expected to be picked and
        // listed below, so a character does not need this flag to be selected.
        hero.setEditTarget(true);
        arm.setName("Arm");
        leg.setName("Leg");
        lamp.setName("Lamp");
        // Arm and Leg are destroyed as fixture members, so they must not pass into the ownership
        // of the characters.
        hero.addChild(&arm, false);
        villain.addChild(&leg, false);
        arm.addCollisionModel(std::make_unique<QXData::CollisionModelData>());
        // The arm owns the model. This plain pointer is valid only while the arm keeps it, and
        // begin() finds it because it is the one model added.
        armSurface = arm.getCollisionModels().begin()->second.get();
    }

    QXData::CharacterData hero;
    QXData::CharacterData villain;
    QXData::MetaBodyData arm;
    QXData::MetaBodyData leg;
    TransformNode lamp;
    QXData::CollisionModelData* armSurface = nullptr;
};

TEST_F(SelectionVariableTest, EachKindAnswersItsFiltersDrawModesAndNumbers)
{
    struct Case {
        const char* name;
        Make make;
        int typeId;
        // The count a new variable has before anything sets it: 0 for the object kinds and 1 for
        // the character kind.
        int required;
        // The mask of the filter applied to what was clicked. With kClimb an object of another
        // category can lead to its owner, as a surface leads to its body part.
        std::uint32_t inMask;
        // The mask of the filter applied to the resulting selection. The kinds that work on body
        // parts or surfaces drop kClimb here, while the character kind has it in both masks.
        std::uint32_t outMask;
    };
    const int kObjects = SelectionVariable::kObjectSelectionTypeId;
    const Case cases[] = {
        {"MetaBodySelection", maker<MetaBodySelection>(), kObjects, 0, kBodyParts | kKeep | kClimb,
         kBodyParts | kKeep},
        {"MetaBodyJointSelection", maker<MetaBodyJointSelection>(), kObjects, 0, kBodyParts | kKeep | kClimb,
         kBodyParts | kKeep},
        {"MetaBodyAndCollisionSelection", maker<MetaBodyAndCollisionSelection>(), kObjects, 0,
         kBodyParts | kSurfaces | kKeep | kClimb, kBodyParts | kSurfaces | kKeep},
        {"CollisionSelection", maker<CollisionSelection>(), kObjects, 0, kSurfaces | kKeep | kClimb,
         kSurfaces | kKeep},
        {"FluidObjectSelection", maker<FluidObjectSelection>(), kObjects, 0, kFluids | kKeep, kFluids | kKeep},
        {"CharacterSelection", maker<CharacterSelection>(), SelectionVariable::kCharacterSelectionTypeId, 1,
         kCharacters | kClimb, kCharacters | kClimb},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<SelectionVariable> variable = c.make();
        EXPECT_EQ(c.typeId, variable->getTypeId());
        EXPECT_EQ(c.required, variable->getNumRequiredObjects());
        // The variable's own category is 1 for each kind, however much the filter masks differ.
        EXPECT_EQ(1u, variable->getSelectionCategory());
        // Only the names code leads to the names number. Code 0, and the names number passed by
        // mistake as a code, both lead to the variable number.
        EXPECT_EQ(SelectionVariable::kNamesPropertyNumber,
                  variable->getPropertySourceNumber(SelectionVariable::kNamesPropertyCode));
        EXPECT_EQ(SelectionVariable::kVariablePropertyNumber, variable->getPropertySourceNumber(0));
        EXPECT_EQ(SelectionVariable::kVariablePropertyNumber,
                  variable->getPropertySourceNumber(SelectionVariable::kNamesPropertyNumber));

        // Three differs from both starting counts, 0 and 1, so the filters can only match if they
        // take the count from the variable. The character kind, for example, starts at 1 and must
        // now give filters for 3.
        variable->setNumRequiredObjects(3);
        SelectionFilter in;
        SelectionFilter out;
        int drawMode = 0;
        int secondary = 0;
        variable->getSelectionSettings(in, out, drawMode, secondary);
        EXPECT_EQ(SelectionFilter(c.inMask, 3, nullptr), in);
        EXPECT_EQ(SelectionFilter(c.outMask, 3, nullptr), out);
        EXPECT_EQ(SelectionVariable::kSelectionDrawMode, drawMode);
        EXPECT_EQ(SelectionVariable::kSelectionDrawMode, secondary);
    }
}

TEST_F(SelectionVariableTest, EachKindTakesItsNamesFromTheEditedSelection)
{
    struct Case {
        const char* name;
        Make make;
        Names names;
    };
    // The names in the order of selection.nodes below. That order is not alphabetical, so a kind
    // that sorts can be told from one that keeps the selection's order.
    const Names everything = {"Villain", "Leg", "Lamp", "Hero", "Arm"};
    // From the same five objects the body part kind keeps Leg and Arm in selection order, and the
    // joint kind sorts them to Arm, Leg. The character kind keeps the two characters. The other
    // three take each name as it comes, even Lamp, so their lists are not narrowed to their own
    // category at this step.
    const Case cases[] = {
        {"MetaBodySelection", maker<MetaBodySelection>(), {"Leg", "Arm"}},
        {"MetaBodyJointSelection (sorted)", maker<MetaBodyJointSelection>(), {"Arm", "Leg"}},
        {"MetaBodyAndCollisionSelection", maker<MetaBodyAndCollisionSelection>(), everything},
        {"CollisionSelection", maker<CollisionSelection>(), everything},
        {"FluidObjectSelection", maker<FluidObjectSelection>(), everything},
        {"CharacterSelection", maker<CharacterSelection>(), {"Villain", "Hero"}},
    };
    eventtest::TestSelection selection;
    selection.nodes = {&villain, &leg, &lamp, &hero, &arm};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<SelectionVariable> variable = c.make();
        // An old entry shows that the selection replaces the list. If names were appended, "Stale"
        // would turn up as an extra element.
        variable->setTargetName("Stale");
        variable->setDependentSelection(&selection);
        EXPECT_EQ(c.names, elementTexts(*variable));
        EXPECT_EQ(c.names, variable->getDependentNames());
        // A null selection is allowed and empties the list; it does not leave the last names in
        // place.
        variable->setDependentSelection(nullptr);
        EXPECT_EQ(0, variable->getSize());
    }
}

TEST_F(SelectionVariableTest, ACharacterTargetKeepsOneCharacter)
{
    // The count stays at its default of 1, and that limit is what cuts two characters down to one
    // in the output filter.
    CharacterSelection variable;
    SelectionFilter in;
    SelectionFilter out;
    int drawMode = 0;
    int secondary = 0;
    variable.getSelectionSettings(in, out, drawMode, secondary);
    Objects picked;
    // A plain click on the villain's leg picks the villain alone, which then
    // replaces what was selected.
    in.apply({&leg}, picked, false);
    EXPECT_EQ(Objects{&villain}, picked);
    // Shift adds the villain after the hero: the output keeps the first.
    Objects kept;
    out.apply({&hero, &villain}, kept, false);
    EXPECT_EQ(Objects{&hero}, kept);
}

TEST_F(SelectionVariableTest, AClickOnASurfaceSelectsItsBodyPart)
{
    MetaBodySelection variable;
    SelectionFilter in;
    SelectionFilter out;
    int drawMode = 0;
    int secondary = 0;
    variable.getSelectionSettings(in, out, drawMode, secondary);
    Objects picked;
    // A surface is not in this kind's mask, so the filter climbs from it to the arm that owns it.
    in.apply({armSurface}, picked, false);
    EXPECT_EQ(Objects{&arm}, picked);
    // A surface selection keeps the surface itself.
    CollisionSelection surfaces;
    // The same filter objects are filled again, so nothing of the body part settings may remain in
    // them.
    surfaces.getSelectionSettings(in, out, drawMode, secondary);
    // The arm is handed in as well but is not a surface, so it is dropped. The list still holds
    // the arm from the call above, and the expected single entry shows that apply replaces the
    // contents and does not add to them.
    in.apply({armSurface, &arm}, picked, false);
    EXPECT_EQ(Objects{armSurface}, picked);
}

TEST_F(SelectionVariableTest, OnlyNamesThatResolveStay)
{
    struct Case {
        const char* name;
        Names names;
        Names kept;
        // True when at least one name is left after the check, so an empty list answers false just
        // as a list of unknown names does.
        bool answer;
    };
    const Case cases[] = {
        {"all fail", {"Gone", "Lost"}, {}, false},
        {"some resolve, in order", {"Gone", "Leg", "Lost", "Arm"}, {"Leg", "Arm"}, true},
        {"all resolve", {"Arm"}, {"Arm"}, true},
        {"empty", {}, {}, false},
    };
    NamedObjects scope;
    scope.objects = {{"Arm", &arm}, {"Leg", &leg}};
    // The resolver is never passed to the variable. It takes effect by being alive, so it must be
    // created before hasValidSymbols is called and last until after it.
    SymbolResolver resolver(&scope);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MetaBodySelection variable;
        for (const std::string& name : c.names)
            variable.push(ValuePtr(name.c_str()));
        // This call does more than answer: it removes the names that fail. It must therefore run
        // before the list is compared. {"Gone", "Leg", "Lost", "Arm"} becomes {"Leg", "Arm"} and
        // the answer is true.
        EXPECT_EQ(c.answer, variable.hasValidSymbols());
        EXPECT_EQ(c.kept, elementTexts(variable));
        // The typed view shows the refreshed names.
        Names viewed;
        struct Collect : PropertyIterator::CallBack {
            explicit Collect(Names& names) : names(names) {}
            bool operator()(const PropertyIterator& element) override
            {
                // Position 0 of the element holds the name itself.
                names.push_back(valuetest::text(element.getValue(0)));
                // Returning true lets forEach go on to the next element; the row with two names
                // needs both visits.
                return true;
            }
            Names& names;
        } collect(viewed);
        // Asking for the variable's own type gives a sequence, even when no names are left in it.
        PropertyIterator view = variable.getAsType(variable.getTypeId());
        EXPECT_TRUE(view.isSequence());
        view.forEach(collect);
        EXPECT_EQ(c.kept, viewed);
        // Another type gives a null iterator, which is different from the empty sequence above.
        EXPECT_TRUE(variable.getAsType(SelectionVariable::kCharacterSelectionTypeId).isNull());
    }
}

TEST_F(SelectionVariableTest, AMemberOfEveryNamedObjectIsFetchedIntoAnArray)
{
    CharacterSelection first;
    // The counts 4 and 7 differ, so each result can be traced to the object it was read from.
    first.setNumRequiredObjects(4);
    MetaBodySelection second;
    second.setNumRequiredObjects(7);
    NamedObjects scope;
    scope.objects = {{"First", &first}, {"Second", &second}};
    SymbolResolver resolver(&scope);

    MetaBodySelection variable;
    // The unknown name stands in the middle, so a result list that skipped it would show the wrong
    // value at index 1.
    for (const char* name : {"Second", "Gone", "First"})
        variable.push(ValuePtr(name));
    struct Case {
        const char* name;
        std::function<ValuePtr()> argument;
    };
    // The results are read through this plain pointer after each call, so the handle made from it
    // below has to stay alive for the whole test.
    auto* results = new ValuePtrArrayObject;
    // This entry shows whether the target was touched: a refused call must leave it, and a
    // successful one must replace it.
    results->push(ValuePtr("kept"));
    const ValuePtr array = ExprParser::ObjectContainer::makeHandle(ExprParser::ObjectType::instance(), results);
    const Case refused[] = {
        {"a number", [] { return ValuePtr(2.0f); }},
        {"a text", [] { return ValuePtr("First"); }},
        {"the null value", [] { return ValuePtr(); }},
        {"an object that is not an array",
         [] { return ExprParser::ObjectContainer::makeHandle(ExprParser::ObjectType::instance(), new NamedObjects); }},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        // The argument is checked before any work is done. After a refusal both the target array
        // and the variable's own names, including the unknown "Gone", are as they were.
        EXPECT_FALSE(variable.getMethodForEachChild("numRequiredObjects", c.argument()));
        EXPECT_EQ(Names{"kept"}, elementTexts(*results));
        EXPECT_EQ((Names{"Second", "Gone", "First"}), elementTexts(variable));
    }
    EXPECT_TRUE(variable.getMethodForEachChild("numRequiredObjects", array));
    // There is one result for each name, in the order of the names: 7 from Second, null for Gone,
    // 4 from First. An unknown name keeps its place here, so an index means the same in both
    // lists.
    EXPECT_EQ((Names{"7", "<null>", "4"}), elementTexts(*results));
}

TEST_F(SelectionVariableTest, SetElementOutOfRangeIsABoundsViolation)
{
    CharacterSelection variable;
    variable.setTargetName("Hero");
    // With one element only index 0 is valid. Index 1 is just past the end, which shows that
    // setElement does not extend the list.
    for (int index : {-1, 1, 5}) {
        try {
            variable.setElement(index, ValuePtr("Villain"));
            // Reached only when setElement did not throw.
            ADD_FAILURE() << index;
        } catch (const QXException& e) {
            EXPECT_STREQ("Array bounds violation", e.what()) << index;
        }
    }
    EXPECT_EQ(Names{"Hero"}, elementTexts(variable));
}

TEST_F(SelectionVariableTest, TheStoredFormKeepsCountAndNamesByteForByte)
{
    // The text has no name attribute. Each case inserts its own, and the unchanged text is what
    // saving must give back, including the line break in front of the element.
    const std::string stored = "\n<Variable numRequiredObjects=\"2\">\n"
                               "\t<ValuePtr kg=\"3\" ja=\"Arm\"/>\n"
                               "\t<ValuePtr kg=\"3\" ja=\"Leg\"/>\n"
                               "</Variable>";
    struct Case {
        const char* name;
        const char* nameAttribute;
        bool withTable;
        std::string expectedName;
    };
    const Case cases[] = {
        {"plain name", " fk=\"Targets\"", false, "Targets"},
        {"numbered name under a table", " sv=\"1\"", true, "Targets"},
        {"a plain name under a table", " fk=\"Plain\"", true, "Plain"},
        {"numbered name without a table keeps the name", " sv=\"1\"", false, "Before"},
        {"no name keeps the name", "", false, "Before"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The table is not passed to load. It works by being alive, so it must exist before
        // loading starts and be kept until it ends.
        std::unique_ptr<NameTable> table;
        if (c.withTable) {
            table = std::make_unique<NameTable>("behaviour.xml");
            // "Other" takes number 0 and "Targets" number 1, the number stored in the sv
            // attribute. A lookup that always took the first entry would give "Other" and fail.
            table->record("Other");
            table->record("Targets");
        }
        MetaBodyJointSelection variable;
        // The old name and the old entry behave differently on loading: the name stays when none
        // can be read, while "Stale" must always give way to the stored names.
        variable.setName("Before");
        variable.setTargetName("Stale");
        std::string text = stored;
        // Replacing zero characters inserts the attribute in front of the count. The attribute
        // brings its own leading space, which gives <Variable fk="Targets"
        // numRequiredObjects="2">, and an empty one leaves the text unchanged.
        text.replace(text.find(" numRequired"), 0, c.nameAttribute);
        load(variable, text);
        EXPECT_EQ(c.expectedName, variable.getName());
        EXPECT_EQ(2, variable.getNumRequiredObjects());
        EXPECT_EQ((Names{"Arm", "Leg"}), variable.getDependentNames());
        // The holder writes the name; the variable writes the rest.
        EXPECT_EQ(stored, render(variable));
    }
    CharacterSelection empty;
    // Without names the element closes itself, and the count is written even though it is still
    // the default.
    EXPECT_EQ("\n<Variable numRequiredObjects=\"1\"/>", render(empty));
}

TEST_F(SelectionVariableTest, CreatorsMakeOrCopyTheirOwnKindOnly)
{
    ClassFactory<SymbolSource>& factory = ClassFactory<SymbolSource>::getInstance();
    struct Case {
        const char* key;
        Make make;
    };
    const Case cases[] = {
        {"MetaBodySelection", maker<MetaBodySelection>()},
        {"MetaBodyAndCollisionSelection", maker<MetaBodyAndCollisionSelection>()},
        {"CollisionSelection", maker<CollisionSelection>()},
        {"FluidObjectSelection", maker<FluidObjectSelection>()},
        {"CharacterSelection", maker<CharacterSelection>()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        std::unique_ptr<SelectionVariable> source = c.make();
        // A null source asks for a new object; a source object, as further down, asks for a copy
        // of it.
        std::unique_ptr<SymbolSource> fresh = factory.create(c.key, nullptr, true);
        auto* made = dynamic_cast<SelectionVariable*>(fresh.get());
        ASSERT_NE(nullptr, made);
        // Applied to a reference to a polymorphic object, typeid gives the real class, so this
        // compares the actual kinds and not the shared base.
        const SymbolSource& sourceObject = *source;
        EXPECT_EQ(typeid(sourceObject), typeid(*made));
        EXPECT_EQ(0, made->getSize());

        source->setName("Targets");
        // These values are set after the fresh object was made and differ from the defaults, so
        // finding them in the copy shows that they came from the source.
        source->setNumRequiredObjects(5);
        source->setTargetName("Arm");
        std::unique_ptr<SymbolSource> copy = factory.create(c.key, source.get(), true);
        auto* copied = dynamic_cast<SelectionVariable*>(copy.get());
        ASSERT_NE(nullptr, copied);
        EXPECT_EQ("Targets", copied->getName());
        EXPECT_EQ(5, copied->getNumRequiredObjects());
        EXPECT_EQ(Names{"Arm"}, elementTexts(*copied));

        // Scripts find the members through "SelectionVariable" and
        // "ValuePtrArrayObject"; the property registry knows the kind too.
        for (const char* member : {"name", "numRequiredObjects", "hasValidSymbols", "getMethodForEachChild", "size",
                                   "push"})
            EXPECT_NE(nullptr, ReflectionRegistry::getInstance().findBindingInHierarchy(made, member)) << member;
        const std::string* base = ReflectionRegistry::getSecondaryInstance().findBaseClass(c.key);
        ASSERT_NE(nullptr, base);
        EXPECT_EQ(SelectionVariable::kScriptClassName, *base);

        // Picks a kind that is sure to differ from the row's own: body parts for the character
        // row, characters for the rest. Sharing the base class must not be enough to be cloned.
        const std::unique_ptr<SelectionVariable> other =
            std::string(c.key) == "CharacterSelection" ? maker<MetaBodySelection>()() : maker<CharacterSelection>()();
        try {
            factory.create(c.key, other.get(), true);
            ADD_FAILURE() << "no error";
        } catch (const QXException& e) {
            EXPECT_STREQ("Incorrect source type for cloning SymbolSource", e.what());
        }
    }
    // The joint selection lives only inside behaviours.
    EXPECT_EQ(nullptr, factory.findCreator("MetaBodyJointSelection"));
}

TEST_F(SelectionVariableTest, ScriptsReadAndWriteTheNameAndCount)
{
    CharacterSelection variable;
    variable.setName("Target");
    ValuePtr name = variable.getSymbol("name");
    EXPECT_EQ("Target", valuetest::text(name));
    ValuePtr count = variable.getSymbol("numRequiredObjects");
    // The value from getSymbol is tied to the variable, so assigning through its type changes the
    // variable itself. The count goes from 1 to 3.
    count.getType()->assign(count, valuetest::intValue(3));
    EXPECT_EQ(3, variable.getNumRequiredObjects());
    name.getType()->assign(name, ValuePtr("Renamed"));
    EXPECT_EQ("Renamed", variable.getName());
    variable.setTargetName("Gone");
    // The scope is empty, so "Gone" cannot resolve.
    NamedObjects scope;
    SymbolResolver resolver(&scope);
    ValuePtr valid = variable.getSymbol("hasValidSymbols");
    EXPECT_FALSE(valuetest::boolean(valid));
    // Reading the member as a script does also removes the failed names, just like the direct
    // call.
    EXPECT_EQ(0, variable.getSize());
}

} // namespace
