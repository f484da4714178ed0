/*
 * Tells whether two body parts touch by comparing their collision surfaces, and shares one sensor
 * per pair through a program-wide cache. Sensors enter the cache either in initialise() or in
 * getForPair(), which makes one on demand and leaves it to the run-time character. The cache holds
 * bare pointers, so a sensor takes itself out when it is destroyed. Script reads go through
 * getSymbol() and getBool() to the virtual getValue(), which lets the character kind reuse them.
 */
#include "control/sensors/collision/SensorIsCollidingWith.h"

#include "base/core/containers/TypeName.h"
#include "base/expr/bindings/ReadMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "control/RuntimeCharacter.h"
#include "control/sensors/collision/SensorIsColliding.h"
#include "control/sensors/collision/SensorIsCollidingWithCharacter.h"
#include "physics/sim/PhysicsCollisionModel.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/bodies/MetaBodyData.h"

#include <functional>
#include <map>
#include <utility>

namespace Sensors {

namespace {

using BodyPair = std::pair<QXData::MetaBodyData*, QXData::MetaBodyData*>;

// Lower address first, so both orders of a pair find one entry.
BodyPair pairKey(QXData::MetaBodyData* a, QXData::MetaBodyData* b)
{
    // std::less orders even unrelated pointers, which a plain < does not promise. With a below b,
    // both (a, b) and (b, a) give (a, b).
    return std::less<QXData::MetaBodyData*>()(b, a) ? BodyPair(b, a) : BodyPair(a, b);
}

std::map<BodyPair, SensorIsCollidingWith*>& pairCache()
{
    static std::map<BodyPair, SensorIsCollidingWith*> entries;
    return entries;
}

} // namespace

SensorIsCollidingWith::SensorIsCollidingWith(const MetaBodySensorArgs& args)
    : MetaBodySensor(args), m_other(args.metaBody1)
{
}

SensorIsCollidingWith::~SensorIsCollidingWith()
{
    auto& entries = pairCache();
    // Searches by pointer and not by key, because setOther() may have changed the pair since the
    // sensor was entered.
    for (auto it = entries.begin(); it != entries.end();) {
        if (it->second == this)
            it = entries.erase(it);
        else
            ++it;
    }
}

bool SensorIsCollidingWith::touches(QXData::MetaBodyData& own, QXData::MetaBodyData& other)
{
    for (const auto& otherSurface : other.getCollisionModels()) {
        PhysicsCollisionModel* otherModel = SensorIsColliding::collidingModel(*otherSurface.second);
        // A surface that touches nothing cannot touch own, so the inner loop is skipped.
        if (!otherModel)
            continue;
        for (const auto& ownSurface : own.getCollisionModels()) {
            PhysicsCollisionModel* ownModel = SensorIsColliding::collidingModel(*ownSurface.second);
            // Both surfaces may be colliding with something else, such as the ground, so the
            // partner itself has to be checked.
            if (ownModel && otherModel->isCollidingWith(*ownModel))
                return true;
        }
    }
    return false;
}

float SensorIsCollidingWith::getValue()
{
    QXData::MetaBodyData* own = getMetaBody();
    // A missing body part on either side reads as not touching.
    m_result = own && m_other && touches(*own, *m_other);
    return m_result ? 1.0f : 0.0f;
}

bool SensorIsCollidingWith::getBool()
{
    // Virtual, so a derived sensor's own test sets m_result.
    getValue();
    return m_result;
}

ExprParser::ValuePtr SensorIsCollidingWith::getSymbol(const std::string& name)
{
    ExprParser::ValuePtr value;
    // Names the base class might answer for other sensors are stopped here.
    if (name == kNormalizedName || name == kUnNormalizedName)
        return MetaBodySensor::getSymbol(name);
    value.makeNull();
    return value;
}

void SensorIsCollidingWith::initialise(const MetaBodySensorArgs& args)
{
    // An earlier sensor of the pair keeps its place, and this one works uncached.
    pairCache().try_emplace(pairKey(args.metaBody, args.metaBody1), this);
}

SensorIsCollidingWith* SensorIsCollidingWith::getForPair(QXData::MetaBodyData* own, QXData::MetaBodyData* other,
                                                         QXData::CharacterData* character, int unused)
{
    const BodyPair key = pairKey(own, other);
    auto cached = pairCache().find(key);
    // The cache comes before the character, so a known pair is answered even when character is
    // null.
    if (cached != pairCache().end())
        return cached->second;
    auto* runtime = character ? dynamic_cast<RuntimeCharacter*>(character->getRuntimeCharacter()) : nullptr;
    if (!runtime)
        return nullptr;
    auto made = std::make_unique<SensorIsCollidingWith>(MetaBodySensorArgs{.metaBody = own, .metaBody1 = other, .character = character, .index = unused});
    // The pointer is taken before the move; after it the run-time character owns the sensor.
    SensorIsCollidingWith* sensor = made.get();
    runtime->addOwnedSensor(std::move(made));
    pairCache().emplace(key, sensor);
    return sensor;
}

void SensorIsCollidingWith::clearCache()
{
    // This covers the pairs of all characters, so the next getForPair() for any of them starts
    // afresh.
    pairCache().clear();
}

void SensorIsCollidingWith::registerBindings()
{
    auto addReadings = [](const std::string& className, auto* binding) {
        ReflectionRegistry::SymbolTable& table = ReflectionRegistry::getInstance().getClassSymbols(className);
        addBinding(table, kNormalizedName, binding);
        addBinding(table, kUnNormalizedName, binding);
    };
    using S = SensorIsCollidingWith;
    addReadings(getStaticTypeName<S>(), ExprParser::ReadMethodType<S, bool, &S::getBool>::instance());
    // The same getBool binding serves the character kind, since it calls getValue() virtually.
    addReadings(getStaticTypeName<SensorIsCollidingWithCharacter>(),
                ExprParser::ReadMethodType<S, bool, &S::getBool>::instance());
}

} // namespace Sensors
