#pragma once

#include <string>

// What the notes editor asks of the engine: the scene document's notes and
// their show-on-open flag, read and written (writing marks the scene
// modified).
class SceneNotesEngine {
public:
    virtual ~SceneNotesEngine() = default;
    virtual void getSceneNotes(bool& showOnOpen, std::string& text) const = 0;
    virtual void setSceneNotes(bool showOnOpen, const std::string& text) = 0;
};
