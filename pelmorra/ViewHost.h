#pragma once

#include <filesystem>
#include <optional>
#include <string>

// What the view asks of the window around it: the fields of the control bars
// and the modal questions. Every default does nothing and answers Cancel, so
// a view without a window never waits for a person.
class ViewHost {
public:
    virtual ~ViewHost() = default;

    virtual void SetDelayField(int /*delay*/) {}
    virtual void SetZoomField(int /*zoom*/) {}
    virtual void SetWidthFields(int /*left*/, int /*right*/) {}
    // Both preview-range fields to 1.
    virtual void ResetPreviewRange() {}
    // The upper limit of both preview-range fields.
    virtual void SetPreviewLimit(int /*frameCount*/) {}

    // An OK / Cancel question; true for OK.
    virtual bool Confirm(const std::string& /*text*/, const std::string& /*caption*/) { return false; }
    // A message box with an OK button.
    virtual void ShowMessage(const std::string& /*text*/) {}
    // The open-file dialog; no path for Cancel.
    virtual std::optional<std::filesystem::path> AskOpenFile(const std::string& /*defaultExtension*/,
                                                             const std::string& /*filter*/)
    {
        return std::nullopt;
    }
};
