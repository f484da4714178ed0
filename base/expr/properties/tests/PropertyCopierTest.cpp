#include "base/core/commands/CommandHistory.h"
#include "base/expr/properties/PropertyCopier.h"
#include "base/expr/properties/tests/PropertyTestSupport.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <string>

using namespace propertytest;

namespace {

class PropertyCopierTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerBindings();
        schema.load(kSchemaFile);
    }

    XMLSchema schema;
    CommandHistory history;
    PropertyCopier copier{&schema, &history};
};

TEST_F(PropertyCopierTest, CopiesEveryWritablePropertyBetweenObjectsOfOneClass)
{
    Probe from("from");
    Probe to("to");
    from.level = 55.0f;
    from.size = 4;
    from.on = false;
    from.mode = "first";
    from.settings.gain = 0.9f;
    from.ghost.depth = 8;
    from.items[1]->weight = 7.5f;
    from.note = "copied";
    from.secret = 1.0f;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(copier.copy(&from, &to, false));
    EXPECT_EQ("", testing::internal::GetCapturedStdout());

    EXPECT_EQ(55.0f, to.level);
    EXPECT_EQ(4, to.size);
    EXPECT_FALSE(to.on);
    EXPECT_EQ("first", to.mode);
    EXPECT_EQ(0.9f, to.settings.gain);
    EXPECT_EQ(8, to.ghost.depth);
    EXPECT_EQ(1.0f, to.items[0]->weight);
    EXPECT_EQ(7.5f, to.items[1]->weight);
    EXPECT_EQ("copied", to.note);
    // Not listed (invisible) and not writable: unchanged; links never run.
    EXPECT_EQ(9.0f, to.secret);
    EXPECT_EQ(0, from.resets + to.resets);
    // Each change is one undoable step.
    EXPECT_EQ(8, history.getNumUndo());
    while (history.canUndo())
        history.undo();
    EXPECT_EQ(12.345f, to.level);
    EXPECT_EQ(0.5f, to.settings.gain);
}

TEST_F(PropertyCopierTest, ReadOnlyPropertiesStay)
{
    Console from;
    Console to;
    from.level = 3.0f;
    from.limit = 20.0f;
    from.serial = "C-2";
    copier.copy(&from, &to, false);
    EXPECT_EQ(3.0f, to.level);
    EXPECT_EQ(20.0f, to.limit);
    EXPECT_EQ("C-1", to.serial);
}

TEST_F(PropertyCopierTest, OnlyMatchingNamesAndTypesArePaired)
{
    // The probe's level is listed under its own name once the caption that
    // renames it is empty; the console's limit has no partner.
    Probe from("from");
    from.caption.clear();
    from.level = 42.0f;
    Console to;
    testing::internal::CaptureStdout();
    copier.copy(&from, &to, true);
    EXPECT_EQ("Changing Property level from 1.0 to 42.0\n", testing::internal::GetCapturedStdout());
    EXPECT_EQ(42.0f, to.level);
    EXPECT_EQ(10.0f, to.limit);
    EXPECT_EQ("C-1", to.serial);

    // The other way the console's limit finds nothing in the probe.
    Console source;
    source.limit = 99.0f;
    source.level = 5.0f;
    Probe target("target");
    target.caption.clear();
    copier.copy(&source, &target, false);
    EXPECT_EQ(5.0f, target.level);
    EXPECT_EQ(-5, target.size);
}

} // namespace

namespace {

// The same objects under a schema that keeps some of their values to one
// side of a mirror.
class MirrorablePropertyCopierTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerBindings();
        schema.load(std::string(KESTROVA_TEST_DATA_DIR) + "/schema/mirrorable.xsd");
        from.level = 55.0f;
        from.size = 4;
        from.offset = 6;
        from.on = false;
        from.mode = "first";
        from.settings.gain = 0.9f;
        from.note = "left only";
    }

    XMLSchema schema;
    CommandHistory history;
    PropertyCopier copier{&schema, &history};
    Probe from{"from"};
    Probe to{"to"};
};

TEST_F(MirrorablePropertyCopierTest, MirrorCopyTakesOnlyMirrorableKindsNotMarkedOtherwise)
{
    testing::internal::CaptureStdout();
    EXPECT_TRUE(copier.copyMirrorable(&from, &to, false));
    EXPECT_EQ("", testing::internal::GetCapturedStdout());

    // Reals, integers and choices cross; what the schema marks as not
    // mirrorable and plain texts stay.
    EXPECT_EQ(55.0f, to.level);
    EXPECT_EQ(6, to.offset);
    EXPECT_EQ("first", to.mode);
    EXPECT_EQ(0.9f, to.settings.gain);
    EXPECT_EQ(-5, to.size);
    EXPECT_TRUE(to.on);
    EXPECT_EQ("hello", to.note);
    EXPECT_EQ(4, history.getNumUndo());
    while (history.canUndo())
        history.undo();
    EXPECT_EQ(12.345f, to.level);
    EXPECT_EQ(-5, to.offset);
    EXPECT_EQ("second", to.mode);
    EXPECT_EQ(0.5f, to.settings.gain);
}

TEST_F(MirrorablePropertyCopierTest, PlainCopyIgnoresTheMirrorMarks)
{
    copier.copy(&from, &to, false);
    EXPECT_EQ(4, to.size);
    EXPECT_FALSE(to.on);
    EXPECT_EQ("left only", to.note);
    EXPECT_EQ(55.0f, to.level);
}

TEST_F(MirrorablePropertyCopierTest, VerboseMirrorCopyReportsEveryMirroredProperty)
{
    // Each property the mirror carries is reported, changed or not; those it
    // leaves are not.
    Probe source("source");
    source.offset = 9;
    testing::internal::CaptureStdout();
    copier.copyMirrorable(&source, &to, true);
    EXPECT_EQ("Changing Property level from 12.345 to 12.345\n"
              "Changing Property offset from -5 to 9\n"
              "Changing Property mode from second to second\n"
              "Changing Property Settings.gain from 0.5 to 0.5\n",
              testing::internal::GetCapturedStdout());
}

} // namespace
