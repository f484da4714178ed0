#pragma once

#include "base/core/commands/RuntimeEngineEventListener.h"
#include "base/expr/script/Expression.h"
#include "base/expr/values/SymbolSource.h"
#include "runtime/GraphEngineData.h"
#include "runtime/GraphViewEventListener.h"
#include "runtime/RangeEventListener.h"
#include "runtime/StartSimulationEventListener.h"

#include <string>
#include <vector>

namespace QXData {
class GraphEntryData;
}

// Turns the entries of the graph settings into sampled curves: one step per
// physics tick while the settings follow the frame buffer, or one per
// generation when the evolve engine drives it. Keeps a bounded history per
// curve, follows the newest samples with the x window and fits the y range.
//
// The engine's state is guarded by its settings' sampling lock, which every
// step, reset and range update holds, so the user interface may edit the
// settings while a simulation thread samples.
class GraphEngine : public RangeEventListener,
                    public GraphViewEventListener,
                    public RuntimeEngineEventListener,
                    public StartSimulationEventListener,
                    public SymbolSource,
                    private QXData::GraphEngineData::EntryWatcher {
public:
    // The name the engine goes by among the symbols.
    static constexpr const char* kScriptName = "GraphEngine";
    // The sections of a profiler run, in this order.
    static constexpr const char* kProfilerSections[] = {"Dynamics", "Collision", "Bridge", "StateMachine"};
    // Profiler times are kept in milliseconds.
    static constexpr float kProfilerScale = 1000.0f;
    // The main frame's profiler output.
    static constexpr const char* kProfilerFileName = "Profiler.html";

    // An optional drawing view.
    class Client {
    public:
        virtual ~Client() = default;
        virtual void refresh(bool synchronously) = 0;
        virtual void setRanges(float xMin, float xMax, float yMin, float yMax) = 0;
    };

    // The history of one entry.
    struct Curve {
        explicit Curve(QXData::GraphEntryData* entry);
        bool isActive() const;
        // Evaluates the expression and keeps the value; keeps at most 2N - 1
        // samples (N > 0).
        void addSample(int n);

        QXData::GraphEntryData* entry;
        std::vector<float> samples;
        ExprParser::Expression expression;
        float minValue = 0.0f;
        float maxValue = 0.0f;
    };

    explicit GraphEngine(Client* client);
    ~GraphEngine() override;
    GraphEngine(const GraphEngine&) = delete;
    GraphEngine& operator=(const GraphEngine&) = delete;

    // Stores the settings; no reset.
    void setGraphEngineData(QXData::GraphEngineData* settings);
    QXData::GraphEngineData* getGraphEngineData() const { return m_settings; }
    float getX() const { return static_cast<float>(m_x); }

    // New curves for the settings' entries; needs settings.
    void resetSamples();
    void recordSample();
    void updateRanges(bool afterStep);

    void rangeChanged(const QX::Range<float>& range) override;
    void graphSettingsChanged() override;
    void physicsTicked();
    void simulationStarted();
    void onRuntimeTick() override { physicsTicked(); }
    void onStartSimulation() override { simulationStarted(); }

    // Copies of the curves and the counters, for views and tests.
    std::vector<Curve> getCurves() const;
    int getXStartIndex() const;
    int getXEndIndex() const;
    int getFirstSampleIndex() const;
    int getSampleCount() const;
    double getXStep() const;

    // A new run of the program-wide profiler, written to the named file.
    static void startProfiler(const std::string& fileName);
    // The script name "x".
    static void registerBindings();

private:
    void entryLeaving(QXData::GraphEntryData* entry) override;
    void resetSamplesLocked();
    void recordSampleLocked();
    void updateRangesLocked(bool afterStep);

    Client* m_client;
    std::vector<Curve> m_curves;
    int m_xStartIndex = 0;
    int m_xEndIndex = 0;
    int m_firstSampleIndex = 0;
    int m_sampleCount = 0;
    bool m_autoFitY = false;
    double m_xStep = 1.0;
    double m_x = 0.0;
    QXData::GraphEngineData* m_settings = nullptr;
};
