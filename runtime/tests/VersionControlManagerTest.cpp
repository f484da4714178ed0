/*
 * Checks how the version-control preferences are read from and written to their XML element. A
 * table of texts is loaded into a manager that already holds other values, a fresh manager is read
 * for its defaults, and a written text is searched and loaded again. The tests compare a manager
 * through readBack, which gathers its system and its actions into one value.
 */
#include "runtime/VersionControlManager.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using VC = VersionControlManager;

// The actions are indexed by operation: opening, saving, saving a new file, closing.
struct Expected {
    int system;
    std::array<int, VC::OPERATION_COUNT> actions;
};

Expected readBack(const VC& manager)
{
    // Relies on the operations being numbered from 0 to OPERATION_COUNT - 1 without gaps.
    Expected read{manager.getSystem(), {}};
    for (int operation = 0; operation < VC::OPERATION_COUNT; ++operation)
        read.actions[operation] = manager.getAction(static_cast<VC::Operation>(operation));
    return read;
}

TEST(VersionControlManagerTest, ReadsNamesExactlyAndFallsBackToNoneAndAsk)
{
    struct Case {
        const char* name;
        const char* text;
        Expected expected;
    };
    // Names must match exactly: "perforce" gives NONE and "ALWAYS" gives ASK, while valid
    // attributes beside them still count.
    const Case cases[] = {
        {"every value named",
         R"(<VersionControlPreferences System="Perforce"><Actions OnOpen="Never" OnSave="Always" OnSaveNew="Ask" OnClose="Always"/></VersionControlPreferences>)",
         {VC::REVISION_CONTROL, {VC::NEVER, VC::ALWAYS, VC::ASK, VC::ALWAYS}}},
        {"the asset manager",
         R"(<VersionControlPreferences System="alienbrain"><Actions OnOpen="Never" OnSave="Never" OnSaveNew="Never" OnClose="Never"/></VersionControlPreferences>)",
         {VC::ASSET_MANAGER, {VC::NEVER, VC::NEVER, VC::NEVER, VC::NEVER}}},
        {"names in another case are unknown",
         R"(<VersionControlPreferences System="perforce"><Actions OnOpen="never" OnSave="ALWAYS" OnSaveNew="Always" OnClose="Never"/></VersionControlPreferences>)",
         {VC::NONE, {VC::ASK, VC::ASK, VC::ALWAYS, VC::NEVER}}},
        {"missing actions element",
         R"(<VersionControlPreferences System="Perforce"/>)",
         {VC::REVISION_CONTROL, {VC::ASK, VC::ASK, VC::ASK, VC::ASK}}},
        {"missing attributes",
         R"(<VersionControlPreferences><Actions OnSave="Never"/></VersionControlPreferences>)",
         {VC::NONE, {VC::ASK, VC::NEVER, VC::ASK, VC::ASK}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VC manager;
        // Values left by an earlier load do not survive the next one.
        manager.setSystem(VC::ASSET_MANAGER);
        // Both values differ from the defaults, so the cases that expect NONE or ASK would fail if
        // a load kept them.
        manager.setAction(VC::ON_OPEN, VC::NEVER);
        manager.loadFromString(c.text);
        const Expected read = readBack(manager);
        EXPECT_EQ(c.expected.system, read.system);
        EXPECT_EQ(c.expected.actions, read.actions);
    }
}

TEST(VersionControlManagerTest, AFreshManagerIsNoneAskingForEverything)
{
    const Expected read = readBack(VC());
    EXPECT_EQ(VC::NONE, read.system);
    // The outer parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ((std::array<int, VC::OPERATION_COUNT>{VC::ASK, VC::ASK, VC::ASK, VC::ASK}), read.actions);
}

TEST(VersionControlManagerTest, WritesItsElementAndReadsItBack)
{
    VC written;
    written.setSystem(VC::REVISION_CONTROL);
    written.setAction(VC::ON_OPEN, VC::NEVER);
    written.setAction(VC::ON_SAVE_NEW, VC::ALWAYS);
    std::string text;
    written.saveToString(text, false);
    // The search is for literal text, so the order of the attributes is checked too.
    EXPECT_NE(std::string::npos,
              text.find("<VersionControlPreferences System=\"Perforce\">"))
        << text;
    EXPECT_NE(std::string::npos,
              text.find("<Actions OnOpen=\"Never\" OnSave=\"Ask\" OnSaveNew=\"Always\" OnClose=\"Ask\"/>"))
        << text;

    VC read;
    read.loadFromString(text);
    // ON_SAVE and ON_CLOSE were not set above; they must come back as ASK.
    const Expected back = readBack(read);
    EXPECT_EQ(VC::REVISION_CONTROL, back.system);
    EXPECT_EQ((std::array<int, VC::OPERATION_COUNT>{VC::NEVER, VC::ASK, VC::ALWAYS, VC::ASK}), back.actions);
}

} // namespace
