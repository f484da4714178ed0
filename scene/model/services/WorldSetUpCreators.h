#pragma once

#include <memory>
#include <string>

class BehaviourInterface;
class EvaluationTask;
class EvolveEngineInterface;

// What the World's set-up makes from the project's files, made by the
// libraries that own those classes: behaviours (one per "State" file), the
// evolution settings ("EvolveEngine") and the individual to run
// ("Individual"). Each creator reads the file at the absolute path into a new
// object and hands it over, or throws; the World takes nothing from a failed
// read. The libraries install their creators when they register their
// classes; a creator that is not installed leaves the World without that part.
class WorldSetUpCreators {
public:
    using BehaviourCreator = std::unique_ptr<BehaviourInterface> (*)(const std::string& path);
    using EvolveEngineCreator = std::unique_ptr<EvolveEngineInterface> (*)(const std::string& path);
    using IndividualCreator = std::unique_ptr<EvaluationTask> (*)(const std::string& path);

    // Null uninstalls.
    static void setBehaviourCreator(BehaviourCreator creator);
    static void setEvolveEngineCreator(EvolveEngineCreator creator);
    static void setIndividualCreator(IndividualCreator creator);
    // The installed creator, or null.
    static BehaviourCreator getBehaviourCreator();
    static EvolveEngineCreator getEvolveEngineCreator();
    static IndividualCreator getIndividualCreator();
};
