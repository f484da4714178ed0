#include "behaviours/BehaviourRegistration.h"

#include "behaviours/BehaviourData.h"
#include "behaviours/Chromosome.h"
#include "behaviours/EvolvedIndividual.h"
#include "behaviours/FSMEditView.h"
#include "behaviours/Interpreter.h"
#include "behaviours/State.h"
#include "behaviours/Transition.h"

void registerBehaviourClasses()
{
    Chromosome::Descriptor::registerBindings();
    Interpreter::registerBindings();
    EvolvedIndividual::registerDocumentCreator();
    StateMachineEditor::FSMEditView::registerProperties();
    QXData::State::registerProperties();
    QXData::Transition::registerProperties();
    QXData::BehaviourData::registerKind();
}
