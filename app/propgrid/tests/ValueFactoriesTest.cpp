/*
 * Checks which factory answers for which type code and how the values made treat their storage.
 * createValueFrom is given the whole list from makeValueFactories and hands back a value or null,
 * and kindOf turns that into an enum that the tables can compare. The second test covers
 * ownership: an empty storage gives a value a variable of its own, and a pointer makes it edit the
 * caller's. Values come back without a counted reference, so each is disposed of by addRef
 * followed by release.
 */
#include "app/propgrid/JOZDateTimePropertiesFactory.h"
#include "app/propgrid/JOZDateTimePropertyValue.h"
#include "app/propgrid/JOZFontPropertiesFactory.h"
#include "app/propgrid/JOZFontPropertyValue.h"
#include "app/propgrid/JOZHotKeyPropertiesFactory.h"
#include "app/propgrid/JOZHotKeyPropertyValue.h"
#include "app/propgrid/JOZRGBPropertiesFactory.h"
#include "app/propgrid/JOZRGBPropertyValue.h"
#include "app/propgrid/ValueFactories.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <typeinfo>

namespace {

enum class Made { Nothing, Basic, Colour, Font, DateTime, HotKey };

// Null counts as Nothing. Basic is what remains when no cast succeeds, so a value class not listed
// here would also be reported as Basic.
Made kindOf(const JOZPropertyValue* value)
{
    if (!value)
        return Made::Nothing;
    if (dynamic_cast<const JOZRGBPropertyValue*>(value))
        return Made::Colour;
    if (dynamic_cast<const JOZFontPropertyValue*>(value))
        return Made::Font;
    if (dynamic_cast<const JOZDateTimePropertyValue*>(value))
        return Made::DateTime;
    if (dynamic_cast<const JOZHotKeyPropertyValue*>(value))
        return Made::HotKey;
    return Made::Basic;
}

TEST(ValueFactories, EachCodeMakesItsKindAndOthersNothing)
{
    const auto factories = makeValueFactories();
    // The order matters as well as the set: the checks at the end of this test pick factories by
    // these positions.
    const std::type_info* const kinds[] = {&typeid(JOZPropertiesFactory), &typeid(JOZRGBPropertiesFactory),
                                           &typeid(JOZFontPropertiesFactory), &typeid(JOZDateTimePropertiesFactory),
                                           &typeid(JOZHotKeyPropertiesFactory)};
    ASSERT_EQ(std::size(kinds), factories.size());
    for (std::size_t i = 0; i < factories.size(); ++i) {
        const JOZPropertiesFactory* factory = factories[i].get();
        // typeid on the dereferenced pointer gives the dynamic type, so a derived or swapped
        // factory is noticed.
        EXPECT_EQ(*kinds[i], typeid(*factory)) << i;
    }

    // The cases sit on the edges of the ranges: 11 is still a basic code and 12 is not, negative
    // codes are taken as basic, and the neighbours of the special codes, such as 101 and 301, make
    // nothing.
    const std::pair<int, Made> cases[] = {
        {-5, Made::Basic},     {0, Made::Basic},     {1, Made::Basic},     {11, Made::Basic},
        {12, Made::Nothing},   {99, Made::Nothing},  {100, Made::Colour},  {101, Made::Nothing},
        {110, Made::Font},     {120, Made::Font},    {130, Made::Nothing}, {200, Made::DateTime},
        {210, Made::DateTime}, {220, Made::Nothing}, {300, Made::HotKey},  {301, Made::Nothing},
    };
    for (const auto& [code, made] : cases) {
        JOZPropertyValue* value = createValueFrom(factories, 9, code, PropertyStorage());
        EXPECT_EQ(made, kindOf(value)) << code;
        if (value) {
            EXPECT_EQ(9u, value->getID());
            // The value keeps the exact code it was asked for, even -5 or one of two codes that
            // share a class, such as 110 and 120.
            EXPECT_EQ(code, value->getType());
            value->addRef();
            value->release();
        }
    }
    // Each factory alone takes only its own codes.
    EXPECT_EQ(nullptr, factories[1]->createValue(1, 110, PropertyStorage()));
    // A factory refuses a foreign code with null and does not throw. Here the font factory is
    // given the colour code; the next lines give the date factory the hot key code and the hot key
    // factory a basic one.
    EXPECT_EQ(nullptr, factories[2]->createValue(1, 100, PropertyStorage()));
    EXPECT_EQ(nullptr, factories[3]->createValue(1, 300, PropertyStorage()));
    EXPECT_EQ(nullptr, factories[4]->createValue(1, 5, PropertyStorage()));
}

TEST(ValueFactories, WithoutAVariableTheValueOwnsAFreshOneAndWithOneItEditsItInPlace)
{
    const auto factories = makeValueFactories();
    struct Case {
        int code;
        PropertyStorage storage;
    };
    // These variables are declared outside the loop because the editing values keep pointers to
    // them.
    std::int32_t number = 4;
    std::uint32_t colour = 0x00FF00;
    std::uint32_t hotKey = 0;
    std::optional<platform::ui::Font> font;
    platform::ui::OleDateTime moment(1.0, platform::ui::OleDateTime::kValid);
    const Case cases[] = {{JOZPropertyValue::kIntType, &number},
                          {JOZRGBPropertyValue::kType, &colour},
                          {JOZFontPropertyValue::kFontWithColorType, &font},
                          {JOZDateTimePropertyValue::kTimeType, &moment},
                          {JOZHotKeyPropertyValue::kType, &hotKey}};
    for (const Case& c : cases) {
        JOZPropertyValue* owning = createValueFrom(factories, 1, c.code, PropertyStorage());
        ASSERT_NE(nullptr, owning) << c.code;
        EXPECT_TRUE(owning->ownsStorage()) << c.code;
        EXPECT_FALSE(std::holds_alternative<std::monostate>(owning->storage())) << c.code;
        JOZPropertyValue* editing = createValueFrom(factories, 2, c.code, c.storage);
        ASSERT_NE(nullptr, editing) << c.code;
        EXPECT_FALSE(editing->ownsStorage()) << c.code;
        // The storages compare equal only if they hold the same type and the same address, which
        // proves that the caller's variable is used and not a copy.
        EXPECT_EQ(c.storage, editing->storage()) << c.code;
        for (JOZPropertyValue* value : {owning, editing}) {
            value->addRef();
            value->release();
        }
    }
    JOZPropertyValue* number12 = createValueFrom(factories, 1, JOZPropertyValue::kIntType, &number);
    // The text is parsed and written straight through the pointer, so number goes from 4 to 12.
    number12->setText("12");
    EXPECT_EQ(12, number);
    number12->addRef();
    number12->release();

    // A code that is known but comes with a pointer to the wrong type throws, unlike an unknown
    // code, which gives null.
    double wrong = 0;
    EXPECT_THROW(createValueFrom(factories, 1, JOZRGBPropertyValue::kType, &wrong), std::invalid_argument);
}

} // namespace
