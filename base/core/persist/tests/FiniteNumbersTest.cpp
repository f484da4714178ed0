#include "base/core/persist/FiniteNumbers.h"

#include "base/core/persist/XMLDocumentLoader.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/InvalidXMLException.h"
#include "base/core/xml/Parser.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The first number that is not finite is refused, naming its element and
// attribute (or the element's text) as the file gives it; names, text and
// finite numbers, exact or decimal, pass.
TEST(FiniteNumbersTest, TheFirstNumberThatIsNotFiniteIsRefusedNamingElementAndAttribute)
{
    const struct {
        const char* xml;
        std::string refusal; // empty: passes
    } cases[] = {
        {R"(<Scene><ForceVector x="1.5" y="-0.0" z="1e38"/></Scene>)", ""},
        {R"(<Scene><ForceVector x="nan" y="0" z="0"/></Scene>)",
         "The attribute x of <ForceVector> is nan, not a finite number"},
        {R"(<Scene><Vp x="0" y="inf" z="0"/></Scene>)", "The attribute y of <Vp> is inf, not a finite number"},
        {R"(<Scene><Vp x="0" y="0" z=" -inf "/></Scene>)", "The attribute z of <Vp> is -inf, not a finite number"},
        {R"(<Scene><Geometry param0="1e999"/></Scene>)",
         "The attribute param0 of <Geometry> is 1e999, not a finite number"},
        {R"(<Scene><Geometry param0="-1E+400"/></Scene>)",
         "The attribute param0 of <Geometry> is -1E+400, not a finite number"},
        {R"(<Scene><A><Hard dof="0"><Value>-nan</Value></Hard></A></Scene>)",
         "The value of <Value> is -nan, not a finite number"},
        {R"(<Scene><Hard dof="0"><Value>1e999</Value></Hard></Scene>)",
         "The value of <Value> is 1e999, not a finite number"},
        // Past a float's range a float's reader gets an infinity: refused as
        // one. A value that rounds to the largest float is the float's own.
        {R"(<Scene><Vp x="0" y="1e39" z="0"/></Scene>)", "The attribute y of <Vp> is 1e39, not a finite number"},
        {R"(<Scene><Vp x="-3.5E+38" y="0" z="0"/></Scene>)",
         "The attribute x of <Vp> is -3.5E+38, not a finite number"},
        {R"(<Scene><Vp x="3.4028235e38" y="-3.4028235e38" z="0"/></Scene>)", ""},
        {R"(<Scene><Hard dof="0"><Value>2e38</Value></Hard></Scene>)", ""},
        {R"(<Scene><Hard dof="0"><Value>4e38</Value></Hard></Scene>)",
         "The value of <Value> is 4e38, not a finite number"},
        {R"(<Scene><Geometry param0="1000000000000000000000000000000000000000.5"/></Scene>)",
         "The attribute param0 of <Geometry> is 1000000000000000000000000000000000000000.5, not a finite number"},
        // The few numbers kept as doubles keep a double's range.
        {R"(<Scene><Output><Scale lower="-1e300" upper="1e300"/></Output></Scene>)", ""},
        {R"(<Scene><Output><Scale lower="-1e999" upper="1"/></Output></Scene>)",
         "The attribute lower of <Scale> is -1e999, not a finite number"},
        {R"(<Scene><Gene value="1e300" bin="7e37e43c 8800759c"/></Scene>)", ""},
        {R"(<Scene><Hinge value="1e300"/></Scene>)", "The attribute value of <Hinge> is 1e300, not a finite number"},
        {R"(<Scene><Other lower="1e39"/></Scene>)", "The attribute lower of <Other> is 1e39, not a finite number"},
        // The exact form wins over the decimal when read, so it is checked too.
        {R"(<Scene><Gravity bx="7fc00000" x="1.0" by="00000000" y="0"/></Scene>)",
         "The attribute bx of <Gravity> is 7fc00000, not a finite number"},
        {R"(<Scene><Gravity bx="ff800000" x="1.0"/></Scene>)",
         "The attribute bx of <Gravity> is ff800000, not a finite number"},
        {R"(<Scene><Gravity bx="7f7fffff" x="3.4028235e38"/></Scene>)", ""},
        // Digits past the eighth, or a tail after them, are read as the exact
        // reader reads them: more than eight saturate to every bit set.
        {R"(<Scene><UpVector bx="00000000" by="100000000" y="0.0"/></Scene>)",
         "The attribute by of <UpVector> is 100000000, not a finite number"},
        {R"(<Scene><UpVector by="7fc00000x" y="0.0"/></Scene>)",
         "The attribute by of <UpVector> is 7fc00000x, not a finite number"},
        {R"(<Scene><UpVector by="3f8000000" y="1.0"/></Scene>)",
         "The attribute by of <UpVector> is 3f8000000, not a finite number"},
        {R"(<Scene><UpVector by="3f800000 " y="1.0" bz="0" z="0"/></Scene>)", ""},
        // A bit pattern whose digits would read as a decimal beyond every double.
        {R"(<Scene><Geometry bparam0="3e800000" param0="0.25"/></Scene>)", ""},
        {R"(<Scene><Geometry param0="3e800000"/></Scene>)",
         "The attribute param0 of <Geometry> is 3e800000, not a finite number"},
        {R"(<Scene><Param value="1.0" bin="7ff00000 00000000"/></Scene>)",
         "The attribute bin of <Param> is 7ff00000 00000000, not a finite number"},
        {R"(<Scene><Param value="1.0" bin="3ff00000 00000000"/></Scene>)", ""},
        {R"(<Scene><Vertices vertices="3f800000 00000000 7f800001 "/></Scene>)",
         "The attribute vertices of <Vertices> is 7f800001, not a finite number"},
        {R"(<Scene><Vertices vertices="3f800000 00000000 3f800000 "/></Scene>)", ""},
        // Texts that merely look like words of a number are names.
        {R"(<Scene><MetaBody name="Nancy" metaBody="info" note="inf and nan"/></Scene>)", ""},
        {R"(<Scene><Note>nan bread</Note><Character name="bad7fc00000"/></Scene>)", ""},
        // The first in document order is the one named.
        {R"(<Scene><A x="inf"/><B x="nan"/></Scene>)", "The attribute x of <A> is inf, not a finite number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        const std::unique_ptr<AdvXMLParser::Document> document = AdvXMLParser::Parser().parse(c.xml);
        if (c.refusal.empty()) {
            EXPECT_NO_THROW(refuseNonFiniteNumbers(document->getRootElement()));
            continue;
        }
        try {
            refuseNonFiniteNumbers(document->getRootElement());
            ADD_FAILURE() << "taken";
        } catch (const InvalidXMLException& refusal) {
            EXPECT_NE(std::string::npos, std::string(refusal.what()).find(c.refusal)) << refusal.what();
        }
    }
}

// The document loader checks only when asked: a settings file keeps its
// own per-value refusals.
TEST(FiniteNumbersTest, TheDocumentLoaderRefusesOnlyWhenAskedFor)
{
    const char* text = R"(<Scene><ForceVector x="nan"/></Scene>)";
    EXPECT_NO_THROW(XMLDocumentLoader().loadFromString(text));
    EXPECT_THROW(XMLDocumentLoader(XMLDocumentLoader::Numbers::FiniteOnly).loadFromString(text),
                 InvalidXMLException);
}

} // namespace
