#pragma once

// The file dialogs' filter texts that belong to no registered format: the
// closing entry of every filter and the movie files. The formats' own
// entries come with their registration (FileFormatCatalog); the program's
// own document kinds are FileTypes' (FileProject.h).
namespace InterchangeFilters {
inline constexpr const char* kAllFiles = "All Files (*.*)|*.*||";
inline constexpr const char* kAvi = "AVI Files (*.avi)|*.avi|";
} // namespace InterchangeFilters
