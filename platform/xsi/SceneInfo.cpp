/*
 * Maps the scene's timing unit, range and frame rate to fixed parameters of one template. The
 * numbers pass through as doubles and are not converted when the timing unit changes.
 */
#include "platform/xsi/SceneInfo.h"

#include "platform/xsi/Template.h"
#include "platform/xsi/detail/Layouts.h"

namespace platform::xsi {

using namespace detail;

Timing SceneInfo::timing() const
{
    // Any text other than kFramesText counts as seconds, so writing back the value read may
    // replace an unusual text with kSecondsText.
    return m_node->parameter(kTimingAt).text == kFramesText ? Timing::Frames : Timing::Seconds;
}

void SceneInfo::setTiming(Timing timing)
{
    m_node->setText(kTimingAt, timing == Timing::Frames ? kFramesText : kSecondsText);
}

double SceneInfo::start() const
{
    return *m_node->parameter(kStartAt).number;
}

double SceneInfo::end() const
{
    return *m_node->parameter(kEndAt).number;
}

double SceneInfo::frameRate() const
{
    return *m_node->parameter(kFrameRateAt).number;
}

void SceneInfo::setStart(double start)
{
    m_node->setDouble(kStartAt, start);
}

void SceneInfo::setEnd(double end)
{
    m_node->setDouble(kEndAt, end);
}

void SceneInfo::setFrameRate(double rate)
{
    m_node->setDouble(kFrameRateAt, rate);
}

} // namespace platform::xsi
