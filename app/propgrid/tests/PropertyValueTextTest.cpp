/*
 * Checks how a property value turns text into its variable and back, for each kind of variable,
 * and who owns that variable. A value works on storage that is either its own or a variable of the
 * caller, and setText and getText go through whichever is bound at the time. Values are made with
 * new and counted by references, so the tests take one reference and let a smart pointer release
 * it. Options add a second way of reading text, by name instead of by number.
 */
#include "app/propgrid/JOZPropertyValue.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// A value made with new, released when the test is done with it.
struct ValueRelease {
    // Releases instead of deleting, because the value deletes itself when its count reaches zero.
    // The holder must have been given one reference beforehand.
    void operator()(JOZPropertyValue* value) const { value->release(); }
};
using HeldValue = std::unique_ptr<JOZPropertyValue, ValueRelease>;

// The reference is taken before the value goes into the holder, so that the holder's single
// release matches it. Empty storage with the owning flag makes the value create its own variable
// of the given kind.
HeldValue ownedValue(int kind)
{
    auto* value = new JOZPropertyValue(7, kind);
    value->addRef();
    value->setStorage(PropertyStorage(), true);
    return HeldValue(value);
}

// One conversion: an optional starting text, the text then set, and what the value shows
// afterwards.
struct TextCase {
    int kind;
    std::vector<std::string> options; // added with numbers 0, 1, ...
    std::string before;               // set first ("" sets nothing)
    std::string input;
    std::string shown;
};

TEST(PropertyValueText, EachKindReadsAndWritesItsText)
{
    // Numbers are read from the front: "12abc" gives 12, while "letters" has no number and keeps
    // the 7. Empty text sets 0. A number that does not fit is ignored, as 99999999999 is for an
    // int and 40000 for a short, but "-1" wraps to 4294967295 for an unsigned. With options, text
    // that names none of them, even empty text, changes nothing. Booleans match case exactly, so
    // "TRUE" leaves the old state. Kind 12 shows no text.
    const TextCase cases[] = {
        {JOZPropertyValue::kCStringType, {}, "", "any text", "any text"},
        {JOZPropertyValue::kStringType, {}, "old", "", ""},
        {JOZPropertyValue::kBoolType, {}, "", "", "False"},
        {JOZPropertyValue::kBoolType, {}, "", "True", "True"},
        {JOZPropertyValue::kBoolType, {}, "", "true", "False"},
        {JOZPropertyValue::kBoolType, {}, "True", "TRUE", "True"},
        {JOZPropertyValue::kBoolType, {}, "True", "False", "False"},
        {JOZPropertyValue::kIntType, {}, "7", "", "0"},
        {JOZPropertyValue::kIntType, {}, "7", "letters", "7"},
        {JOZPropertyValue::kIntType, {}, "7", "12abc", "12"},
        {JOZPropertyValue::kIntType, {}, "7", "  -3", "-3"},
        {JOZPropertyValue::kIntType, {}, "7", "+4", "4"},
        {JOZPropertyValue::kIntType, {}, "7", "99999999999", "7"},
        {JOZPropertyValue::kIntType, {"A", "B"}, "B", "", "B"},
        {JOZPropertyValue::kIntType, {"A", "B"}, "B", "A", "A"},
        {JOZPropertyValue::kIntType, {"A", "B"}, "B", "C", "B"},
        {JOZPropertyValue::kUnsignedType, {}, "", "12x", "12"},
        {JOZPropertyValue::kUnsignedType, {}, "", "-1", "4294967295"},
        {JOZPropertyValue::kUnsignedType, {}, "5", "", "0"},
        {JOZPropertyValue::kUnsignedType, {"A", "B"}, "", "B", "B"},
        {JOZPropertyValue::kDoubleType, {}, "", "0.5", "0.500000"},
        {JOZPropertyValue::kDoubleType, {}, "", " 2.25abc", "2.250000"},
        {JOZPropertyValue::kDoubleType, {}, "", "1e3", "1000.000000"},
        {JOZPropertyValue::kDoubleType, {}, "", "-0.5", "-0.500000"},
        {JOZPropertyValue::kDoubleType, {}, "1.5", "x1", "1.500000"},
        {JOZPropertyValue::kDoubleType, {}, "1.5", "", "0.000000"},
        {JOZPropertyValue::kFloatType, {}, "", "0.5", "0.500000"},
        {JOZPropertyValue::kFloatType, {}, "2", "abc", "2.000000"},
        {JOZPropertyValue::kShortType, {}, "", "-5", "-5"},
        {JOZPropertyValue::kShortType, {}, "9", "40000", "9"},
        {JOZPropertyValue::kUnsignedShortType, {}, "", "65535", "65535"},
        {JOZPropertyValue::kUnsignedShortType, {}, "3", "", "0"},
        {JOZPropertyValue::kCharType, {}, "", "xyz", "x"},
        {JOZPropertyValue::kCharType, {}, "q", "", ""},
        {12, {}, "", "text", ""},
    };
    for (const TextCase& c : cases) {
        const HeldValue value = ownedValue(c.kind);
        // The options come before any text is set, because they decide whether the text is looked
        // up as a name or read as a number.
        for (std::size_t i = 0; i < c.options.size(); ++i)
            value->addOption(c.options[i], static_cast<int>(i));
        // Empty text is itself an input that can change a value, so an empty entry has to skip the
        // call to leave the fresh variable untouched.
        if (!c.before.empty())
            value->setText(c.before);
        value->setText(c.input);
        EXPECT_EQ(c.shown, value->getText()) << "kind " << c.kind << " before '" << c.before << "' input '" << c.input
                                             << "'";
    }
}

TEST(PropertyValueText, NumbersIgnoreTheNumericLocale)
{
    // Under a comma-decimal locale when one is installed, else the C one.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // setlocale returns null and changes nothing for a locale that is not installed, so the loop
    // stops at the first one that took effect.
    for (const char* comma : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
        if (std::setlocale(LC_NUMERIC, comma))
            break;
    const HeldValue value = ownedValue(JOZPropertyValue::kDoubleType);
    value->setText("1.25");
    // Fetched while the other locale is still active, so that both reading "1.25" and writing it
    // back are covered.
    const std::string shown = value->getText();
    // The locale belongs to the whole process and would otherwise carry over into later tests.
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_EQ("1.250000", shown);
}

TEST(PropertyValueText, AnEnumerationShowsTheFirstNameOfItsNumberAndTheNamesMapWins)
{
    // Declared before the value that is bound to it, so that it is destroyed after the value.
    std::int32_t variable = 0;
    const HeldValue value(new JOZPropertyValue(3, JOZPropertyValue::kEnumType));
    value->addRef();
    value->setStorage(&variable, false);
    // The numbers differ from the positions on purpose: A is at position 0 with number 1, and B at
    // position 1 with number 0. The variable's 0 therefore shows as "B", which proves the lookup
    // goes by number.
    value->addOption("A", 1);
    value->addOption("B", 0);
    EXPECT_EQ("B", value->getText());
    // An enumeration shows no text for a number without an option, unlike the int kind, which
    // falls back to the digits.
    variable = 7;
    EXPECT_EQ("", value->getText());
    value->setText("A");
    EXPECT_EQ(1, variable);
    value->setText("missing");
    EXPECT_EQ(1, variable);

    // A second option of a known name keeps the first number.
    value->addOption("A", 5);
    // The repeated name is still added to the list, at position 2 with that position as its
    // identifier, but the names map keeps 1 for "A" and not 5.
    EXPECT_EQ(3, value->getOptionCount());
    EXPECT_EQ(1, value->getNames().at("A"));
    EXPECT_EQ(2u, value->getOption(2)->getID());
    EXPECT_EQ("A", value->getOption(2)->getText());
}

TEST(PropertyValueText, ABooleanMakesItsTwoOptionsOnFirstUse)
{
    const HeldValue value = ownedValue(JOZPropertyValue::kBoolType);
    // Nothing exists until an option is asked for. Asking for position 1 then makes both, False at
    // 0 and True at 1, and any position past those throws.
    EXPECT_EQ(0, value->getOptionCount());
    EXPECT_EQ("True", value->getOption(1)->getText());
    EXPECT_EQ(2, value->getOptionCount());
    EXPECT_EQ(0u, value->getOption(0)->getID());
    EXPECT_EQ("False", value->getOption(0)->getText());
    EXPECT_THROW(value->getOption(2), std::out_of_range);
}

TEST(PropertyValueText, ANumberThatIsNoOptionPositionShowsAsANumber)
{
    std::int32_t signedVariable = 5;
    std::uint32_t unsignedVariable = 9;
    const HeldValue signedValue(new JOZPropertyValue(1, JOZPropertyValue::kIntType));
    signedValue->addRef();
    signedValue->setStorage(&signedVariable, false);
    const HeldValue unsignedValue(new JOZPropertyValue(2, JOZPropertyValue::kUnsignedType));
    unsignedValue->addRef();
    unsignedValue->setStorage(&unsignedVariable, false);
    // Both values get the same two options, whose numbers equal their positions, so 0 and 1 show
    // as names.
    for (JOZPropertyValue* value : {signedValue.get(), unsignedValue.get()}) {
        value->addOption("A", 0);
        value->addOption("B", 1);
    }
    EXPECT_EQ("5", signedValue->getText());
    EXPECT_EQ("9", unsignedValue->getText());
    // A negative number is no position either, so it has to come out as digits and not be used as
    // an index.
    signedVariable = -1;
    EXPECT_EQ("-1", signedValue->getText());
    signedVariable = 1;
    EXPECT_EQ("B", signedValue->getText());
}

TEST(PropertyValueStorage, ReboundToTheOwnersVariableItReadsAndWritesItInPlace)
{
    const HeldValue value = ownedValue(JOZPropertyValue::kIntType);
    EXPECT_TRUE(value->ownsStorage());
    value->setText("42");
    std::int32_t owners = 3;
    // Binding replaces the value's own variable and does not copy its content over: the owner's 3
    // is shown, not the 42 set before.
    value->setStorage(&owners, false);
    EXPECT_FALSE(value->ownsStorage());
    EXPECT_EQ("3", value->getText());
    value->setText("17");
    EXPECT_EQ(17, owners);
    owners = -8;
    EXPECT_EQ("-8", value->getText());
    // Owned again: a fresh variable, the owner's left as it is.
    value->setStorage(&owners, true);
    EXPECT_EQ("0", value->getText());
    value->setText("1");
    EXPECT_EQ(-8, owners);
}

TEST(PropertyValueStorage, AVariableOfAnotherTypeIsRefusedAndNoneReadsAsNoText)
{
    double wrong = 0.0;
    const HeldValue value(new JOZPropertyValue(1, JOZPropertyValue::kIntType));
    value->addRef();
    // A double cannot back an int value. The refusal leaves the value without storage, so reading
    // gives empty text and the later setText has nothing to write to.
    EXPECT_THROW(value->setStorage(&wrong, false), std::invalid_argument);
    EXPECT_EQ("", value->getText());
    value->setText("5");
    EXPECT_EQ("", value->getText());
}

// Tells when it is deleted.
class CountedValue : public JOZPropertyValue {
public:
    CountedValue(bool& deleted) : JOZPropertyValue(1, kStringType), m_deleted(deleted) {}
    ~CountedValue() override { m_deleted = true; }

private:
    // A reference to the test's variable, readable after the object has been destroyed.
    bool& m_deleted;
};

TEST(PropertyValueStorage, ReleaseDeletesTheValueWhenTheLastReferenceGoes)
{
    bool deleted = false;
    // Kept as a plain pointer, because the test makes each release itself and a holder would
    // release once too often.
    auto* value = new CountedValue(deleted);
    value->addRef();
    value->addRef();
    EXPECT_EQ(2, value->refCount());
    value->release();
    EXPECT_FALSE(deleted);
    // Brings the count from 1 to 0, which deletes the object, so just the flag may be read after
    // it.
    value->release();
    EXPECT_TRUE(deleted);
}

} // namespace
