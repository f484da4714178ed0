/*
 * Checks how an interpreter is made, saved to and loaded from XML, cloned, retyped and read
 * through its properties. The cases build interpreters directly, with testKind or from XML text,
 * and look at them alone or after handing them to an Individual, which gives them an owner and an
 * index. The owner decides much of the behaviour: setType replaces an owned interpreter inside its
 * individual but just renames a free one, and getBestChromosomes needs the index. The best
 * individual is shared by the whole process, so the case that sets it also clears it.
 */
#include "base/core/util/CharBuffer.h"
#include "base/core/commands/CommandHistory.h"
#include "base/core/commands/CommandHistoryChangedListener.h"
#include "base/core/errors/UnregisteredTypeException.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"
#include "base/expr/values/PropertyIterator.h"
#include "base/expr/values/ValuePtrType.h"
#include "behaviours/EvolvedIndividual.h"
#include "behaviours/Individual.h"
#include "behaviours/Interpreter.h"
#include "behaviours/tests/BehaviourTestSupport.h"
#include "behaviours/tests/InterpreterTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using behaviourtest::OtherTestInterpreter;
using behaviourtest::interpreterFromText;
using behaviourtest::interpreterText;
using behaviourtest::TestInterpreter;
using behaviourtest::testKind;

class InterpreterTest : public ::testing::Test {
protected:
    // Runs before each case, so a case can find the registered kinds by name even when it is run
    // alone.
    void SetUp() override { behaviourtest::registerOnce(); }
};

// The property sources that a walk meets, in order.
std::vector<PropertySource*> walk(const PropertyIterator& container)
{
    struct Collect : PropertyIterator::CallBack {
        std::vector<PropertySource*> met;
        bool operator()(const PropertyIterator& element) override
        {
            // These are the addresses of the walked objects themselves, so the result is good for
            // as long as the walked interpreter lives and its list stays unchanged.
            met.push_back(element.getPropertySource());
            // True asks for the next element; the sequence case relies on this to meet both of its
            // chromosomes.
            return true;
        }
    } collect;
    container.forEach(collect);
    return collect.met;
}

class CountingListener : public CommandHistoryChangedListener {
public:
    int calls = 0;
    void historyChanged() override { ++calls; }
};

TEST_F(InterpreterTest, ANewInterpreterHasNoKindNoChromosomesNoOwner)
{
    Interpreter interpreter;
    EXPECT_EQ("", interpreter.getType());
    EXPECT_TRUE(interpreter.getChromosomes().empty());
    EXPECT_EQ(nullptr, interpreter.getOwner());
    EXPECT_EQ(0, interpreter.getIndex());
    // There is no chromosome 3 in an empty interpreter; the name is still given and no error is
    // raised.
    EXPECT_EQ("Element", interpreter.getElementName(3));
    EXPECT_EQ(nullptr, interpreter.getBestChromosomes());
}

TEST_F(InterpreterTest, WithoutChromosomesOnlyTheTypeIsSavedAndTheListLoadsEmpty)
{
    auto interpreter = testKind("unnamed");
    const std::string text = interpreterText(*interpreter);
    // Neither the name "unnamed" nor an empty Chromosomes element appears in the text, so the name
    // is not kept when there are no chromosomes.
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Interpreter type=\"TestInterpreter\"/>", text);
    auto again = interpreterFromText(text);
    EXPECT_EQ("TestInterpreter", again->getType());
    // The type text could be right on a plain Interpreter too, so the class of the loaded object
    // is checked as well.
    EXPECT_NE(nullptr, dynamic_cast<TestInterpreter*>(again.get()));
    EXPECT_TRUE(again->getChromosomes().empty());
}

TEST_F(InterpreterTest, LoadingReadsOnlyChromosomeChildrenOfChromosomesInOrder)
{
    // Two decoys surround the real entries: a Chromosome of size 9 directly under Interpreter and
    // an Other inside Chromosomes. Neither may be counted, which leaves "a" with size 1 and "b"
    // with size 2.
    auto interpreter = interpreterFromText("<Interpreter type=\"TestInterpreter\"><Chromosome chromosomeSize=\"9\"/>"
                              "<Chromosomes><Chromosome name=\"a\" chromosomeSize=\"1\"/><Other/>"
                              "<Chromosome name=\"b\" chromosomeSize=\"2\"/></Chromosomes></Interpreter>");
    ASSERT_EQ(2u, interpreter->getChromosomes().size());
    EXPECT_EQ("a", interpreter->getChromosomes()[0].getDescriptor().getNameText());
    EXPECT_EQ(2u, interpreter->getChromosomes()[1].getGenes().size());
}

TEST_F(InterpreterTest, ARefusedChromosomeLeavesTheOldList)
{
    auto interpreter = testKind("kept", 2);
    AdvXMLParser::Document document("Interpreter");
    AdvXMLParser::Element& chromosomes = document.getRootElement().addElement("Chromosomes");
    chromosomes.addElement("Chromosome").addAttribute("chromosomeSize").setValue("1");
    // The first entry is good and the second is refused, so the load fails halfway. The two old
    // chromosomes must survive, not a list of the one entry already read.
    chromosomes.addElement("Chromosome").addAttribute("chromosomeSize").setValue("-1");
    EXPECT_THROW(interpreter->loadFromXML(document.getRootElement()), QXException);
    EXPECT_EQ(2u, interpreter->getChromosomes().size());
}

TEST_F(InterpreterTest, AnUnregisteredKindIsRefusedByName)
{
    // Caught by hand because the message is compared too, and it has to name the kind that was
    // asked for.
    try {
        interpreterFromText("<Interpreter type=\"NoSuchKind\"/>");
        FAIL() << "loaded an unregistered kind";
    } catch (const UnregisteredTypeException& e) {
        EXPECT_STREQ("Unregistered instance: NoSuchKind of class Interpreter", e.what());
    }
    Interpreter free;
    // A free interpreter of no kind has an empty type name, and cloning fails because that name is
    // not registered.
    EXPECT_THROW(free.clone(), UnregisteredTypeException);
}

TEST_F(InterpreterTest, CloneCopiesKindChromosomesOwnerAndIndex)
{
    Individual individual;
    individual.addInterpreter(testKind("a"));
    individual.addInterpreter(testKind("b", 2));
    std::unique_ptr<Interpreter> copy = individual.getInterpreter(1).clone();
    ASSERT_NE(nullptr, dynamic_cast<TestInterpreter*>(copy.get()));
    EXPECT_EQ("b", copy->getName());
    EXPECT_EQ("TestInterpreter", copy->getType());
    ASSERT_EQ(2u, copy->getChromosomes().size());
    EXPECT_EQ("b1", copy->getChromosomes()[1].getDescriptor().getNameText());
    EXPECT_EQ(2u, copy->getChromosomes()[1].getGenes().size());
    // The copy belongs to the caller, yet it reports the owner and index of its source; having an
    // owner therefore does not prove that the individual holds the object.
    EXPECT_EQ(&individual, copy->getOwner());
    EXPECT_EQ(1, copy->getIndex());
}

TEST_F(InterpreterTest, InitializeChromosomesSizesEveryChromosomeByItsDescriptor)
{
    auto interpreter = testKind("x");
    for (int size : {3, 1}) {
        Chromosome chromosome;
        // Setting the size changes the descriptor; the gene lists are checked after
        // initializeChromosomes has run, giving 3 and 1 genes for sizes 3 and 1.
        chromosome.getDescriptor().setChromosomeSize(size);
        interpreter->getChromosomes().push_back(chromosome);
    }
    interpreter->initializeChromosomes(Chromosome::kKeepGenesMode);
    EXPECT_EQ(3u, interpreter->getChromosomes()[0].getGenes().size());
    EXPECT_EQ(1u, interpreter->getChromosomes()[1].getGenes().size());
}

TEST_F(InterpreterTest, SetTypeReplacesTheInterpreterInPlaceKeepingOwnerAndIndex)
{
    CommandHistory history;
    CountingListener listener;
    history.addListener(&listener);
    Individual individual;
    individual.addInterpreter(testKind("first", 1));
    individual.addInterpreter(testKind("second", 2));
    individual.addInterpreter(testKind("third"));
    // The middle one of three is replaced, so that a shift of either neighbour would show in the
    // names checked below.
    Interpreter* old = &individual.getInterpreter(1);

    old->setType("OtherTestInterpreter");

    ASSERT_EQ(3u, individual.getNumInterpreters());
    Interpreter& fresh = individual.getInterpreter(1);
    EXPECT_NE(old, &fresh);
    EXPECT_NE(nullptr, dynamic_cast<OtherTestInterpreter*>(&fresh));
    EXPECT_EQ("OtherTestInterpreter", fresh.getType());
    EXPECT_TRUE(fresh.getChromosomes().empty()); // the new kind's defaults
    EXPECT_EQ(&individual, fresh.getOwner());
    EXPECT_EQ(1, fresh.getIndex());
    EXPECT_EQ("first", individual.getInterpreter(0).getName());
    EXPECT_EQ("third", individual.getInterpreter(2).getName());
    EXPECT_EQ(1, listener.calls);
    EXPECT_EQ(0, history.getNumUndo()); // not itself an undoable step
    // The listener is declared after the history and so is destroyed before it; it has to be taken
    // off while both exist.
    history.removeListener(&listener);
}

TEST_F(InterpreterTest, TheReplacedInterpreterStaysValidForHandlesAndChangesNothingMore)
{
    // The grid's recorded change still refers to the replaced object; its
    // undo writes "type" through the old handle.
    Individual individual;
    individual.addInterpreter(testKind("only", 1));
    Interpreter* old = &individual.getInterpreter(0);
    ExprParser::ValuePtr type = Properties::getPropertyValue(PropertyIterator(old), PropertyTokens::kUndefined, "type");
    ASSERT_NE(nullptr, type.getType());
    // Writing the "type" property does the same as setType: the individual now holds a new object,
    // while the handle still refers to the old one.
    type.getType()->assign(type, ExprParser::ValuePtr("OtherTestInterpreter"));
    Interpreter* fresh = &individual.getInterpreter(0);
    ASSERT_NE(old, fresh);

    type.getType()->assign(type, ExprParser::ValuePtr("TestInterpreter"));
    EXPECT_EQ("TestInterpreter", old->getType());
    // Without an owner the old object has nothing to replace, so the second write changed its own
    // type name and left the individual alone.
    EXPECT_EQ(nullptr, old->getOwner());
    EXPECT_EQ(fresh, &individual.getInterpreter(0));
    EXPECT_EQ("OtherTestInterpreter", fresh->getType());
}

TEST_F(InterpreterTest, SetTypeToAnUnregisteredKindStoresTheNameThenThrows)
{
    Individual individual;
    individual.addInterpreter(testKind("a", 1));
    Interpreter* interpreter = &individual.getInterpreter(0);
    // The name is stored before the new object is made, so the failure leaves the same object in
    // place with its chromosome but with the new name.
    EXPECT_THROW(interpreter->setType("NoSuchKind"), UnregisteredTypeException);
    EXPECT_EQ(interpreter, &individual.getInterpreter(0));
    EXPECT_EQ("NoSuchKind", interpreter->getType());
    EXPECT_EQ(1u, interpreter->getChromosomes().size());

    Interpreter free;
    // A free interpreter has no place to be replaced in, so a name that is not registered is
    // stored without an error.
    free.setType("AnyName");
    EXPECT_EQ("AnyName", free.getType());
}

TEST_F(InterpreterTest, PrintReadsZeroAndWritingPrintsThePrintoutOnce)
{
    Individual individual;
    individual.addInterpreter(testKind("legs", 2));
    Interpreter& interpreter = individual.getInterpreter(0);
    ExprParser::ValuePtr print = interpreter.getSymbol("print");
    ASSERT_NE(nullptr, print.getType());
    EXPECT_EQ(0.0f, behaviourtest::readReal(print));

    testing::internal::CaptureStdout();
    print.getType()->assign(print, ExprParser::ValuePtr(1));
    // One line with the kind, the name and the 2 given to testKind, then an empty line. The
    // capture starts after the read above, so it covers just the write.
    EXPECT_EQ("TestInterpreter legs :2\n\n", testing::internal::GetCapturedStdout());
    // The written 1 is not kept: the symbol acts as a trigger and reads zero again.
    EXPECT_EQ(0.0f, behaviourtest::readReal(interpreter.getSymbol("print")));
}

TEST_F(InterpreterTest, ChromosomesAreWalkedAsASequence)
{
    auto interpreter = testKind("walk", 2);
    const std::vector<PropertySource*> walked = walk(interpreter->getChildIteratorByName("Chromosomes"));
    // Compares addresses, so the walk must hand out the interpreter's own chromosomes in list
    // order, not copies.
    EXPECT_EQ((std::vector<PropertySource*>{&interpreter->getChromosomes()[0], &interpreter->getChromosomes()[1]}),
              walked);
    EXPECT_TRUE(interpreter->getChildIteratorByName("Other").isNull());
}

TEST_F(InterpreterTest, BestChromosomesComeFromTheSameIndexOfTheBestIndividual)
{
    // The best has two interpreters and the other individual three, so index 1 has a counterpart
    // and index 2 has none.
    EvolvedIndividual best;
    best.addInterpreter(testKind("b0", 1));
    best.addInterpreter(testKind("b1", 2));
    Individual mine;
    mine.addInterpreter(testKind("m0"));
    mine.addInterpreter(testKind("m1"));
    mine.addInterpreter(testKind("m2"));
    Interpreter free;

    EvolvedIndividual::setBest(nullptr);
    EXPECT_EQ(nullptr, mine.getInterpreter(1).getBestChromosomes());
    EvolvedIndividual::setBest(&best);
    EXPECT_EQ(&best.getInterpreter(1).getChromosomes(), mine.getInterpreter(1).getBestChromosomes());
    EXPECT_EQ(nullptr, free.getBestChromosomes());
    EXPECT_EQ(nullptr, mine.getInterpreter(2).getBestChromosomes()); // the best has no third
    // The best is a local object, so the shared pointer is cleared before that object goes and
    // before another case can see it.
    EvolvedIndividual::setBest(nullptr);
}

} // namespace
