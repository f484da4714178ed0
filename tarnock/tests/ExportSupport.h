#pragma once

#include "tarnock/tests/ShownGif.h"
#include "platform/ui/Image.h"
#include "tarnock/ExportProgress.h"
#include "tarnock/FrameDrawing.h"
#include "tarnock/TGifOptionsForm.h"
#include "tarnock/tests/MainFormSupport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

// What an export showed on its progress form: every bar position and how
// often the form was shown and hidden.
struct ProgressRecord {
    std::vector<int> positions;
    int shown = 0, hidden = 0;

    // Records what `progress` is told from now on.
    void RecordProgress(ExportProgress& progress)
    {
        progress.Show = [this] { ++shown; };
        progress.Hide = [this] { ++hidden; };
        progress.SetPosition = [this](int p) { positions.push_back(p); };
    }
};

// The file is a 24-bit BMP of width × height holding `rendered`'s pixels.
// Callers wrap it in ASSERT_NO_FATAL_FAILURE: a file too short for its
// header ends the test.
inline void ExpectBmpFile(const std::filesystem::path& file, int width, int height,
                          const platform::ui::Image& rendered)
{
    const std::string bytes = TempDir::readFile(file);
    ASSERT_GE(bytes.size(), 54u) << file;
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    std::int32_t storedWidth = 0, storedHeight = 0;
    std::uint16_t bits = 0;
    std::memcpy(&storedWidth, bytes.data() + 18, 4);
    std::memcpy(&storedHeight, bytes.data() + 22, 4);
    std::memcpy(&bits, bytes.data() + 28, 2);
    EXPECT_EQ(storedWidth, width);
    EXPECT_EQ(storedHeight, height);
    EXPECT_EQ(bits, 24);
    EXPECT_TRUE(platform::ui::Image::loadBmp(bytes).samePixels(rendered)) << file;
}

// Each decoded frame k is the box-filtered `rendered(k)` shrunk by `factor`
// into width × height.
template <class Rendered>
void ExpectShrunkFrames(const ShownGif& gif, int width, int height, double factor, const Rendered& rendered)
{
    for (std::size_t k = 0; k < gif.frames.size(); ++k) {
        platform::ui::Image shrunk(width, height);
        ShrinkBitmap(rendered(static_cast<int>(k)), shrunk, factor);
        EXPECT_TRUE(gif.frames[k].samePixels(shrunk)) << "frame " << k;
    }
}

// Save Animation with a name typed under a filter (1 project, 2 GIF, 3
// bitmaps): a typed extension of one of the three kinds picks the kind, a
// name without one takes the filter's. `form` holds stored frames;
// `readsAsProject` tells whether a file reads as the build's project.
template <class Form>
void ExpectTheTypedExtensionPicksTheKind(Form& form,
                                         const std::function<bool(const std::filesystem::path&)>& readsAsProject)
{
    const struct {
        const char* typed;
        int filterIndex;
        const char* written;
    } cases[] = {
        {"two.gif", 1, "two.gif"}, {"two.GIF", 3, "two.gif"}, {"two.tnk", 2, "two.tnk"},
        {"two.bmp", 1, "two0.bmp"}, {"two", 2, "two.gif"},     {"two", 3, "two0.bmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " under filter " + std::to_string(c.filterIndex));
        TempDir out;
        ScriptedDialogs dialogs;
        TGifOptionsForm options(form);
        form.links().ShowGifOptions = [&](const std::string&) { EXPECT_TRUE(options.BitBtn1Click()); };
        dialogs.files.push_back(platform::ui::FileChoice{out / c.typed, c.filterIndex});
        form.SaveAnimation1Click();
        EXPECT_TRUE(dialogs.messages.empty());
        std::set<std::string> written;
        for (const auto& entry : std::filesystem::directory_iterator(out.path()))
            written.insert(entry.path().filename().string());
        EXPECT_EQ(written, std::set<std::string>{c.written});
        if (written.count(c.written) == 0)
            continue;
        const std::filesystem::path file = out / c.written;
        const std::string extension = file.extension().string();
        if (extension == ".gif")
            EXPECT_EQ(TempDir::readFile(file).substr(0, 4), "GIF8");
        else if (extension == ".bmp")
            EXPECT_EQ(TempDir::readFile(file).substr(0, 2), "BM");
        else
            EXPECT_TRUE(readsAsProject(file));
    }
}
