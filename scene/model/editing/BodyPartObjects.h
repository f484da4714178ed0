/*
 * Maps one set of static calls, chosen at compile time by object type, onto the differently named
 * methods of a body part. Ownership enters through add, comes back to the caller through release,
 * and is not handed back by remove. The general template is only declared, so using it with a type
 * that has no specialization fails to compile.
 */
#pragma once

#include "scene/nodes/bodies/CollisionModelData.h"
#include "scene/nodes/bodies/FluidObjectData.h"
#include "scene/nodes/bodies/MetaBodyData.h"

#include <memory>

namespace Commands {

// How a body part takes in and gives back one kind of its objects, so that
// one command template serves collision models and fluid objects alike.
template <typename T>
struct BodyPartObjects;

template <>
struct BodyPartObjects<QXData::CollisionModelData> {
    static void add(QXData::MetaBodyData& body, std::unique_ptr<QXData::CollisionModelData>&& object)
    {
        // The caller's pointer is passed on by reference, so it is emptied only once the body
        // part's method takes it.
        body.addCollisionModel(std::move(object));
    }
    static std::unique_ptr<QXData::CollisionModelData> release(QXData::MetaBodyData& body,
                                                               QXData::CollisionModelData* object)
    {
        return body.releaseCollisionModel(object);
    }
    static void remove(QXData::MetaBodyData& body, QXData::CollisionModelData* object)
    {
        body.removeCollisionModel(object);
    }
};

template <>
struct BodyPartObjects<QXData::FluidObjectData> {
    static void add(QXData::MetaBodyData& body, std::unique_ptr<QXData::FluidObjectData>&& object)
    {
        body.addFluidObject(std::move(object));
    }
    static std::unique_ptr<QXData::FluidObjectData> release(QXData::MetaBodyData& body,
                                                            QXData::FluidObjectData* object)
    {
        return body.releaseFluidObject(object);
    }
    static void remove(QXData::MetaBodyData& body, QXData::FluidObjectData* object)
    {
        body.removeFluidObject(object);
    }
};

} // namespace Commands
