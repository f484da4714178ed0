#pragma once

#include "app/shell/commands/SelectionServices.h"

#include <string>
#include <utility>

// What every family of the main window's commands may ask of the program,
// declared once: the calls it shares with the main frame
// (SelectionServices), the current mode's frame and first selected
// character, the viewport view, the save range and the document's version
// control around a file that is written. Each family's services
// (RunEditServices, CreateDisplayServices, FileCommandServices,
// ExportMovieServices) add what that family alone asks; the program's
// answers to these are DocumentCommandLinks'. Without a mode, an engine, a
// document or a view the actions do nothing and the queries answer 0, false
// or nothing.
class CommandServices : public SelectionServices {
public:
    virtual int getCurrentFrame() = 0;
    // The display name of the current mode's first selected character.
    virtual std::string getSelectedCharacterName() = 0;

    // The viewport view: whether there is one, and a redraw.
    virtual bool hasView() = 0;
    virtual void requestRedraw() = 0;

    // The document's save range: first and last frame.
    virtual std::pair<int, int> getSaveRange() = 0;
    // The document's version-control hooks around a file that is written.
    virtual void preSave(const std::string& path) = 0;
    virtual void postSave(const std::string& path) = 0;
};
