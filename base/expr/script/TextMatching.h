#pragma once

namespace ExprParser {

// Small scanners over script text shared by the parser and the evaluator.

// Advances the cursor over the literal when the text continues with it.
bool matchText(const char*& cursor, const char* literal);
// As matchText, and the character after the word must not continue an
// identifier; the cursor stays where it was otherwise.
bool matchKeyword(const char*& cursor, const char* word);
// ASCII letter, digit, "_" or "$".
bool isIdentifierChar(char c);
// An identifier character or ".".
bool isPathChar(char c);
// The bracket that closes an opening one ("(", "<", "[", "{"); NUL for any
// other character.
char closingBracketOf(char c);

} // namespace ExprParser
