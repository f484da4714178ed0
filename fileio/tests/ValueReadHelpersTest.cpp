// The small readers the file formats lean on, at the edges the formats meet
// and the library's own tests leave out.
#include "base/core/xml/Attribute.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"
#include "base/math/NearlyEqual.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

TEST(ValueReadHelpers, FloatAttributesAndTheNearZeroTest)
{
    AdvXMLParser::Document document("Joint");
    AdvXMLParser::Element& joint = document.getRootElement();
    joint.addAttribute("length").setValue("1.5");
    struct Case {
        const char* what;
        std::function<double()> read;
        double expected;
    };
    const Case cases[] = {
        {"attribute 1.5", [&] { return joint.getAttribute("length").getFloatValue(); }, 1.5},
        {"absent attribute", [&] { return joint.getAttribute("mass").getFloatValue(); }, 0.0},
        {"0 inside 1e-6", [] { return isNearlyZero(0.0, 1e-6) ? 1.0 : 0.0; }, 1.0},
        {"-5e-7 inside 1e-6", [] { return isNearlyZero(-5e-7, 1e-6) ? 1.0 : 0.0; }, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, c.read());
    }
}
