#pragma once

#include "base/math/Matrix4.h"

#include <memory>
#include <string>

class RuntimeBody;

namespace QXData {
class CollisionModelData;
class InertialBodyData;
} // namespace QXData

// The run-time collision model of a collision model: a shape in the physics
// world's collision space with its own world transform, a contact material
// and the partners it touched in the last contact pass. The physics layer
// implements it over the physics kit and makes it through the installed
// RuntimeCollisionModelCreator; the collision model owns it.
class RuntimeCollisionModel {
public:
    // Releases the model before deleting it, so every owner gives its kit
    // resources back in the same order.
    struct Releaser {
        void operator()(RuntimeCollisionModel* model) const
        {
            model->release();
            delete model;
        }
    };

    virtual ~RuntimeCollisionModel() = default;

    // Makes the kit model from the data's own shape, else the body's shape,
    // at the data's transform placed relative to the body transform, with
    // the data's material, and tags it with the incarnation number. It is
    // not yet in the collision space. Throws KernelIncarnateException when
    // there is neither shape.
    virtual void initialise(const QXData::CollisionModelData& data, const QXData::InertialBodyData* body,
                            const QX::Matrix4& bodyTransform, int incarnationNumber) = 0;
    // The contact material of that name; an unknown name takes the first.
    virtual void setMaterial(const std::string& materialName) = 0;

    // Takes part in collision detection, or no longer. Enabling answers
    // false when the collision space has no room for the model.
    virtual bool enable() = 0;
    virtual void disable() = 0;
    // Forgets the partners of the last contact pass.
    virtual void clearContacts() = 0;
    // Follows the body at the own transform as its offset, or, without a
    // body, stands alone at the own transform relative to the reference;
    // either way it is in the collision space again.
    virtual void place(RuntimeBody* body, const QX::Matrix4& reference, const QX::Matrix4& ownRelative) = 0;
    // The collision space never reports contacts between the two.
    virtual void disablePairWith(RuntimeCollisionModel& other) = 0;

    // Takes the kit model out of the space and destroys it and its shape.
    virtual void destroy() = 0;
    // Frees what the model holds of the kit; called before deletion.
    virtual void release() = 0;

    // The world transform, rows 0 to 2 the axes and row 3 the position;
    // writes move the kit model.
    virtual QX::Matrix4& getTransform() = 0;
    // True while the model follows a body and reads its world transform
    // from it when asked: a transform written to it then is not kept, and
    // need not be written.
    virtual bool followsBody() const { return false; }
    // Whether the other model was among the partners of the last contact
    // pass.
    virtual bool isCollidingWith(const RuntimeCollisionModel& other) const = 0;
};

// How collision models hold their run-time model.
using RuntimeCollisionModelPtr = std::unique_ptr<RuntimeCollisionModel, RuntimeCollisionModel::Releaser>;
