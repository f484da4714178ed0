#pragma once

#include <string>

namespace AdvXMLParser {
class Element;
}

// The scene's note and whether the note pane shows it when the scene is
// opened.
struct SceneNote {
    // The scene element's "Note" (added when absent): "hide" and "text".
    void saveNote(AdvXMLParser::Element& scene) const;
    // From the scene element's "Note": shown unless "hide" is exactly
    // "true", the text of "text". Without a "Note" the note is hidden and
    // the text stays.
    void loadNote(const AdvXMLParser::Element& scene);

    std::string text;
    bool showOnOpen = false;
};
