/*
 * Pins which command ids each of the three command targets claims, by calling the targets directly
 * with no frame around them. A target is built over a callable that yields its document, sink or
 * view, and the tests change what the callable yields after construction and expect the answers to
 * follow. With nothing behind it a target refuses the command instead of taking it without effect.
 */
#include "app/shell/frame/MainCommandTargets.h"

#include "app/views/CommandIds.h"
#include "platform/ui/framework/Document.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

class TargetsTestDocument : public platform::ui::Document {
public:
    bool doFileSave() override
    {
        ++saves;
        return true;
    }
    int saves = 0;
};

TEST(MainCommandTargetsTest, TheDocumentTakesSaveAndSaveAsWhileThereIsOne)
{
    using namespace CommandIds;
    TargetsTestDocument document;
    platform::ui::Document* current = nullptr;
    // The lambda reads current by reference, so the assignment further down reaches the target
    // without building it again.
    DocumentCommandTarget target([&] { return current; });
    EXPECT_FALSE(target.hasCommand(kSaveScene));
    EXPECT_FALSE(target.onCommand(kSaveScene));

    current = &document;
    EXPECT_TRUE(target.hasCommand(kSaveScene));
    EXPECT_TRUE(target.hasCommand(kSaveSceneAs));
    EXPECT_FALSE(target.hasCommand(kSaveSceneItem)) << "the application's";
    EXPECT_TRUE(target.onCommand(kSaveScene));
    EXPECT_EQ(1, document.saves);
    // Save As asks for a name first; without a template nothing is written.
    EXPECT_TRUE(target.onCommand(kSaveSceneAs));
    EXPECT_EQ(1, document.saves);
    EXPECT_FALSE(target.onCommand(kSaveCharacter));
    // The document carries out the save but leaves the state of its item to others, so the update
    // is refused for an id that hasCommand accepts.
    platform::ui::CommandUpdate update;
    EXPECT_FALSE(target.onUpdateCommand(kSaveScene, update));
}

TEST(MainCommandTargetsTest, TheApplicationTakesOnlyItsOwnIdsAndOnlyWithASink)
{
    using namespace CommandIds;
    std::vector<int> sent;
    std::function<void(int)> sink;
    // The sink is looked up at each command. While the function is empty there is nobody to send
    // to, and even the application's own ids are refused.
    ApplicationCommandTarget target([&] { return sink; });
    EXPECT_FALSE(target.hasCommand(kNewScene));
    EXPECT_FALSE(target.onCommand(kNewScene));

    sink = [&](int id) { sent.push_back(id); };
    // The recent files form a range of ids: three past the first lies inside it, and one past the
    // last, tried below, lies outside.
    for (int id : {kNewScene, kFirstRecentFile + 3, kSaveCharacterAs, kExit})
        EXPECT_TRUE(target.onCommand(id)) << id;
    for (int id : {kSaveScene, kSaveSceneAs, kLockLayout, kLastRecentFile + 1})
        EXPECT_FALSE(target.onCommand(id)) << id;
    // The record holds the four accepted ids in order and nothing more, so a refused id did not
    // reach the sink either.
    EXPECT_EQ((std::vector<int>{kNewScene, kFirstRecentFile + 3, kSaveCharacterAs, kExit}), sent);
}

TEST(MainCommandTargetsTest, WithoutAViewItsCommandsHaveNoStop)
{
    using namespace CommandIds;
    RenderViewCommandTarget target([] { return nullptr; });
    EXPECT_FALSE(target.hasCommand(kToggleGrid));
    EXPECT_FALSE(target.onCommand(kToggleGrid));
    platform::ui::CommandUpdate update;
    EXPECT_FALSE(target.onUpdateCommand(kOrthoLock, update));
}

} // namespace
