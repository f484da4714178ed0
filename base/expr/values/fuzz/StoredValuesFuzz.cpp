// Fuzz entry point of the readers of stored values: user variables, values of
// every standard kind, vectors, arrays, unit settings, expression entries and
// random generators. Any bytes either load or raise the readers' own errors,
// and what loads is written back in a form that loads to the same thing.
#include "base/core/persist/ExactNumbers.h"
#include "base/core/errors/QXException.h"
#include "base/core/util/UserInterfaceFlag.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/Parser.h"
#include "base/core/xml/ParsingException.h"
#include "base/expr/properties/BaseRegistration.h"
#include "base/expr/properties/UnitSettings.h"
#include "base/expr/properties/UnitsWithProperties.h"
#include "base/expr/script/ExpressionEntry.h"
#include "base/expr/script/ExpressionEntryList.h"
#include "base/expr/script/Randomizer.h"
#include "base/expr/script/ValuePtrArrayObject.h"
#include "base/expr/bindings/DoubleArray.h"
#include "base/expr/values/ValuePtr.h"
#include "base/expr/values/ValuePtrData.h"
#include "base/math/Vector3.h"
#include "tests/support/ElementFingerprint.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

using AdvXMLParser::Element;

namespace {

void setUp()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    registerBaseClasses();
    // Errors of made-up variables are expected; nothing is printed for them.
    UserInterfaceFlag::set(true);
}

// Loads the element, writes what loaded, loads that and writes it again: the
// two written forms must agree. Errors of the first load are the readers' to
// raise; the written form must load without any.
template <typename Load>
void checkStable(const Element& root, Load load)
{
    Element first(nullptr, root.getName());
    try {
        load(root, first);
    } catch (const QXException&) {
        return;
    }
    Element second(nullptr, root.getName());
    try {
        load(first, second);
    } catch (const QXException&) {
        std::abort();
    }
    if (fuzzsupport::elementFingerprint(first) != fuzzsupport::elementFingerprint(second))
        std::abort();
}

// A first load of made-up bytes may be refused with the readers' own error
// (a number that is not one); what the program wrote never is.
template <typename Load>
bool loads(Load load)
{
    try {
        load();
    } catch (const QXException&) {
        return false;
    }
    return true;
}

bool sameBits(const float* a, const float* b, std::size_t count)
{
    return std::memcmp(a, b, count * sizeof(float)) == 0;
}

void userVariable(const Element& root)
{
    checkStable(root, [](const Element& in, Element& out) {
        QXData::ValuePtrData variable{ExprParser::ValuePtr()};
        // Loading only reads the element.
        variable.loadFromElement(const_cast<Element&>(in));
        variable.saveToElement(out);
    });
}

// Every standard kind reads its own contents from the element.
void standardValues(const Element& root)
{
    for (int kind = 0; kind < 24; ++kind) {
        QXData::ValuePtrData* prototype = &QXData::ValuePtrData::getDefaultTypeVariable(kind);
        if (!prototype->getValueType())
            continue;
        checkStable(root, [prototype](const Element& in, Element& out) {
            ExprParser::ValuePtr value = prototype->getValue();
            value.loadFromElement(in);
            value.saveToElement(out);
        });
    }
}

void vectors(const Element& root)
{
    QX::Vector3 v;
    if (!loads([&] { v.read(root); }))
        return;
    Element written(nullptr, "Vector3");
    v.writeAttributes(written);
    QX::Vector3 again;
    again.read(written);
    Element rewritten(nullptr, "Vector3");
    again.writeAttributes(rewritten);
    if (fuzzsupport::elementFingerprint(written) != fuzzsupport::elementFingerprint(rewritten))
        std::abort();

    std::array<float, 3> three{};
    if (!loads([&] { three = readVector3Attributes(root); }))
        return;
    Element bits3(nullptr, "Vector3");
    writeVector3Attributes(bits3, three[0], three[1], three[2]);
    if (!sameBits(readVector3Attributes(bits3).data(), three.data(), 3))
        std::abort();

    std::array<float, 4> four{};
    if (!loads([&] { four = readVector4Attributes(root); }))
        return;
    Element bits4(nullptr, "Vector4");
    writeVector4Attributes(bits4, four[0], four[1], four[2], four[3]);
    if (!sameBits(readVector4Attributes(bits4).data(), four.data(), 4))
        std::abort();
}

void arrays(const Element& root)
{
    DoubleArray numbers;
    if (!loads([&] { numbers.load(root); }))
        return;
    Element written(nullptr, "Numbers");
    numbers.save(written, "Number");
    DoubleArray again;
    again.load(written);
    if (again.size() != numbers.size())
        std::abort();
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const double a = numbers[i], b = again[i];
        if (std::memcmp(&a, &b, sizeof a) != 0)
            std::abort();
    }

    checkStable(root, [](const Element& in, Element& out) {
        ValuePtrArrayObject array;
        array.loadFromElement(const_cast<Element&>(in));
        array.saveToElement(out);
    });
}

void units(const Element& root)
{
    UnitSettings settings;
    settings.load(root);
    const std::int32_t unit = settings.getAngleUnit();
    Element written(nullptr, "Units");
    settings.save(written);
    UnitSettings again;
    again.load(written);
    if (again.getAngleUnit() != unit)
        std::abort();

    // The unit's name names the same unit.
    UnitsWithProperties named(&again);
    named.setAngleUnitName(named.getAngleUnitName());
    if (again.getAngleUnit() != unit)
        std::abort();
}

void expressionEntries(const Element& root)
{
    ExpressionEntry entry;
    if (!loads([&] { entry.load(root); }))
        return;
    Element written(nullptr, "ExpressionEntry");
    entry.save(written);
    ExpressionEntry again;
    again.load(written);
    if (again.getTarget() != entry.getTarget() || again.getExpression() != entry.getExpression())
        std::abort();

    checkStable(root, [](const Element& in, Element& out) {
        ExpressionEntryList list;
        list.load(in);
        for (std::size_t i = 1; i < list.size(); ++i)
            if (!(list.at(i - 1).getTarget() < list.at(i).getTarget()))
                std::abort();
        list.save(out);
    });
}

void randomGenerators(const Element& root)
{
    Randomizer random;
    if (!loads([&] { random.loadFromElement(const_cast<Element&>(root)); }))
        return;
    Element written(nullptr, "Randomizer");
    random.saveToElement(written);
    Randomizer again;
    again.loadFromElement(written);
    if (again.getSeed() != random.getSeed())
        std::abort();
    // The same stored seed gives the same sequence.
    random.applySeed();
    again.applySeed();
    for (int i = 0; i < 4; ++i)
        if (random.nextRaw() != again.nextRaw())
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setUp();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<AdvXMLParser::Document> document;
    try {
        document = AdvXMLParser::Parser().parse(text);
    } catch (const AdvXMLParser::ParsingException&) {
        return 0;
    }
    const Element& root = document->getRootElement();
    userVariable(root);
    standardValues(root);
    vectors(root);
    arrays(root);
    units(root);
    expressionEntries(root);
    randomGenerators(root);
    return 0;
}
