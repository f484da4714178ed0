#include "base/expr/properties/BaseRegistration.h"

#include "base/core/errors/DuplicateNameException.h"
#include "base/expr/properties/UnitSettings.h"
#include "base/expr/properties/UnitsWithProperties.h"
#include "base/expr/script/Expression.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/ValuePtrData.h"
#include "base/expr/values/ValuePtrType.h"

#include <gtest/gtest.h>

#include <cstdlib>

using ExprParser::ValuePtr;

namespace {

// The other tests of this program register the base library's parts one by
// one, as each needs them; this one needs a process that has registered
// nothing, so it runs in a freshly started child.
TEST(BaseRegistrationDeathTest, TheOneRoutineIsAllAProgramNeeds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            registerBaseClasses();

            const ValuePtr sum = ExprParser::evaluateText("Real x = 2; x + 1", nullptr, true);
            if (sum.getType()->getReal(sum) != 3.0f)
                std::exit(1);

            // User variables take their values from their initial texts.
            const QXData::ValuePtrData variable("r", "Real", "1.5 * 2");
            if (variable.getValue().getType()->getReal(variable.getValue()) != 3.0f)
                std::exit(2);

            UnitSettings settings;
            UnitsWithProperties units(&settings);
            ValuePtr angle;
            ReflectionRegistry::getSecondaryInstance().getSymbol(angle, &units, "angle", nullptr);
            if (!angle.getType())
                std::exit(3);

            try {
                registerBaseClasses();
            } catch (const DuplicateNameException&) {
                std::exit(0);
            }
            std::exit(4);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
