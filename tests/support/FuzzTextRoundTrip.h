#pragma once

#include "base/core/errors/QXException.h"
#include "base/core/xml/ParsingException.h"

#include <cstdlib>
#include <string>

namespace fuzzsupport {

// The check of a stored document's fuzz entry point: any text either loads
// or raises the reader's own errors, and what loads saves, loads again and
// saves to the same text. Anything else aborts, which the fuzzer reports.
template <typename StoredDocument>
void checkTextRoundTrip(const std::string& text)
{
    const auto saved = [](StoredDocument& document) {
        std::string written;
        document.saveToString(written, false);
        return written;
    };
    StoredDocument document;
    try {
        document.loadFromString(text);
    } catch (const QXException&) {
        return;
    } catch (const AdvXMLParser::ParsingException&) {
        return;
    }
    const std::string first = saved(document);
    StoredDocument again;
    try {
        again.loadFromString(first);
    } catch (...) {
        std::abort();
    }
    if (saved(again) != first)
        std::abort();
}

// The check for a reader whose second save is settled (a scene gains its
// defaults when it is first reopened): any text either loads or raises the
// reader's own errors, and from the second save on, loading and saving give
// the same text. reopen loads a text and returns what it then saves.
template <typename Reopen>
void checkSettledRoundTrip(const std::string& text, Reopen reopen)
{
    std::string first;
    try {
        first = reopen(text);
    } catch (const QXException&) {
        return;
    } catch (const AdvXMLParser::ParsingException&) {
        return;
    }
    std::string second;
    std::string third;
    try {
        second = reopen(first);
        third = reopen(second);
    } catch (...) {
        std::abort();
    }
    if (third != second)
        std::abort();
}

} // namespace fuzzsupport
