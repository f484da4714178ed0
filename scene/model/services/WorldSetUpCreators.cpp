/*
 * Keeps three process-wide creator functions in atomic pointers that start out null. A caller
 * fetches a creator, checks it for null and then calls it.
 */
#include "scene/model/services/WorldSetUpCreators.h"

#include <atomic>

namespace {

// Each pointer is atomic by itself, not the three as a group, so a reader can find one installed
// while another is still null.
std::atomic<WorldSetUpCreators::BehaviourCreator> behaviourCreator{nullptr};
std::atomic<WorldSetUpCreators::EvolveEngineCreator> evolveEngineCreator{nullptr};
std::atomic<WorldSetUpCreators::IndividualCreator> individualCreator{nullptr};

} // namespace

void WorldSetUpCreators::setBehaviourCreator(BehaviourCreator creator)
{
    behaviourCreator.store(creator);
}

void WorldSetUpCreators::setEvolveEngineCreator(EvolveEngineCreator creator)
{
    evolveEngineCreator.store(creator);
}

void WorldSetUpCreators::setIndividualCreator(IndividualCreator creator)
{
    individualCreator.store(creator);
}

WorldSetUpCreators::BehaviourCreator WorldSetUpCreators::getBehaviourCreator()
{
    return behaviourCreator.load();
}

WorldSetUpCreators::EvolveEngineCreator WorldSetUpCreators::getEvolveEngineCreator()
{
    return evolveEngineCreator.load();
}

WorldSetUpCreators::IndividualCreator WorldSetUpCreators::getIndividualCreator()
{
    return individualCreator.load();
}
