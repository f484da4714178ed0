/*
 * Passes the message, and the write failure when one is given, up to the IOException base.
 */
#include "fileio/formats/FBXIOException.h"

FBXIOException::FBXIOException(std::string message) : IOException(std::move(message)) {}

FBXIOException::FBXIOException(std::string message, std::string writeFailure)
    : IOException(std::move(message), std::move(writeFailure))
{
}

FBXIOException::~FBXIOException() = default;
