/*
 * Enters the behaviour classes in the registries they share with the rest of the program and hands
 * the World's set-up two reader functions. The set-up calls those through plain function pointers
 * and gets back base-class objects it owns, so it needs no knowledge of the concrete types built
 * here.
 */
#include "behaviours/BehaviourRegistration.h"

#include "behaviours/BehaviourData.h"
#include "behaviours/Chromosome.h"
#include "behaviours/EvolvedIndividual.h"
#include "behaviours/FSMEditView.h"
#include "behaviours/Individual.h"
#include "behaviours/InitialVariableValues.h"
#include "behaviours/Interpreter.h"
#include "behaviours/NetworkConnectorData.h"
#include "behaviours/ThreeLayerNet.h"
#include "behaviours/VariableValue.h"
#include "behaviours/State.h"
#include "behaviours/TopLevelState.h"
#include "behaviours/Transition.h"
#include "scene/model/services/WorldSetUpCreators.h"

#include <memory>
#include <string>

namespace {

// One of the project's behaviours, as the World's set-up reads it; the
// top-level state reads the file all or nothing.
std::unique_ptr<BehaviourInterface> readBehaviour(const std::string& path)
{
    // The object is held by a unique_ptr before the read starts, so an exception from load frees
    // it and the caller never receives a half-read behaviour.
    auto behaviour = std::make_unique<QXData::TopLevelState>();
    behaviour->load(path);
    return behaviour;
}

// The project's individual to run, as the World's set-up reads it.
std::unique_ptr<EvaluationTask> readIndividual(const std::string& path)
{
    auto individual = std::make_unique<Individual>();
    individual->load(path);
    return individual;
}

} // namespace

void registerBehaviourClasses()
{
    Chromosome::Descriptor::registerBindings();
    Interpreter::registerBindings();
    QXData::VariableValue::registerBindings();
    QXData::NetworkConnectorData::registerBindings();
    ThreeLayerNet::registerBindings();
    InitialVariableValues::registerBindings();
    EvolvedIndividual::registerDocumentCreator();
    StateMachineEditor::FSMEditView::registerProperties();
    QXData::State::registerProperties();
    QXData::Transition::registerProperties();
    // Only the addresses are stored here; no file is read until the set-up calls a reader with a
    // path.
    WorldSetUpCreators::setBehaviourCreator(&readBehaviour);
    WorldSetUpCreators::setIndividualCreator(&readIndividual);
    QXData::BehaviourData::registerKind();
}
