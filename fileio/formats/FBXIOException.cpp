#include "fileio/formats/FBXIOException.h"

FBXIOException::FBXIOException(std::string message) : IOException(std::move(message)) {}

FBXIOException::~FBXIOException() = default;
