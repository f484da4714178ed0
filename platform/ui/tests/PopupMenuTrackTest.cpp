/*
 * Checks what a menu reports about its entries and what track returns, with a hook standing in for
 * the person's choice. The hook is global to Menu, so a scoped object installs it and puts the
 * previous one back.
 */
#include "platform/ui/Menu.h"

#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

using platform::ui::Menu;

// Installs a track hook for one test and restores the old one after it.
class ScopedPopupTrackHook {
public:
    // setTrackHook hands back the hook it replaces, which is kept for the destructor.
    explicit ScopedPopupTrackHook(Menu::TrackHook hook) : m_old(Menu::setTrackHook(std::move(hook))) {}
    ~ScopedPopupTrackHook() { Menu::setTrackHook(std::move(m_old)); }
    // A copy would restore the old hook a second time, so copying is ruled out.
    ScopedPopupTrackHook(const ScopedPopupTrackHook&) = delete;
    ScopedPopupTrackHook& operator=(const ScopedPopupTrackHook&) = delete;

private:
    Menu::TrackHook m_old;
};

using PopupMenuTrackTest = UiTest;

TEST_F(PopupMenuTrackTest, EntriesCarryIdsSeparatorsAndTheBoldDefault)
{
    Menu menu;
    menu.addCommand(-1, "Title").setEnabled(false);
    menu.setDefaultItem(-1);
    menu.addSeparator();
    menu.addCommand(111, "Add Event Track");

    const auto entries = menu.entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].id, -1);
    EXPECT_TRUE(entries[0].isDefault);
    EXPECT_FALSE(entries[0].enabled);
    EXPECT_TRUE(entries[1].separator);
    EXPECT_FALSE(entries[1].isDefault);
    EXPECT_EQ(entries[2].id, 111);
    EXPECT_FALSE(entries[2].isDefault);
}

TEST_F(PopupMenuTrackTest, TrackReturnsTheChosenEnabledIdAndRunsNothing)
{
    struct Case {
        int answer;
        int expected;
    };
    // An enabled item, a disabled one, an id the menu lacks, dismissal.
    const Case cases[] = {{111, 111}, {112, 0}, {999, 0}, {0, 0}};
    for (const Case& c : cases) {
        Menu menu;
        menu.addCommand(111, "Add Event Track");
        menu.addCommand(112, "Delete Event Track").setEnabled(false);
        int seenEntries = 0;
        // The hook answers with an id as if it had been picked; track still turns a disabled or
        // unknown id into 0.
        ScopedPopupTrackHook hook([&](const Menu& shown) {
            seenEntries = static_cast<int>(shown.entries().size());
            return c.answer;
        });
        EXPECT_EQ(menu.track(10, 20), c.expected) << "answer " << c.answer;
        // Shows that the hook really ran, and that the disabled item was still listed.
        EXPECT_EQ(seenEntries, 2);
        EXPECT_FALSE(menu.showing());
    }
}

} // namespace
