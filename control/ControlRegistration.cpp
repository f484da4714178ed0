#include "control/ControlRegistration.h"

#include "base/core/errors/QXException.h"
#include "control/Effector.h"
#include "control/EffectorData.h"
#include "control/JointEffectorMaker.h"
#include "control/RuntimeCharacterCreator.h"
#include "control/sensors/SensorRegistration.h"
#include "scene/model/characters/ControllerConnector.h"

#include <atomic>

void registerControlClasses()
{
    static std::atomic<bool> registered{false};
    if (registered.exchange(true))
        throw QXException("registerControlClasses() runs once per process.");
    ClassFactory<Effector>::registerKinds();
    EffectorBase::registerBindings();
    // Installed for the process's life, like the scene's other registries.
    static RuntimeCharacterCreator characters;
    CharacterCreator::setInstance(&characters);
    ClassFactory<QXData::EffectorBaseData>::registerKinds();
    // The one connector kind; the character file makes connectors by this key.
    ClassFactory<QXData::ControllerConnectorData>::getInstance().registerClass<ControllerConnector>(
        ControllerConnector::kElementName);
    static JointEffectorMaker defaultEffectors;
    QXData::DefaultEffectorMaker::setInstance(&defaultEffectors);
    registerSensorClasses();
}
