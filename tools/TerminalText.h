// Text printed on a terminal that comes from files or folder names (a student's name, a
// path), made harmless first.
#pragma once
#include <string>

// Text for a terminal: control characters (C0, DEL, C1), the characters that reorder text on
// the screen and bytes that are not UTF-8 are written as escapes ("\n", "\x1b", "\u202e"),
// so that a name cannot move the cursor, change colours or disguise itself. Other text,
// including every printable UTF-8 character, is left as it is.
std::string EscapeForTerminal(const std::string& text);

// The same for a message of several lines: each line escaped, the lines kept.
std::string EscapeLinesForTerminal(const std::string& text);
