/*
 * Drives a ConsoleWnd with a hand-moved clock while std::cout and std::wcout write into string
 * buffers. Text printed between OnCreate and OnDestroy must appear in the pane's edit; text
 * printed outside that span must land in the buffers. Writing alone shows nothing: posted calls
 * have to run, the clock has to move on by the flush delay, and showDueText then moves the text
 * across, which is what passDelay does in that order. The remaining cases cover text still waiting
 * at destruction, writers on several threads, and the pane's layout and colours.
 */
#include "app/controls/PanelLook.h"
#include "app/views/panels/ConsoleWnd.h"
#include "platform/ui/docking/DockPane.h"
#include "platform/ui/Form.h"
#include "platform/ui/editing/MultiLineEdit.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "tests/support/ImagePixels.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Stands in for the process's own standard output for the length of a test:
// both streams write into string buffers, and get their real buffers back
// at the end whatever happens.
class ConsoleWndTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // rdbuf returns the buffer it replaces, kept here for TearDown. The swap comes before a
        // test builds its pane, so the buffers the pane finds and later puts back are the
        // fixture's own.
        m_realNarrow = std::cout.rdbuf(&m_narrow);
        m_realWide = std::wcout.rdbuf(&m_wide);
    }
    void TearDown() override
    {
        // The string buffers are members and die with the fixture, so the streams must stop
        // pointing at them before that.
        std::cout.rdbuf(m_realNarrow);
        std::wcout.rdbuf(m_realWide);
        UiTest::TearDown();
    }

    EditLog::Clock clock()
    {
        // The lambda reads m_now at each call, so a pane that already holds the clock sees later
        // moves. It must not outlive the fixture.
        return [this] { return m_now; };
    }
    // Lets the posted calls run, then the delay pass, and shows the text.
    void passDelay(ConsoleWnd& console)
    {
        app().processEvents();
        // Moves by exactly the delay, so text that has waited that long and no longer must already
        // count as due.
        m_now += ConsoleWnd::kFlushDelay;
        console.showDueText();
    }

    std::stringbuf m_narrow;
    std::wstringbuf m_wide;
    std::chrono::steady_clock::time_point m_now{};

private:
    std::streambuf* m_realNarrow = nullptr;
    std::wstreambuf* m_realWide = nullptr;
};

TEST_F(ConsoleWndTest, ShowsBothStreamsOnlyWhileThePaneExists)
{
    platform::ui::Form frame("main");
    std::cout << "before\n";
    {
        ConsoleWnd console(clock());
        // Construction alone redirects nothing: this line is expected in m_narrow further down.
        std::cout << "constructed\n";
        ASSERT_EQ(0, console.OnCreate(frame));
        // The second line is split over two writes, and the edit must show it joined, with no
        // break added between them.
        std::cout << "narrow\nbare";
        std::cout << '\n';
        // Wide text must follow the narrow text written before it, so the two streams share one
        // order in the edit.
        std::wcout << L"wide \u00e9\n";
        EXPECT_EQ("", console.edit()->text()); // not before the delay
        passDelay(console);
        EXPECT_EQ("narrow\nbare\nwide \u00e9\n", console.edit()->text());
        EXPECT_EQ(4, console.edit()->lineCount()); // the last line is the empty one after the feed
        EXPECT_TRUE(console.edit()->showsEnd());
        console.OnDestroy();
        std::cout << "after\n";
        std::wcout << L"wide after\n";
    }
    std::cout << "gone\n";
    // Only the lines written before OnCreate and after OnDestroy are here; what the pane showed is
    // not written a second time.
    EXPECT_EQ("before\nconstructed\nafter\ngone\n", m_narrow.str());
    EXPECT_EQ(L"wide after\n", m_wide.str());
    EXPECT_EQ(&m_narrow, std::cout.rdbuf());
    EXPECT_EQ(&m_wide, std::wcout.rdbuf());
}

TEST_F(ConsoleWndTest, TextStillWaitingWhenThePaneGoesIsNotLost)
{
    platform::ui::Form frame("main");
    auto console = std::make_unique<ConsoleWnd>(clock());
    console->OnCreate(frame);
    // The delay never passes and OnDestroy is not called, so destruction alone has to put the
    // stream's buffer back and hand it the waiting text.
    std::cout << "last words\n";
    console.reset();
    EXPECT_EQ("last words\n", m_narrow.str());
    EXPECT_EQ(&m_narrow, std::cout.rdbuf());
}

TEST_F(ConsoleWndTest, LinesFromSeveralThreadsAllArriveInTheirOrder)
{
    platform::ui::Form frame("main");
    ConsoleWnd console(clock());
    console.OnCreate(frame);
    constexpr int kWriters = 4;
    constexpr int kLinesEach = 200;
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([w] {
            for (int i = 0; i < kLinesEach; ++i) {
                // Writers 1 and 3 use the wide stream, 0 and 2 the narrow one. Each line is built
                // whole and inserted once; with separate insertions, pieces from different threads
                // could mix within a line.
                if (w % 2)
                    std::wcout << (L"w" + std::to_wstring(w) + L" " + std::to_wstring(i) + L"\n");
                else
                    std::cout << ("w" + std::to_string(w) + " " + std::to_string(i) + "\n");
            }
        });
    for (std::thread& writer : writers)
        writer.join();
    passDelay(console);

    std::istringstream lines(console.edit()->text());
    // A writer seen for the first time gets 0 from the map, so its lines must start at 0 and rise
    // by one. How lines of different writers interleave is left open.
    std::map<int, int> next;
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        int writer = -1, index = -1;
        // A line torn or merged by the threads would fail to parse and end the test here.
        ASSERT_EQ(2, std::sscanf(line.c_str(), "w%d %d", &writer, &index)) << line;
        EXPECT_EQ(next[writer], index) << "writer " << writer;
        next[writer] = index + 1;
        ++count;
    }
    // 4 writers with 200 lines each make 800; a line lost at the end of a writer's run shows only
    // in this count.
    EXPECT_EQ(kWriters * kLinesEach, count);
    EXPECT_EQ("", m_narrow.str());
}

TEST_F(ConsoleWndTest, PaneSmoke)
{
    platform::ui::Form frame("main");
    frame.setClientSize(400, 200);
    ConsoleWnd console(clock());
    ASSERT_EQ(0, console.OnCreate(frame));
    // A second OnCreate is refused with -1, and the pane made by the first stays in use below.
    EXPECT_EQ(-1, console.OnCreate(frame));
    platform::ui::DockPane& pane = *console.pane();
    pane.setBounds(0, 0, 300, 120);
    frame.show();
    app().processEvents();
    EXPECT_EQ("Output", pane.caption());
    EXPECT_EQ(59402, pane.controlId());
    EXPECT_EQ(123, console.edit()->controlId());
    EXPECT_TRUE(console.edit()->readOnly());
    // The text area fills the client area below the caption.
    EXPECT_EQ(pane.clientWidth(), console.edit()->width());
    EXPECT_EQ(pane.clientHeight(), console.edit()->height());
    EXPECT_EQ(120 - pane.captionHeight(), pane.clientHeight());
    EXPECT_EQ(toUiColor(PanelLook::kText), console.OnCtlColor().text);
    EXPECT_EQ(toUiColor(PanelLook::kBackground), *console.OnCtlColor().background);

    std::cout << "hello\n";
    passDelay(console);
    const platform::ui::Image shown = pane.render();
    // The pane covers 300 * 120 = 36000 pixels and 12000 of them must have the background colour,
    // which leaves room for the caption and the text.
    EXPECT_GT(imagepixels::Count(shown, toUiColor(PanelLook::kBackground)), 300 * 40);
    EXPECT_GT(imagepixels::Count(shown, platform::ui::Color::white()), 0);
    pane.hide();
    EXPECT_FALSE(pane.shown());
    pane.show();
    EXPECT_TRUE(pane.shown());
}

} // namespace
