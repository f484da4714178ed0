#include "scene/model/document/CameraEvaluationScope.h"

#include <atomic>

namespace {

// Raised on the renderer's thread, read on the simulation's.
std::atomic<bool> evaluating{false};

} // namespace

CameraEvaluationScope::CameraEvaluationScope() : m_previous(evaluating.exchange(true)) {}

CameraEvaluationScope::~CameraEvaluationScope()
{
    evaluating.store(m_previous);
}

bool CameraEvaluationScope::isActive()
{
    return evaluating.load();
}
