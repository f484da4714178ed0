/*
 * Drives a property sheet first without a window and then with one, and compares a journal of what
 * its pages were told with the calls the test made. NotingPage writes each activation and each
 * edit notice into a vector the test owns, so one comparison checks both the order of the notices
 * and that there were no extra ones. The vector is declared before the sheet or page, because the
 * pages keep a reference to it.
 */
#include "platform/ui/sheets/PropertySheet.h"

#include "platform/ui/Widget.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using platform::ui::DialogControlKind;
using platform::ui::DialogTemplate;
using platform::ui::PropertyPage;
using platform::ui::PropertySheet;

constexpr int kSheetTestEditId = 1070;
constexpr int kSheetTestBoxId = 1080;

// Pages built from this share their control ids. Lookups go through a page's own dialog, so the
// same id on two pages does not clash.
DialogTemplate sheetTestTemplate(int id, const std::string& title)
{
    DialogTemplate result{id, title, 185, 146, {}};
    result.controls.push_back({DialogControlKind::Edit, kSheetTestEditId, "", {81, 23, 79, 12}});
    result.controls.push_back({DialogControlKind::CheckBox, kSheetTestBoxId, "Enabled", {17, 71, 61, 10}});
    return result;
}

// Notes its activations; refuses them while `refuse` is set.
class NotingPage : public PropertyPage {
public:
    NotingPage(int id, const std::string& title, std::vector<std::string>& journal)
        : PropertyPage(sheetTestTemplate(id, title)), m_journal(journal)
    {
        // The handler captures `this` and reads the text when it runs, so the journal gets what
        // the edit holds at the time of the notice.
        dialog().onEditChange(kSheetTestEditId, [this] { m_journal.push_back("edit " + dialog().text(kSheetTestEditId)); });
    }
    bool onSetActive() override
    {
        // Noted before the answer is given, so a refused activation leaves an entry too.
        m_journal.push_back("active " + title());
        return !refuse;
    }
    bool refuse = false;

private:
    std::vector<std::string>& m_journal;
};

TEST(PropertySheetPagesTest, PagesInOrderAndActivationWithoutAWindow)
{
    std::vector<std::string> journal;
    PropertySheet sheet("Options");
    // addPage hands back the very page it was given, which makes the downcast valid. The sheet
    // owns the page, so the pointer lasts as long as the sheet.
    auto* first = static_cast<NotingPage*>(sheet.addPage(std::make_unique<NotingPage>(524, "First", journal)));
    auto* second = static_cast<NotingPage*>(sheet.addPage(std::make_unique<NotingPage>(528, "Second", journal)));
    EXPECT_EQ(sheet.addPage(nullptr), nullptr);
    ASSERT_EQ(sheet.pageCount(), 2);
    EXPECT_EQ(sheet.page(0), first);
    EXPECT_EQ(sheet.page(2), nullptr);
    EXPECT_EQ(sheet.activeIndex(), -1);

    EXPECT_TRUE(sheet.setActivePage(1));
    EXPECT_EQ(sheet.activePage(), second);
    first->refuse = true;
    EXPECT_FALSE(sheet.setActivePage(0));
    EXPECT_EQ(sheet.activeIndex(), 1);
    EXPECT_FALSE(sheet.setActivePage(5));
    // The refused page 0 was asked and so appears. Index 5 has no page to ask and leaves no entry.
    EXPECT_EQ(journal, (std::vector<std::string>{"active Second", "active First"}));
}

TEST(PropertySheetPagesTest, TypingNotifiesTheEditAndSetTextDoesNot)
{
    std::vector<std::string> journal;
    NotingPage page(524, "First", journal);
    page.dialog().setText(kSheetTestEditId, "7");
    page.dialog().typeText(kSheetTestEditId, "12");
    // One notice with "12" shows that the typed text replaced the "7" rather than giving "712",
    // and that it was reported once, not for each character.
    EXPECT_EQ(journal, (std::vector<std::string>{"edit 12"}));
}

using PropertySheetWindowTest = UiTest;

TEST_F(PropertySheetWindowTest, ShownAsTabsWithTheFirstPageActive)
{
    std::vector<std::string> journal;
    PropertySheet sheet("Options");
    sheet.addPage(std::make_unique<NotingPage>(524, "First", journal));
    sheet.addPage(std::make_unique<NotingPage>(528, "Second", journal));
    ASSERT_TRUE(sheet.createModeless());
    EXPECT_FALSE(sheet.createModeless());
    EXPECT_EQ(sheet.addPage(std::make_unique<NotingPage>(1, "Late", journal)), nullptr);
    sheet.show();
    EXPECT_TRUE(sheet.shown());
    EXPECT_EQ(sheet.activeIndex(), 0);
    // A single entry: neither the second createModeless nor show activated the page again.
    EXPECT_EQ(journal, (std::vector<std::string>{"active First"}));
    // The second page's controls are made when it is first activated.
    EXPECT_EQ(sheet.page(1)->dialog().shownControl(kSheetTestBoxId), nullptr);
    const platform::ui::Image picture = sheet.render();
    EXPECT_GT(picture.width(), 0);
    EXPECT_TRUE(sheet.setActivePage(1));
    EXPECT_NE(sheet.page(1)->dialog().shownControl(kSheetTestBoxId), nullptr);
    sheet.hide();
    EXPECT_FALSE(sheet.shown());
}

} // namespace
