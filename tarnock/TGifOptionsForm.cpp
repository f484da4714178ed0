/*
 * Keeps the GIF options within their ranges and runs the export on OK, turning a thrown error into
 * a message box and a false result.
 */
#include "tarnock/TGifOptionsForm.h"

#include "platform/ui/dialogs/Dialogs.h"

#include <algorithm>
#include <exception>

void TGifOptionsForm::SetDelay(int delay)
{
    m_delay = std::clamp(delay, kMinDelay, kMaxDelay);
}

void TGifOptionsForm::SetShrink(int shrink)
{
    m_shrink = std::clamp(shrink, kMinShrink, kMaxShrink);
}

bool TGifOptionsForm::BitBtn1Click()
{
    try {
        ProcessGif();
        return true;
    } catch (const std::exception& e) {
        platform::ui::messageBox({"Tarnock", e.what(), platform::ui::MessageIcon::Error,
                                  platform::ui::MessageButtons::Ok});
        return false;
    }
}

void TGifOptionsForm::ProcessGif()
{
    const GifSettings settings{m_delay, m_shrink, Merge, Crop, Palette};
    WriteAnimatedGif(m_main, settings, m_main.GifFileName() + ".gif", m_main.ExportProgressForm());
    // Reached only when the export did not throw, so a failed one keeps the file name.
    m_main.ClearGifFileName();
}
