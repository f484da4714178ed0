#pragma once

#include "base/core/util/FileStamp.h"

#include <memory>
#include <string>
#include <utility>

// What a reader parsed of one file, held between the steps of one import
// (the check, the import dialog's scan, the character, the motion) so that
// each step after the first takes it instead of parsing the file again. It
// stands for the file as it was when stamped: a file written since is
// parsed again. One file's parse is held at most, and a step that does not
// give it back lets it go.
template <class Parsed>
class KeptFileParse {
public:
    // The parse kept of the file as it is now, handed over; otherwise the
    // file is stamped and parse() called, whose refusal propagates. Either
    // way nothing stays kept until keep() gives it back.
    template <class Parse>
    std::unique_ptr<Parsed> take(const std::string& path, Parse&& parse)
    {
        std::unique_ptr<Parsed> kept = std::move(m_parsed);
        FileStamp now;
        if (kept && m_stamped && path == m_path && FileStamp::of(path, now) && now == m_stamp)
            return kept;
        // Let go before the file is parsed, so two parses are never held.
        kept.reset();
        m_path = path;
        // Stamped before the parse, so that a write during it leaves the
        // parse older than the file.
        m_stamped = FileStamp::of(path, m_stamp);
        ++m_parses;
        return std::forward<Parse>(parse)();
    }

    // Keeps the parse the last take() handed over for the next step; a
    // file that could not be stamped, or another file's parse, is let go.
    void keep(const std::string& path, std::unique_ptr<Parsed> parsed)
    {
        if (m_stamped && path == m_path)
            m_parsed = std::move(parsed);
    }

    void release() { m_parsed.reset(); }
    bool holds() const { return m_parsed != nullptr; }
    // How many times take() parsed a file.
    int getParses() const { return m_parses; }

private:
    std::string m_path;
    FileStamp m_stamp;
    bool m_stamped = false;
    std::unique_ptr<Parsed> m_parsed;
    int m_parses = 0;
};
