#pragma once

#include "tarnock/AnimationSizeHost.h"
#include "tarnock/gui/OptionsWindow.h"

#include "platform/ui/Image.h"
#include "platform/ui/dialogs/Dialogs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// What both builds' window tests of the largest animation share.

// A white BMP file of that size in the folder, one bit a pixel.
inline std::filesystem::path WhiteBmp(const std::filesystem::path& folder, const std::string& name, int width,
                                      int height)
{
    platform::ui::Image picture(width, height);
    picture.fill(platform::ui::Color::white());
    picture.setPixelFormat(1, {platform::ui::Color::black(), platform::ui::Color::white()});
    const std::filesystem::path file = folder / name;
    picture.saveBmpFile(file);
    return file;
}

// The tallest animation `width` wide whose project opens again, found
// through the window's own refusal: one pixel more is refused.
inline int TallestOpenable(const AnimationSizeHost& host, int width)
{
    int accepted = TOptionsForm::kMinSide, refused = TOptionsForm::kMaxSide + 1;
    while (refused - accepted > 1) {
        const int middle = (accepted + refused) / 2;
        (host.SizeRefusal(width, middle) ? refused : accepted) = middle;
    }
    return accepted;
}

// Options as a person meets it at the edge: width x (tallest + 1) typed and
// OK refused at once, naming that size, with the form left open; then
// width x tallest taken.
inline void RefuseThenTakeTheTallest(OptionsWindow& options, const std::vector<platform::ui::MessageRequest>& messages,
                                     int width, int tallest)
{
    options.widthEdit().typeText(std::to_string(width));
    options.heightEdit().typeText(std::to_string(tallest + 1));
    const std::size_t shown = messages.size();
    options.okButton().click();
    ASSERT_EQ(messages.size(), shown + 1);
    const std::string refusal = "An animation of " + std::to_string(width) + " x " + std::to_string(tallest + 1) +
        " could not be opened again once saved: ";
    EXPECT_EQ(messages.back().text.rfind(refusal, 0), 0u) << messages.back().text;
    EXPECT_TRUE(options.form().visible()) << "the form stays open for another size";
    options.heightEdit().typeText(std::to_string(tallest));
    options.okButton().click();
    EXPECT_FALSE(options.form().visible());
}
