#pragma once

#include "scene/model/document/SceneData.h"

namespace QXData {

// Marks the current scene modified when it goes, whether the step it
// guards ended or broke off part way: a step that has begun to change the
// scene leaves it to be saved, so New, Open and Exit ask first.
class SceneChangeMark {
public:
    SceneChangeMark() = default;
    SceneChangeMark(const SceneChangeMark&) = delete;
    SceneChangeMark& operator=(const SceneChangeMark&) = delete;
    ~SceneChangeMark() { markSceneModified(); }
};

} // namespace QXData
