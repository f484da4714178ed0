#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {

class Widget;

// The movie writer's compression options dialog, modal. It goes through its
// hook when one is installed (tests answer there); otherwise the real dialog
// is shown when a GUI application runs, and without one the request is
// written to standard error and answered as cancelled.

// One codec the dialog offers, with the options it takes.
struct CompressionCodec {
    std::string name;
    std::uint32_t code = 0; // four-character code, first character in the lowest byte
    bool takesQuality = false;
    bool takesKeyFrameInterval = false;
    bool takesDataRate = false;
};

struct CompressionRequest {
    static constexpr std::int32_t kDefaultQuality = -1; // the codec's own
    static constexpr std::int32_t kBestQuality = 10000;

    std::vector<CompressionCodec> codecs;
    // Whether the key-frame interval and the data rate may be chosen at all.
    bool offerKeyFrameInterval = false;
    bool offerDataRate = false;
    // What the dialog starts with.
    std::size_t codecIndex = 0;
    std::int32_t quality = kDefaultQuality;
    std::int32_t keyFrameInterval = 0; // 0: none
    std::int32_t dataRate = 0;         // bytes per second; 0: none
    const Widget* owner = nullptr;     // the window the dialog belongs to; none: the active one
};

// What the user confirmed.
struct CompressionChoice {
    std::size_t codecIndex = 0;
    std::int32_t quality = CompressionRequest::kDefaultQuality;
    std::int32_t keyFrameInterval = 0;
    std::int32_t dataRate = 0;
};

using CompressionHook = std::function<std::optional<CompressionChoice>(const CompressionRequest&)>;
// Nothing when the user cancels (or there is no codec to choose).
std::optional<CompressionChoice> compressionDialog(const CompressionRequest& request);
// Installs a hook (an empty one restores the real dialog); returns the old one.
CompressionHook setCompressionHook(CompressionHook hook);

} // namespace platform::ui
