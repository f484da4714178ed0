#include "base/core/BaseEventDispatcher.h"
#include "base/core/CommandHistory.h"
#include "base/core/FileProject.h"
#include "base/core/UnsortedSet.h"
#include "base/core/xml/XMLSchema.h"
#include "base/expr/properties/PropertyManager.h"
#include "base/expr/properties/TestControl.h"
#include "events/animation/tests/AnimationTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

class AnimationEventSchemaTest : public animationtest::AnimationFixture {};

TEST_F(AnimationEventSchemaTest, TheGridShowsTheStoredRangeAndStrength)
{
    QXData::AnimationEventData& event = makeEvent(10, 40);
    event.setStrength(0.5f);
    XMLSchema schema;
    schema.load(FileProject::getInstance().getImportPath("XML", "xmlSchema"));
    CommandHistory history;
    Properties::TestControl control;
    BaseEventDispatcher notifier;
    Properties::PropertyManager manager(&schema, &history);
    manager.setControl(&control);
    manager.setSelection(&notifier, UnsortedSet<PropertySource*>{&event}, false);
    Rows rows;
    for (const auto& record : control.getRecords())
        rows.emplace_back(record->name, record->valueText);
    EXPECT_EQ(rows, (Rows{{"Animation Event", ""},
                          {"startFrameNumber", "10"},
                          {"endFrameNumber", "40"},
                          {"strength", "0.5"}}));
}

} // namespace
