/*
 * Gives the defaults an object falls back on when it overrides nothing: iterators and values come
 * back default-constructed, tokens and numbers come back unchanged, so a derived class overrides
 * just what it supports.
 */
#include "base/expr/values/PropertySource.h"

PropertyIterator PropertySource::getPropertyIterator()
{
    return PropertyIterator();
}

PropertyIterator PropertySource::getChildIteratorByName(const std::string&)
{
    return PropertyIterator();
}

PropertyIterator PropertySource::getChildIterator(int)
{
    return PropertyIterator();
}

ExprParser::ValuePtr PropertySource::getPropertyValue(int)
{
    return ExprParser::ValuePtr();
}

void* PropertySource::getPropertyExtra(int)
{
    return nullptr;
}

// The schema is ignored, and definition is left as the caller set it.
int PropertySource::mapTypeToken(int token, XMLSchema*, MetaXMLElement*&)
{
    return token;
}

void PropertySource::notifyProperty(int, int) {}

int PropertySource::getTypeToken(int token)
{
    return token;
}

int PropertySource::getPropertyFlags()
{
    return 1;
}

std::uint32_t PropertySource::getSelectionCategory()
{
    return 1;
}

PropertyIterator PropertySource::getAsType(int)
{
    return PropertyIterator();
}

int PropertySource::getPropertySourceNumber(int number)
{
    return number;
}
