#pragma once

#include "app/views/panels/notes/SceneNotesEngine.h"

#include <functional>

class OrvSEngine;

// The notes of the engine's current scene; nothing is read or written while
// there is no engine.
class OrvSSceneNotesEngine : public SceneNotesEngine {
public:
    explicit OrvSSceneNotesEngine(std::function<OrvSEngine*()> engine);
    void getSceneNotes(bool& showOnOpen, std::string& text) const override;
    void setSceneNotes(bool showOnOpen, const std::string& text) override;

private:
    std::function<OrvSEngine*()> m_engine;
};
