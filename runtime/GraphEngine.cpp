/*
 * Samples the expressions of the graph settings into curves and derives the visible ranges from
 * them. simulationStarted rebuilds the curves and the x step; while the settings follow the frame
 * buffer, physicsTicked then adds one sample per tick, after which updateRangesLocked moves the
 * window and informs the client. Changes from the user interface come in by rangeChanged and
 * graphSettingsChanged, which leave the samples alone. The methods ending in Locked rely on their
 * caller to hold the settings' sampling lock.
 */
#include "runtime/GraphEngine.h"

#include "base/core/util/ConsoleLine.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/errors/QXException.h"
#include "base/core/threads/SectionTimingProfile.h"
#include "base/core/containers/TypeName.h"
#include "base/expr/bindings/ReadMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/ValuePtrType.h"
#include "runtime/GraphEntryData.h"
#include "runtime/RuntimeEngine.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

using XBinding = ExprParser::ReadMethodType<GraphEngine, float, &GraphEngine::getX>;

// The settings' sampling lock, or none while the engine has no settings.
std::unique_lock<std::recursive_mutex> lockOf(QXData::GraphEngineData* settings)
{
    if (settings == nullptr)
        return std::unique_lock<std::recursive_mutex>();
    // The mutex is recursive because the settings' own accessors lock it again on the same thread
    // while a step holds it.
    return std::unique_lock<std::recursive_mutex>(settings->getSamplingLock());
}

} // namespace

GraphEngine::Curve::Curve(QXData::GraphEntryData* entry) : entry(entry)
{
    if (!entry->isActive())
        return;
    try {
        expression.setExpression(entry->getExpression(), nullptr, true, false, nullptr, true);
    } catch (const QXException& error) {
        // An expression that does not compile switches its entry off; the curve stays in the list
        // but takes no samples.
        printConsoleLine(error.what());
        entry->activate(false);
    }
}

bool GraphEngine::Curve::isActive() const
{
    return entry->isActive();
}

// A result without a type counts as 0. An expression that throws switches its entry off and adds
// nothing, while the samples taken before remain.
void GraphEngine::Curve::addSample(int n)
{
    if (!isActive())
        return;
    float value = 0.0f;
    try {
        expression.evaluate();
        ExprParser::ValuePtrType* type = expression.result.getType();
        if (type != nullptr)
            value = type->getReal(expression.result);
    } catch (const QXException& error) {
        printConsoleLine(error.what());
        entry->activate(false);
        return;
    }
    if (samples.empty()) {
        minValue = value;
        maxValue = value;
    } else {
        if (value < minValue)
            minValue = value;
        if (value > maxValue)
            maxValue = value;
    }
    samples.push_back(value);
    // Trimming waits for 2n samples and then drops n, so the costly erase and rescan come once in
    // n steps. With n = 100 the 200th sample leaves the newest 100. The extremes are searched anew
    // because the old ones may have been among the dropped samples. With n at 0 or below the
    // history grows without bound.
    if (n > 0 && samples.size() >= 2 * static_cast<std::size_t>(n)) {
        samples.erase(samples.begin(), samples.begin() + n);
        minValue = *std::min_element(samples.begin(), samples.end());
        maxValue = *std::max_element(samples.begin(), samples.end());
    }
}

GraphEngine::GraphEngine(Client* client) : m_client(client) {}

GraphEngine::~GraphEngine()
{
    // Takes the engine off the settings' watcher list, so that they do not call a destroyed
    // object. Settings still stored here must therefore be alive.
    setGraphEngineData(nullptr);
}

void GraphEngine::setGraphEngineData(QXData::GraphEngineData* settings)
{
    if (settings == m_settings)
        return;
    // The curves point at entries of the old settings, so they go together with the registration,
    // under the old settings' lock.
    if (m_settings != nullptr) {
        auto lock = lockOf(m_settings);
        m_settings->removeEntryWatcher(this);
        m_curves.clear();
    }
    m_settings = settings;
    if (m_settings != nullptr)
        m_settings->addEntryWatcher(this);
}

void GraphEngine::resetSamples()
{
    auto lock = lockOf(m_settings);
    resetSamplesLocked();
}

void GraphEngine::resetSamplesLocked()
{
    // The y range follows the curves from here until graphSettingsChanged ends it.
    m_autoFitY = true;
    m_curves.clear();
    m_curves.reserve(m_settings->getEntryCount());
    for (const auto& entry : m_settings->getEntries())
        if (!entry->isFunctionOfX())
            m_curves.emplace_back(entry.get());
    // One unit per sample is the default; simulationStarted replaces it when it knows the frame
    // rate.
    m_xStep = 1.0;
    m_sampleCount = 0;
    m_firstSampleIndex = 0;
}

void GraphEngine::recordSample()
{
    auto lock = lockOf(m_settings);
    recordSampleLocked();
}

void GraphEngine::recordSampleLocked()
{
    const int n = m_settings != nullptr ? m_settings->getMinNumTimeSteps() : 0;
    for (Curve& curve : m_curves)
        curve.addSample(n);
    ++m_sampleCount;
    // Keeps the counters in step with the trimming in addSample. With n = 100, the 200th sample
    // moves the first index from 0 to 100 and sets the count back to 100, so the end index stays
    // 200.
    if (n != 0 && static_cast<unsigned>(m_sampleCount) >= 2u * static_cast<unsigned>(n)) {
        m_firstSampleIndex += n;
        m_sampleCount = n;
    }
    updateRangesLocked(true);
    if (m_client != nullptr)
        m_client->refresh(false);
}

void GraphEngine::updateRanges(bool afterStep)
{
    auto lock = lockOf(m_settings);
    updateRangesLocked(afterStep);
}

// After a step the x window moves to the newest samples; otherwise it stays and only the y range
// may be fitted.
void GraphEngine::updateRangesLocked(bool afterStep)
{
    float lower = 0.0f;
    float upper = 1.0f;
    if (afterStep) {
        m_xStartIndex = m_firstSampleIndex;
        m_xEndIndex = m_firstSampleIndex + m_sampleCount;
        if (m_settings != nullptr) {
            float xMin = static_cast<float>(m_firstSampleIndex * m_xStep);
            const float xMax = static_cast<float>((m_firstSampleIndex + m_sampleCount) * m_xStep);
            const float width = m_settings->getMaxAutoWidth();
            // Limits the window to the newest part: 1000 samples at a step of 0.25 end at x = 250,
            // and a width of 100 starts the window at 150. A width of 0 shows the whole kept
            // history.
            if (width > 0.0f)
                xMin = std::max(xMin, xMax - width);
            m_settings->setRanges(xMin, xMax, m_settings->getYMin(), m_settings->getYMax());
        }
    }
    if (m_settings != nullptr) {
        lower = m_settings->getYMin();
        upper = m_settings->getYMax();
    }
    // Inactive curves do not count. If none is active, the limits read from the settings just
    // above are written back unchanged.
    if (m_autoFitY) {
        bool first = true;
        for (const Curve& curve : m_curves) {
            if (!curve.isActive())
                continue;
            if (first) {
                lower = curve.minValue;
                upper = curve.maxValue;
                first = false;
            } else {
                lower = std::min(lower, curve.minValue);
                upper = std::max(upper, curve.maxValue);
            }
        }
        if (m_settings != nullptr) {
            m_settings->setYMin(lower);
            m_settings->setYMax(upper);
        }
    }
    // The ranges are read back from the settings, since these ignore values that would leave a
    // range empty.
    if (m_client != nullptr && m_settings != nullptr)
        m_client->setRanges(m_settings->getXMin(), m_settings->getXMax(), m_settings->getYMin(),
                            m_settings->getYMax());
}

void GraphEngine::physicsTicked()
{
    if (m_settings != nullptr && m_settings->attachToFrameBuffer())
        recordSample();
}

void GraphEngine::simulationStarted()
{
    if (m_settings == nullptr || !m_settings->attachToFrameBuffer())
        return;
    auto lock = lockOf(m_settings);
    resetSamplesLocked();
    RuntimeEngine* engine = RuntimeEngine::getInstance();
    // Without an engine or a frame buffer the step stays at the 1.0 that the reset gave it.
    if (engine == nullptr || engine->getFrameBuffer() == nullptr)
        return;
    // One step is one physics tick; the simulation rate is its inverse.
    const double simulationRate = 1.0 / engine->getPhysicsAdapter().getTimeStep();
    // Measures x in frames: a time step of 0.01 gives 100 ticks a second, so at 25 frames a second
    // each sample advances x by 0.25.
    m_xStep = static_cast<double>(engine->getFrameBuffer()->getFrameRate()) / simulationRate;
}

void GraphEngine::rangeChanged(const QX::Range<float>& range)
{
    if (m_settings == nullptr || !m_settings->attachToFrameBuffer())
        return;
    auto lock = lockOf(m_settings);
    // Widens the range to whole frames and cuts it off at 0, then turns frames into sample
    // indices. From 10.5 to 20.2 becomes 10 to 21, which at a step of 0.25 is index 40 to 84.
    const int start = static_cast<int>(std::max(0.0f, range.lo));
    const int end = static_cast<int>(std::ceil(range.hi));
    m_xStartIndex = static_cast<int>(start / m_xStep);
    m_xEndIndex = static_cast<int>(end / m_xStep);
    m_settings->setXMin(static_cast<float>(start));
    m_settings->setXMax(static_cast<float>(end));
    updateRangesLocked(false);
    if (m_client != nullptr)
        m_client->refresh(m_settings->updateSynchronously());
}

void GraphEngine::graphSettingsChanged()
{
    if (m_settings == nullptr)
        return;
    auto lock = lockOf(m_settings);
    // The user's y range must survive the coming steps, so fitting stops until the next reset.
    m_autoFitY = false;
    // Rounds outwards so that samples partly inside the window are included: 10.1 to 20.1 at a
    // step of 0.25 gives index 40 to 81.
    m_xStartIndex = static_cast<int>(std::floor(m_settings->getXMin() / m_xStep));
    m_xEndIndex = static_cast<int>(std::ceil(m_settings->getXMax() / m_xStep));
    updateRangesLocked(false);
    if (m_client != nullptr)
        m_client->refresh(m_settings->updateSynchronously());
}

std::vector<GraphEngine::Curve> GraphEngine::getCurves() const
{
    auto lock = lockOf(m_settings);
    // The copy lets a view draw without holding the lock, but its curves still point at the
    // settings' own entries.
    return m_curves;
}

// Each getter locks for itself, so a sampling step may fall between two calls.
int GraphEngine::getXStartIndex() const
{
    auto lock = lockOf(m_settings);
    return m_xStartIndex;
}

int GraphEngine::getXEndIndex() const
{
    auto lock = lockOf(m_settings);
    return m_xEndIndex;
}

int GraphEngine::getFirstSampleIndex() const
{
    auto lock = lockOf(m_settings);
    return m_firstSampleIndex;
}

int GraphEngine::getSampleCount() const
{
    auto lock = lockOf(m_settings);
    return m_sampleCount;
}

double GraphEngine::getXStep() const
{
    auto lock = lockOf(m_settings);
    return m_xStep;
}

void GraphEngine::startProfiler(const std::string& fileName)
{
    SectionTimingProfile& profile = SectionTimingProfile::getInstance();
    profile.setup(std::vector<std::string>(std::begin(kProfilerSections), std::end(kProfilerSections)));
    profile.setScale(kProfilerScale);
    profile.setName(fileName);
}

void GraphEngine::registerBindings()
{
    ReflectionRegistry::SymbolTable& table =
        ReflectionRegistry::getInstance().getClassSymbols(getStaticTypeName<GraphEngine>());
    addBinding(table, "x", XBinding::instance());
}

// A curve holds a bare pointer to its entry and must go before the entry is deleted. The other
// curves keep their samples. An entry that returns gets a curve again only at the next reset.
void GraphEngine::entryLeaving(QXData::GraphEntryData* entry)
{
    // Called under the sampling lock.
    m_curves.erase(std::remove_if(m_curves.begin(), m_curves.end(),
                                  [entry](const Curve& curve) { return curve.entry == entry; }),
                   m_curves.end());
}
