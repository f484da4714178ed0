#pragma once

// The scene document template's descriptor: window title, document name,
// new-file name, filter name, extension list, file type id and name, one per
// line.
inline constexpr const char* kSceneDocumentString =
    "kestrova 2.7\n\nkestrova 2.7\nkestrova PE Scenes (*.kps)\n.kps\nkestrovaProject\nkestrova.Document";
