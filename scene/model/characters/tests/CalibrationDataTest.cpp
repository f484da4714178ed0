/*
 * Checks the calibration values of hinge and skeletal effectors and the calibration that holds
 * them by effector name. Tables of getter and setter pointers let one loop put the same questions
 * to both kinds, with a running number telling the values apart. The later tests cover saving with
 * and without exact companions, ownership when an entry is refused, the wording of the errors,
 * script access, and a load that fails halfway.
 */
#include "scene/model/characters/CalibrationData.h"

#include "base/core/errors/DuplicateNameException.h"
#include "base/core/errors/NotFoundException.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/Parser.h"
#include "scene/model/characters/HingeCalibrationVariables.h"
#include "scene/model/characters/SkeletalCalibrationVariables.h"
#include "tests/support/BinaryAttributes.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using AdvXMLParser::Document;
using AdvXMLParser::Element;
using QXData::CalibrationData;
using QXData::CalibrationVariables;
using QXData::HingeCalibrationVariables;
using QXData::SkeletalCalibrationVariables;

using testsupport::BinaryAttributes;

namespace {

using Getter = float (CalibrationVariables::*)() const;
using Setter = void (CalibrationVariables::*)(float);

// Both pointers are to members of the base class, so the same slot can be applied to a hinge or a
// skeletal object and shows how each kind answers for a group it does not hold.
struct Slot {
    const char* name;
    Getter get;
    Setter set; // null: the value has no setter
};

const Slot kHingeSlots[] = {
    {"gradient", &CalibrationVariables::getGradient, &CalibrationVariables::setGradient},
    {"gradientCap", &CalibrationVariables::getGradientCap, &CalibrationVariables::setGradientCap},
    {"baseForceCap", &CalibrationVariables::getBaseForceCap, &CalibrationVariables::setBaseForceCap},
};

// A loop over this table must test the setter before calling it, since timeDelay at the end can
// only be read.
const Slot kSkeletalSlots[] = {
    {"linearStiffness", &CalibrationVariables::getLinearStiffness, &CalibrationVariables::setLinearStiffness},
    {"linearDamping", &CalibrationVariables::getLinearDamping, &CalibrationVariables::setLinearDamping},
    {"swingStiffness", &CalibrationVariables::getSwingStiffness, &CalibrationVariables::setSwingStiffness},
    {"twistStiffness", &CalibrationVariables::getTwistStiffness, &CalibrationVariables::setTwistStiffness},
    {"swingDamping", &CalibrationVariables::getSwingDamping, &CalibrationVariables::setSwingDamping},
    {"twistDamping", &CalibrationVariables::getTwistDamping, &CalibrationVariables::setTwistDamping},
    {"swingForceLimit", &CalibrationVariables::getSwingForceLimit, &CalibrationVariables::setSwingForceLimit},
    {"twistForceLimit", &CalibrationVariables::getTwistForceLimit, &CalibrationVariables::setTwistForceLimit},
    {"linearForceLimit", &CalibrationVariables::getLinearForceLimit, &CalibrationVariables::setLinearForceLimit},
    {"timeDelay", &CalibrationVariables::getTimeDelay, nullptr},
};

// Sets every value of both groups to a distinct number: its position plus 1.
void setAll(CalibrationVariables& variables)
{
    // One counter runs through both tables: the hinge values get 1 to 3 and the skeletal ones 4 to
    // 12. timeDelay is skipped without using up a number, and the loops that check the values have
    // to count the same way.
    float value = 1.0f;
    for (const Slot& slot : kHingeSlots)
        (variables.*slot.set)(value++);
    for (const Slot& slot : kSkeletalSlots)
        if (slot.set)
            (variables.*slot.set)(value++);
}


std::uint32_t bitsOf(float value)
{
    // Compares the representation, so even a difference in the last bit is seen, where a tolerance
    // would hide it.
    return std::bit_cast<std::uint32_t>(value);
}

// Takes a plain function pointer, so the lambdas passed in cannot capture and get the calibration
// as their argument. An action that does not throw yields a fixed text, which then fails the
// comparison with the expected message.
std::string messageOf(void (*action)(CalibrationData&), CalibrationData& calibration)
{
    try {
        action(calibration);
    } catch (const QXException& e) {
        return e.what();
    }
    return "no exception";
}

std::vector<std::string> effectorNames(const CalibrationData& calibration)
{
    std::vector<std::string> names;
    // Entries come out ordered by name, not by insertion: elbow is added before ankle below, yet
    // ankle is expected first.
    for (const auto& entry : calibration.getEntries())
        names.push_back(entry.first);
    return names;
}

} // namespace

TEST(CalibrationVariablesTest, EachKindKeepsItsOwnGroupAndAnswersTheOtherWithZero)
{
    HingeCalibrationVariables hinge;
    SkeletalCalibrationVariables skeletal;
    for (const Slot& slot : kHingeSlots)
        EXPECT_EQ(0.0f, (hinge.*slot.get)()) << slot.name;
    for (const Slot& slot : kSkeletalSlots)
        EXPECT_EQ(0.0f, (skeletal.*slot.get)()) << slot.name;

    // Both objects are offered every value, including those of the other's group, which they must
    // ignore rather than store or reject.
    setAll(hinge);
    setAll(skeletal);
    // Restarts the count of setAll. It moves on once per settable slot, so the skeletal loop
    // begins at 4 without a reset.
    float value = 1.0f;
    for (const Slot& slot : kHingeSlots) {
        EXPECT_EQ(value++, (hinge.*slot.get)()) << slot.name;
        EXPECT_EQ(0.0f, (skeletal.*slot.get)()) << slot.name;
    }
    for (const Slot& slot : kSkeletalSlots) {
        EXPECT_EQ(0.0f, (hinge.*slot.get)()) << slot.name;
        // The counter must not advance for the slot without a setter, which keeps its 0.
        EXPECT_EQ(slot.set ? value++ : 0.0f, (skeletal.*slot.get)()) << slot.name;
    }
    EXPECT_EQ("HingeCalibrationVariables", hinge.getTypeName());
    EXPECT_EQ("SkeletalCalibrationVariables", skeletal.getTypeName());
}

TEST(CalibrationVariablesTest, SkeletalValuesComeBackBitForBitOnlyWithTheirExactCompanions)
{
    const float third = 1.0f / 3.0f; // its six-decimal text is not the same float
    // In exact mode the value has to return unchanged. Otherwise only the text 0.333333 is left,
    // about 0.0000003 away from a third and so within the tolerance of 0.000001.
    for (bool exact : {true, false}) {
        SCOPED_TRACE(exact);
        SkeletalCalibrationVariables written;
        written.setTwistDamping(third);
        Document document("Calibration");
        Element* element;
        {
            // Lives in a block of its own that closes before the load, so it covers the save
            // alone.
            BinaryAttributes binary(exact);
            element = &written.save(document.getRootElement());
        }
        EXPECT_EQ(SkeletalCalibrationVariables::kElementName, element->getName());
        // The exact companion has the attribute's name with a "b" in front and is written only in
        // exact mode. The readable text is written in both.
        EXPECT_EQ(exact, !AdvXMLParser::XMLNode::isNull(element->getAttribute("btwistDamping")));
        EXPECT_EQ("0.333333", element->getAttribute("twistDamping").getValue());

        SkeletalCalibrationVariables read;
        read.load(*element);
        if (exact)
            EXPECT_EQ(bitsOf(third), bitsOf(read.getTwistDamping()));
        else
            EXPECT_NEAR(third, read.getTwistDamping(), 1e-6);
    }
}

TEST(CalibrationDataTest, EntriesRefuseTakenAndMissingEffectorNamesWithTheirKindWord)
{
    CalibrationData calibration;
    calibration.addVariables("elbow", std::make_unique<HingeCalibrationVariables>());
    calibration.addVariables("ankle", std::make_unique<SkeletalCalibrationVariables>());
    // A null object adds no entry and throws nothing, so knee is absent from the list below.
    calibration.addVariables("knee", nullptr);
    EXPECT_EQ((std::vector<std::string>{"ankle", "elbow"}), effectorNames(calibration));

    std::unique_ptr<CalibrationVariables> refused = std::make_unique<SkeletalCalibrationVariables>();
    EXPECT_THROW(calibration.addVariables("elbow", std::move(refused)), DuplicateNameException);
    // The failed call must not have taken the object, even though it was passed with std::move;
    // the same pointer is used again for setEntry below.
    ASSERT_NE(nullptr, refused); // still the caller's
    EXPECT_EQ("HingeCalibrationVariables", calibration.findVariables("elbow")->getTypeName());
    EXPECT_EQ("CalibrationVariable with the name 'elbow' already exists.",
              messageOf([](CalibrationData& c) { c.addVariables("elbow", std::make_unique<HingeCalibrationVariables>()); },
                        calibration));

    // setEntry stores over what is there; null changes nothing.
    calibration.setEntry("elbow", std::move(refused));
    EXPECT_EQ("SkeletalCalibrationVariables", calibration.findVariables("elbow")->getTypeName());
    calibration.setEntry("elbow", nullptr);
    EXPECT_NE(nullptr, calibration.findVariables("elbow"));

    calibration.removeVariables("ankle");
    EXPECT_EQ((std::vector<std::string>{"elbow"}), effectorNames(calibration));
    // The first removal really took the entry out, so asking again fails in the same way as for a
    // name that was never there.
    EXPECT_THROW(calibration.removeVariables("ankle"), NotFoundException);
    EXPECT_EQ("CalibrationVariable with the name 'ankle' could not be found.",
              messageOf([](CalibrationData& c) { c.removeVariables("ankle"); }, calibration));
}

TEST(CalibrationDataTest, ScriptsReadEveryNameOfACalibrationAsItsOwnName)
{
    CalibrationData calibration;
    calibration.setName("Walk");
    EXPECT_EQ("Walk", calibration.getName());
    std::string text;
    // The name asked for plays no part in the answer, not even when it is that of a calibration
    // value such as gradient.
    for (const char* asked : {"Walk", "gradient", ""})
        EXPECT_EQ("Walk", calibration.getSymbol(asked).getString(text)) << asked;
    EXPECT_EQ(nullptr, calibration.getChildSymbol("elbow"));
}

TEST(CalibrationDataTest, AFailedReadLeavesTheCalibrationAsItWas)
{
    CalibrationData calibration;
    calibration.setName("Walk");
    calibration.addVariables("elbow", std::make_unique<HingeCalibrationVariables>());
    // The two elements are of different kinds but share the name knee, so the second collides with
    // the first only after the new name and one entry have been read.
    const std::string text = "<Calibration name=\"Run\">"
                             "<EffectorParameters name=\"knee\"/>"
                             "<SkeletalEffectorParameters name=\"knee\"/>"
                             "</Calibration>";
    std::unique_ptr<Document> document = AdvXMLParser::Parser().parse(text.c_str(), text.size());
    EXPECT_THROW(calibration.load(document->getRootElement()), DuplicateNameException);
    // Neither the name Run nor the first knee entry may remain: load has to take over what it read
    // only once all of it has succeeded.
    EXPECT_EQ("Walk", calibration.getName());
    EXPECT_EQ((std::vector<std::string>{"elbow"}), effectorNames(calibration));
}
