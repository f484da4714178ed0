/*
 * Lets tests drive a CPelmorraView without a real window: one class plays the window, the other
 * owns the document, that window and the view. A test gives image points to the mouse helpers,
 * which convert them to window points and call the view's handlers. The outcome is then read from
 * the frame bitmap, from the composed image or from what the fake window recorded. Answers to
 * questions and file requests must be queued before the action that asks for them.
 */
#pragma once

#include "pelmorra/CPelmorraDoc.h"
#include "pelmorra/CPelmorraView.h"
#include "pelmorra/ViewHost.h"

#include "pelmorra/tests/FrameTestHelpers.h"

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace viewtest {

// Records what the view tells its window and answers its questions from
// queues the test fills.
class FakeHost : public ViewHost {
public:
    // -1 means the view has not set the field yet, which keeps it apart from a real 0 such as the
    // initial delay.
    int delay = -1, zoom = -1, leftWidth = -1, rightWidth = -1, previewLimit = -1, previewResets = 0;
    std::deque<bool> confirmAnswers;
    std::vector<std::string> questions; // "caption|text"
    std::vector<std::string> messages;
    std::deque<std::optional<std::filesystem::path>> files;
    std::vector<std::string> fileRequests; // "extension|filter"

    void SetDelayField(int d) override { delay = d; }
    void SetZoomField(int z) override { zoom = z; }
    void SetWidthFields(int l, int r) override
    {
        leftWidth = l;
        rightWidth = r;
    }
    void ResetPreviewRange() override { ++previewResets; }
    void SetPreviewLimit(int n) override { previewLimit = n; }
    bool Confirm(const std::string& text, const std::string& caption) override
    {
        // Recorded before the queue is checked, so a question without a queued answer is still
        // seen; it counts as a "no".
        questions.push_back(caption + "|" + text);
        if (confirmAnswers.empty())
            return false;
        const bool answer = confirmAnswers.front();
        confirmAnswers.pop_front();
        return answer;
    }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    std::optional<std::filesystem::path> AskOpenFile(const std::string& ext, const std::string& filter) override
    {
        fileRequests.push_back(ext + "|" + filter);
        if (files.empty())
            return std::nullopt;
        // A queued nullopt gives the same answer as an empty queue: no file was chosen.
        auto answer = files.front();
        files.pop_front();
        return answer;
    }
};

// A new document of the given size with `frames` white frames and a view
// on it; the mouse helpers take image points at the view's zoom.
struct Fixture {
    CPelmorraDoc doc;
    FakeHost host;
    // Optional because the view can be built only once the document has its frames. Declared last,
    // so it is destroyed before the document and host it was given.
    std::optional<CPelmorraView> view;

    explicit Fixture(int width = 12, int height = 8, int frames = 1)
    {
        // Supplies the size in place of a dialog, so it has to be set before OnNewDocument.
        doc.SetNewSizePrompt([=](int& w, int& h) {
            w = width;
            h = height;
        });
        doc.OnNewDocument();
        // Counts from 1 because the new document already has one frame: frames = 3 adds two.
        for (int i = 1; i < frames; ++i)
            doc.AddFrame();
        // Setting up must not count as a change, or tests of the modified flag would start from
        // true.
        doc.SetModifiedFlag(false);
        view.emplace(doc, host);
    }

    CPelmorraView& v() { return *view; }
    CFrameBitmap& frame(size_t i) { return *doc.GetFrameBitmap(i); }
    CFrameBitmap& current() { return frame(view->GetCurrentFrame()); }
    std::vector<std::string> picture() { return frametest::picture(current()); }
    // What the view shows as black, row by row, as picture() writes it.
    std::vector<std::string> shown() const
    {
        const platform::ui::Image image = view->Compose();
        std::vector<std::string> rows;
        for (int y = 0; y < image.height(); ++y) {
            std::string row;
            for (int x = 0; x < image.width(); ++x)
                row += image.pixel(x, y) == platform::ui::Color::black() ? '#' : '.';
            rows.push_back(row);
        }
        return rows;
    }

    // Converted at the moment of the call, so points stay right after a zoom change.
    ImagePoint win(ImagePoint p) const { return view->WindowFromImage(p); }
    using B = CPelmorraView::Button;
    void down(ImagePoint p, B b = B::Left) { view->OnButtonDown(b, win(p).x, win(p).y); }
    void move(ImagePoint p) { view->OnMouseMove(win(p).x, win(p).y); }
    void up(ImagePoint p, B b = B::Left) { view->OnButtonUp(b, win(p).x, win(p).y); }
    void dbl(ImagePoint p, B b = B::Left) { view->OnButtonDblClk(b, win(p).x, win(p).y); }
    void click(ImagePoint p, B b = B::Left)
    {
        down(p, b);
        up(p, b);
    }
    // Sends a single move, straight to the end point; a path with corners needs separate move()
    // calls.
    void drag(ImagePoint from, ImagePoint to, B b = B::Left)
    {
        down(from, b);
        move(to);
        up(to, b);
    }
};

} // namespace viewtest
