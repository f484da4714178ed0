#include "app/views/panels/properties/AutoCompleteSupplier.h"
#include "base/expr/properties/BaseRegistration.h"
#include "base/expr/values/SymbolResolver.h"
#include "base/expr/values/SymbolSource.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>


namespace {

using ExpressionCompletionSupplier = Properties::AutoCompleteSupplier;

// What the resolver's owner offers: two children and one member.
class CompletionScope : public SymbolSource {
public:
    void getChildNames(std::vector<std::string>& names) override { names = {"arm", "leg"}; }
    void getSymbolNames(std::vector<std::string>& names) override { names = {"angle"}; }
};

std::string completionListText(const std::vector<ExpressionCompletionSupplier::Completion>& completions)
{
    std::string text;
    for (const ExpressionCompletionSupplier::Completion& completion : completions)
        text += (text.empty() ? "" : " ") + completion.text + ":" + std::to_string(completion.kind);
    return text;
}

// Ends the process: 0 when the text is what was expected, else 1 after
// saying what came instead.
[[noreturn]] void exitComparing(const std::string& expected, const std::string& actual)
{
    if (expected == actual)
        std::exit(0);
    std::cerr << "expected \"" << expected << "\", got \"" << actual << "\"" << std::endl;
    std::exit(1);
}

// The resolver stack and the registrations belong to the whole process, and
// earlier tests of this program may have left a resolver for good: each case
// runs in a process of its own.
class AutoCompleteSupplierDeathTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

void offerWithoutAResolver()
{
    ExpressionCompletionSupplier& supplier = ExpressionCompletionSupplier::instance();
    std::vector<ExpressionCompletionSupplier::Completion> completions{{"kept", 3}};
    supplier.getCompletions("a", completions, nullptr, "a");
    exitComparing("|| kept:3",
                  supplier.getSeparatorChars() + "|" + supplier.getSecondChars() + "| " + completionListText(completions));
}

void offerFromTheResolver()
{
    registerBaseClasses();
    CompletionScope scope;
    SymbolResolver resolver(&scope);
    ExpressionCompletionSupplier& supplier = ExpressionCompletionSupplier::instance();
    std::vector<ExpressionCompletionSupplier::Completion> completions{{"stale", 3}};
    supplier.getCompletions("a", completions, nullptr, "Real alpha = 1; a");
    // Members of a class (declared variables, the object's own values) are
    // told apart from names of objects.
    exitComparing("alpha:1 angle:1 arm:0", completionListText(completions));
}

TEST_F(AutoCompleteSupplierDeathTest, WithoutAResolverNothingIsOfferedAndNothingSeparates)
{
    EXPECT_EXIT(offerWithoutAResolver(), ::testing::ExitedWithCode(0), "");
}

TEST_F(AutoCompleteSupplierDeathTest, TheResolverCompletesFromTheTextsDeclarationsAndItsOwner)
{
    EXPECT_EXIT(offerFromTheResolver(), ::testing::ExitedWithCode(0), "");
}

TEST(AutoCompleteSupplierTest, SettingsForTheEditAndOneInstance)
{
    ExpressionCompletionSupplier& supplier = ExpressionCompletionSupplier::instance();
    EXPECT_EQ(&supplier, &ExpressionCompletionSupplier::instance());
    EXPECT_EQ(1000, supplier.getDelay());
    EXPECT_EQ(20, supplier.getSecondSetting());
    EXPECT_EQ("", supplier.getNonInsertedChars());

    SymbolResolver resolver(nullptr);
    EXPECT_EQ(".", supplier.getSeparatorChars());
    EXPECT_EQ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_$", supplier.getSecondChars());
}

} // namespace
