/*
 * Builds the movie classes' errors on IOException and turns the movie layer's result kinds into
 * fixed message texts for opening a file.
 */
#include "fileio/AVIException.h"

AVIException::AVIException(std::string message) : IOException(std::move(message)) {}

AVIException::AVIException(std::string message, std::string writeFailure)
    : IOException(std::move(message), std::move(writeFailure))
{
}

AVIException::~AVIException() = default;

std::optional<std::string> AVIException::openingMessage(platform::video::MovieResultKind kind)
{
    using platform::video::MovieResultKind;
    switch (kind) {
    case MovieResultKind::BadFormat: return kBadFormat;
    case MovieResultKind::NoHandler: return kNoHandler;
    case MovieResultKind::OutOfMemory: return kOpenOutOfMemory;
    case MovieResultKind::FileOpen: return kOpenDiscError;
    case MovieResultKind::FileRead: return kReadDiscError;
    // NoFrames, for one, ends here without a text; AVIFrameReader::open maps that kind to
    // kBadFormat itself.
    default: return std::nullopt;
    }
}
