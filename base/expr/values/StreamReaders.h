#pragma once

#include <istream>
#include <string>

// Word- and line-oriented readers for the text importers. A word is a run of
// non-blank characters as the stream's word extraction reads it. A line ends
// at a line feed; a carriage return before it belongs to the line end, so
// CR LF files read the same as LF ones. Every reader returns false when the
// stream ends before it is done.

// Consumes everything up to and including the next line feed.
bool skipLine(std::istream& in);

// Consumes characters until c is next (c stays in the stream); a '#' starts a
// comment that is skipped to the end of its line.
bool skipToChar(std::istream& in, char c);

// Reads words until one equals word; a word beginning with '#' makes the rest
// of its line be skipped.
bool skipToWord(std::istream& in, const std::string& word);

// Reads the first word of each line and skips the rest of the line, until the
// first word equals word (that whole line is consumed).
bool skipToLineStartingWith(std::istream& in, const std::string& word);

// Skips blanks and tabs; false at the end of the stream or at the end of the
// line (the line end stays in the stream); otherwise reads the next word.
bool readWordOnLine(std::istream& in, std::string& out);

// The characters up to a line feed, a carriage return or the end of the
// stream; the line end is consumed. Always true.
bool readRestOfLine(std::istream& in, std::string& out);

// Collects the text before the next occurrence of word as a whole word into
// out and consumes the word; false when word is empty or never comes.
bool readUntilWord(std::istream& in, std::string& out, const std::string& word);
