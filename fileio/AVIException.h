#pragma once

#include "base/core/errors/IOException.h"
#include "platform/video/MovieResult.h"

#include <optional>
#include <string>

// The error of the movie classes: one message of the table below, or, for a
// failure the table has no row for, the movie layer's own text naming the
// file and the problem.
class AVIException : public IOException {
public:
    // Opening a movie file (writer and splitter), and getting its stream.
    static constexpr const char* kBadFormat = "Error: AVI is either corrupt or format is not recognised.";
    static constexpr const char* kNoHandler = "Error: No handler can be found in the registry for this file.";
    static constexpr const char* kOpenOutOfMemory = "Error: AVI cannot be opened due to insufficient memory.";
    static constexpr const char* kOpenDiscError = "Error: Disc error occurred during opening.";
    static constexpr const char* kReadDiscError = "Error: Disc error occurred during reading.";
    // The writer's stream, codec, compressing stream and format.
    static constexpr const char* kReadOnly = "Error: File specififed is read-only.";
    static constexpr const char* kCodecNotSelected = "Error: Unknown error occurred in selecting codec.";
    static constexpr const char* kNoCompressor = "Error: Suitable compressor cannot be found.";
    static constexpr const char* kStreamOutOfMemory = "Error: Not enough memory to create AVI stream.";
    static constexpr const char* kFormatRefused = "Error: Setting format returned an error.";
    // A frame that cannot be written.
    static constexpr const char* kWriteDiscError = "Error: Disc error occurred during writing.";
    // The frame reader of the video plane.
    static constexpr const char* kStreamOpenFailed = "Failed To Open The AVI Stream";
    static constexpr const char* kFrameOpenFailed = "Failed To Open The AVI Frame";

    explicit AVIException(std::string message);
    // A movie file that could not be written: the table's message, and the
    // file with what stopped the write ("<file>: <why>").
    AVIException(std::string message, std::string writeFailure);
    ~AVIException() override;

    // The message of opening a file or getting its video stream for the
    // movie layer's result; nothing for a result the table has no row for.
    static std::optional<std::string> openingMessage(platform::video::MovieResultKind kind);
};
