/*
 * Tests InitialVariableValues, which pairs a list of named entries with the genes of its first
 * chromosome: entry i shows and changes gene i. Adding or removing an entry by command must move
 * its gene along, and undo must restore both. Starting a simulation resolves each name through the
 * current SymbolResolver and assigns the gene's value to it. The other tests cover printing, the
 * view on the best individual's genes, and saving and loading.
 */
#include "base/core/util/CharBuffer.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/SymbolResolver.h"
#include "base/expr/values/SymbolSource.h"
#include "behaviours/EvolvedIndividual.h"
#include "behaviours/Individual.h"
#include "behaviours/InitialVariableValues.h"
#include "behaviours/tests/BehaviourTestSupport.h"
#include "behaviours/tests/InterpreterTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using behaviourtest::interpreterAs;
using behaviourtest::interpreterText;
using Variables = InitialVariableValues::Variables;

class InitialVariableValuesTest : public ::testing::Test {
protected:
    void SetUp() override { behaviourtest::registerOnce(); }
};

// The entries go in first, then initializeChromosomes matches the gene count to them, and only
// then can genes be written by index.
std::unique_ptr<InitialVariableValues> withEntries(const std::vector<std::pair<std::string, double>>& entries)
{
    auto values = std::make_unique<InitialVariableValues>();
    // The object is made directly and not by the loader, so its type is set by hand; the round
    // trip test needs it in the saved text to get the same class back.
    values->setType("InitialVariableValues");
    for (const auto& [name, gene] : entries)
        values->getVariables().add(std::make_unique<QXData::VariableValue>(nullptr, 0, name));
    values->initializeChromosomes(Chromosome::kKeepGenesMode);
    std::size_t index = 0;
    for (const auto& entry : entries)
        values->getChromosomes().front().getGenes().at(index++).value = entry.second;
    return values;
}

// Each entry's name with the value it shows.
std::vector<std::pair<std::string, float>> shown(InitialVariableValues& values)
{
    std::vector<std::pair<std::string, float>> result;
    for (const auto& entry : values.getVariables())
        result.emplace_back(entry->getNameText(), entry->getInitialValue());
    return result;
}

using Shown = std::vector<std::pair<std::string, float>>;

// Removing "a" must drop gene 0 and not the last one: genes 1, 2, 3 become 2, 3, so "b" and "c"
// keep their values. The command owns the removed entry meanwhile, which keeps the pointer a
// usable.
TEST_F(InitialVariableValuesTest, RemovingAnEntryTakesItsGeneAlongAndUndoBringsItBack)
{
    auto values = withEntries({{"a", 1.0}, {"b", 2.0}, {"c", 3.0}});
    QXData::VariableValue* a = values->getVariables().at(0);
    Variables::RemoveElementCommand remove(values->getVariables(), nullptr, a, values.get());
    EXPECT_EQ("Remove VariableValue", remove.getDescription());

    remove.execute();
    EXPECT_EQ((Shown{{"b", 2.0f}, {"c", 3.0f}}), shown(*values));
    EXPECT_EQ(2, values->getChromosomes().front().getDescriptor().getChromosomeSize());
    EXPECT_EQ(0.0f, a->getInitialValue()); // out of the list, tied to nothing

    remove.undo();
    EXPECT_EQ((Shown{{"a", 1.0f}, {"b", 2.0f}, {"c", 3.0f}}), shown(*values));
    EXPECT_EQ(3u, values->getChromosomes().front().getGenes().size());

    remove.execute(); // redo
    EXPECT_EQ((Shown{{"b", 2.0f}, {"c", 3.0f}}), shown(*values));
}

TEST_F(InitialVariableValuesTest, AnAddedEntryGetsANewZeroGeneAtItsPlace)
{
    auto values = withEntries({{"a", 1.0}, {"b", 2.0}});
    auto fresh = std::make_unique<QXData::VariableValue>();
    QXData::VariableValue* added = fresh.get();
    Variables::AddElementCommand add(values->getVariables(), nullptr, std::move(fresh), 1, values.get());
    EXPECT_EQ("Add VariableValue", add.getDescription());
    // Not yet in the list, the entry has no gene to read and shows 0.
    EXPECT_EQ(0.0f, added->getInitialValue());

    add.execute();
    EXPECT_EQ((Shown{{"a", 1.0f}, {"", 0.0f}, {"b", 2.0f}}), shown(*values));
    added->setInitialValue(5.0f);
    // Setting the entry's value writes straight to gene 1, the place where it was inserted.
    EXPECT_EQ(5.0, values->getChromosomes().front().getGenes()[1]);

    add.undo();
    EXPECT_EQ((Shown{{"a", 1.0f}, {"b", 2.0f}}), shown(*values));
    add.execute();
    // Redo restores the 5 set before the undo, so the gene's value is kept with the command and
    // not reset to zero.
    EXPECT_EQ((Shown{{"a", 1.0f}, {"", 5.0f}, {"b", 2.0f}}), shown(*values));
}

// A scope of two named values for the resolver.
class Scope : public SymbolSource {
public:
    ExprParser::ValuePtr speed{0.0f};
    ExprParser::ValuePtr height{0.0f};
    ExprParser::ValuePtr getSymbol(const std::string& name) override
    {
        ExprParser::ValuePtr* target = name == "speed" ? &speed : name == "height" ? &height : nullptr;
        if (!target)
            return SymbolSource::getSymbol(name);
        ExprParser::ValuePtr proxy;
        // Handing out a proxy lets the assignment land in the member itself; with a plain copy
        // speed and height would stay at 0.
        proxy.makeProxy(*target);
        return proxy;
    }
};

TEST_F(InitialVariableValuesTest, BindingAssignsGenesToResolvedNamesAndReportsTheOthers)
{
    Scope scope;
    // Must exist before initializeForSimulation, which takes no scope and finds names through the
    // resolver in force.
    SymbolResolver resolver(&scope);
    // The unknown name stands in the middle on purpose: the value after it must still be assigned.
    auto values = withEntries({{"speed", 2.5}, {"nosuch", 1.0}, {"height", -4.0}});
    testing::internal::CaptureStdout();
    values->initializeForSimulation();
    EXPECT_EQ("Error resolving initialVariableValue nosuch\n", testing::internal::GetCapturedStdout());
    EXPECT_EQ(2.5f, scope.speed.getType()->getReal(scope.speed));
    EXPECT_EQ(-4.0f, scope.height.getType()->getReal(scope.height));
}

TEST_F(InitialVariableValuesTest, PrintsOneLinePerEntry)
{
    auto values = withEntries({{"speed", 2.5}, {"angle", -0.125}, {"big", 12345.678}});
    // Smaller than the text to come, so printing also has to make the buffer grow.
    CharBuffer buffer(8);
    values->print(buffer);
    EXPECT_EQ("speed :2.500\nangle :-0.125\nbig :12345.678\n", std::string(buffer.c_str()));
    EXPECT_EQ("angle", values->getElementName(1));
}

TEST_F(InitialVariableValuesTest, BestValueReadsTheBestIndividualsGene)
{
    Individual individual;
    individual.addInterpreter(withEntries({{"x", 0.5}, {"y", 1.5}}));
    auto& values = static_cast<InitialVariableValues&>(individual.getInterpreter(0));
    QXData::VariableValue* y = values.getVariables().at(1);

    ExprParser::ValuePtr best;
    ReflectionRegistry::getSecondaryInstance().getSymbol(best, y, "bestValue", nullptr);
    EXPECT_EQ(0.0f, best.getType()->getReal(best));
    best.getType()->assign(best, ExprParser::ValuePtr(3.0f)); // nowhere to go
    EXPECT_EQ(1.5f, y->getInitialValue());

    EvolvedIndividual champion;
    champion.addInterpreter(withEntries({{"x", 7.0}, {"y", 8.0}}));
    EvolvedIndividual::setBest(&champion);
    // The value fetched before a best was set now reads 8, so it looks the best individual up on
    // each access.
    EXPECT_EQ(8.0f, best.getType()->getReal(best));
    best.getType()->assign(best, ExprParser::ValuePtr(9.0f));
    EXPECT_EQ(9.0, champion.getInterpreter(0).getChromosomes().front().getGenes()[1]);
    EXPECT_EQ(1.5f, y->getInitialValue());
    // The best individual is a static pointer and champion is local, so it has to be cleared
    // before the test ends.
    EvolvedIndividual::setBest(nullptr);

    ExprParser::ValuePtr initial;
    ReflectionRegistry::getSecondaryInstance().getSymbol(initial, y, "initialValue", nullptr);
    EXPECT_EQ(1.5f, initial.getType()->getReal(initial));
}

TEST_F(InitialVariableValuesTest, TheElementRoundTripsExactly)
{
    // Binary attributes carry every bit of the genes; 0.1 and 1/3 would be rounded in short
    // decimal text.
    testsupport::BinaryAttributes binary(true);
    auto values = withEntries({{"speed", 0.1}, {"angle", 1.0 / 3.0}});
    const std::string text = interpreterText(*values);
    // If the left-hand text is missing, find gives npos, the largest value, and the comparison
    // fails as it should.
    EXPECT_LT(text.find("<Variables>"), text.find("<Variable name=\"speed\"/>"));
    EXPECT_LT(text.find("<Variable name=\"angle\"/>"), text.find("<Chromosomes>"));
    auto again = interpreterAs<InitialVariableValues>(text);
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(text, interpreterText(*again));
    EXPECT_EQ(1.0 / 3.0, again->getChromosomes().front().getGenes()[1]);
    // Loaded entries must belong to the new object, or they would not find their genes.
    EXPECT_EQ(again.get(), again->getVariables().at(1)->getOwner());

    // Without variables or chromosomes in the text there is still a first chromosome, of size 0,
    // so callers may use front().
    auto empty = interpreterAs<InitialVariableValues>("<Interpreter type=\"InitialVariableValues\"/>");
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(0u, empty->getVariables().size());
    EXPECT_EQ(0, empty->getChromosomes().front().getDescriptor().getChromosomeSize());
    CharBuffer buffer(8);
    empty->print(buffer);
    EXPECT_EQ("", std::string(buffer.c_str()));
}

} // namespace
