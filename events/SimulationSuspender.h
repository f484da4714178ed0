#pragma once

// A scope during which the runtime engine neither plays back nor simulates
// in the background. Scopes nest across the process: the outermost entry
// marks the engine suspended and stops it, the outermost exit clears the
// mark and asks for a background look-ahead; inner ones only count. Without
// an installed engine the scopes only count.
class SimulationSuspender {
public:
    // What the scope asks of the engine; the runtime implements it and
    // installs itself while the engine exists.
    class Engine {
    public:
        virtual ~Engine() = default;
        virtual void setSuspended(bool suspended) = 0;
        // Stops playback and background simulation.
        virtual void stop() = 0;
        virtual void requestStrobe() = 0;
    };

    // A scope over the installed engine that asks for a look-ahead when it
    // is the outermost one to end.
    SimulationSuspender();
    // A scope over the given engine; with a null engine it does nothing at
    // all. When it is the outermost one to end it asks for a look-ahead
    // only when requestStrobe says so.
    SimulationSuspender(Engine* engine, bool requestStrobe);
    ~SimulationSuspender();
    SimulationSuspender(const SimulationSuspender&) = delete;
    SimulationSuspender& operator=(const SimulationSuspender&) = delete;

    static void setEngine(Engine* engine);
    // How many scopes are open.
    static int getDepth();

private:
    // Null: the engine installed when the scope begins and ends.
    Engine* m_engine = nullptr;
    bool m_requestStrobe = true;
    bool m_counted = true;
};
