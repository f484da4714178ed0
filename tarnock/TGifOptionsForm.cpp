#include "TGifOptionsForm.h"

#include "FrameDrawing.h"
#include "TMainForm.h"
#include "platform/gif/GifImage.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dialogs.h"

#include <algorithm>
#include <exception>

using platform::ui::Canvas;
using platform::ui::Image;

void TGifOptionsForm::SetDelay(int delay)
{
    m_delay = std::clamp(delay, MinDelay, MaxDelay);
}

void TGifOptionsForm::SetShrink(int shrink)
{
    m_shrink = std::clamp(shrink, MinShrink, MaxShrink);
}

bool TGifOptionsForm::BitBtn1Click()
{
    try {
        ProcessGif();
        return true;
    } catch (const std::exception& e) {
        platform::ui::messageBox({TMainForm::AppTitle, e.what(), platform::ui::MessageIcon::Error,
                                  platform::ui::MessageButtons::Ok});
        return false;
    }
}

void TGifOptionsForm::ProcessGif()
{
    const TarnockProject& project = m_main.Project();
    const std::string file = m_main.GifFileName() + ".gif";
    const ExportProgress& progress = m_main.links().Progress;
    progress.show();
    try {
        platform::gif::GifImage gif;
        Image frame(project.AnimationWidth, project.AnimationHeight);
        Image shrunk;
        if (m_shrink >= 2)
            shrunk = Image(project.AnimationWidth / m_shrink, project.AnimationHeight / m_shrink);
        const int count = static_cast<int>(project.Frames.size());
        for (int i = 0; i < count; ++i) {
            Canvas canvas(frame);
            DrawFrameScaled(canvas, project, project.Frames[static_cast<std::size_t>(i)], 1.0f);
            const Image* added = &frame;
            if (m_shrink >= 2) {
                ShrinkBitmap(frame, shrunk, m_shrink);
                added = &shrunk;
            }
            gif.addFrame(added->width(), added->height(), added->empty() ? nullptr : added->scanLine(0),
                         added->bytesPerLine(), m_delay);
            progress.setPosition(i * 100 / count);
            progress.processMessages();
        }
        if (Palette)
            gif.optimizeColorMap();
        gif.optimize(Merge, Crop);
        gif.saveFile(file);
    } catch (...) {
        progress.hide();
        throw;
    }
    m_main.ClearGifFileName();
    progress.hide();
}
