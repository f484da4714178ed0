/*
 * Composes the whole text in file-local helpers before the base is constructed, so the root only
 * stores a finished string. A context sentence added later replaces that string with a longer one.
 */
#include "base/core/errors/DuplicateNameException.h"

#include <string>
#include <utility>

namespace {

std::string duplicateNameMessage(std::string_view kind, std::string_view name)
{
    std::string text(kind);
    text += " with the name '";
    text += name;
    text += "' already exists.";
    return text;
}

std::string duplicateIdentifierMessage(std::string_view kind, std::int64_t identifier)
{
    std::string text(kind);
    text += " with the ID ";
    text += std::to_string(identifier);
    text += " already exists.";
    return text;
}

} // namespace

DuplicateNameException::DuplicateNameException(std::string_view kind, std::string_view name)
    : QXException(duplicateNameMessage(kind, name))
{
}

DuplicateNameException::DuplicateNameException(std::string_view kind, std::int64_t identifier)
    : QXException(duplicateIdentifierMessage(kind, identifier))
{
}

void DuplicateNameException::addContext(std::string_view sentence)
{
    // what() points into the stored message, so the text is copied before setMessage replaces it.
    std::string text = what();
    text += ' ';
    text += sentence;
    setMessage(std::move(text));
}
