/*
 * Stands in for the run-time collision models so that tests can check which calls were made and in
 * what order. While a creator object exists it is the installed instance, and each model it makes
 * writes to the creator's log. The models hold a reference to that log and write to it even when
 * destroyed, so they must be gone before the creator is.
 */
#pragma once

#include "scene/nodes/bodies/CollisionModelData.h"
#include "scene/nodes/bodies/RuntimeCollisionModel.h"
#include "scene/nodes/bodies/RuntimeCollisionModelCreator.h"

#include <string>
#include <vector>

namespace nodetest {

// A run-time collision model that writes every call it receives to a log
// shared with its creator, ending with "destroyed" when it is deleted.
class RecordingRuntimeCollisionModel : public RuntimeCollisionModel {
public:
    explicit RecordingRuntimeCollisionModel(std::vector<std::string>& log) : m_log(log) {}
    ~RecordingRuntimeCollisionModel() override { m_log.push_back("destroyed"); }

    // Writes the material, whether a body was given, and the number: material "Wood" with no body
    // and number 2 gives "initialise Wood alone 2". The matrix is not recorded.
    void initialise(const QXData::CollisionModelData& data, const QXData::InertialBodyData* body, const QX::Matrix4&,
                    int incarnationNumber) override
    {
        m_log.push_back("initialise " + data.getMaterialName() + (body ? " with body " : " alone ")
                        + std::to_string(incarnationNumber));
    }
    void setMaterial(const std::string& name) override { m_log.push_back("setMaterial " + name); }
    // Reports success each time, so a failed enable cannot be played through with this model.
    bool enable() override
    {
        m_log.push_back("enable");
        return true;
    }
    void disable() override { m_log.push_back("disable"); }
    void clearContacts() override { m_log.push_back("clearContacts"); }
    // Records whether a body was passed; neither matrix is logged.
    void place(RuntimeBody* body, const QX::Matrix4&, const QX::Matrix4&) override
    {
        m_log.push_back(body ? "place on body" : "place free");
    }
    void disablePairWith(RuntimeCollisionModel&) override { m_log.push_back("disablePairWith"); }
    // Logs the call and frees nothing. The separate entry "destroyed" marks the actual deletion.
    void destroy() override { m_log.push_back("destroy"); }
    void release() override { m_log.push_back("release"); }
    // Hands out the public member itself, so a test sees what callers write through the reference.
    QX::Matrix4& getTransform() override { return transform; }
    bool isCollidingWith(const RuntimeCollisionModel&) const override { return false; }

    QX::Matrix4 transform;

private:
    std::vector<std::string>& m_log;
};

// Makes recording models that write to `log`; installed for its lifetime.
class RecordingCollisionModelCreator : public RuntimeCollisionModelCreator {
public:
    // The previous creator is read before this one is installed; the other way round it would save
    // itself. Creators whose lifetimes overlap must end in reverse order.
    RecordingCollisionModelCreator() : m_previous(RuntimeCollisionModelCreator::getInstance())
    {
        RuntimeCollisionModelCreator::setInstance(this);
    }
    // The creator installed before comes back.
    ~RecordingCollisionModelCreator() override { RuntimeCollisionModelCreator::setInstance(m_previous); }
    // A copy's destructor would put the previous creator back while this one was still in use.
    RecordingCollisionModelCreator(const RecordingCollisionModelCreator&) = delete;
    RecordingCollisionModelCreator& operator=(const RecordingCollisionModelCreator&) = delete;

    RuntimeCollisionModelPtr create() override
    {
        log.push_back("create");
        auto* model = new RecordingRuntimeCollisionModel(log);
        // A plain pointer beside the owning one returned below. It is not cleared when the model
        // is deleted, so it may be used only while the owner keeps the model.
        last = model;
        return RuntimeCollisionModelPtr(model);
    }

    std::vector<std::string> log;
    // The model made last; owned by the collision model.
    RecordingRuntimeCollisionModel* last = nullptr;
private:
    // Not owned, just kept to be put back by the destructor.
    RuntimeCollisionModelCreator* m_previous;
};

} // namespace nodetest
