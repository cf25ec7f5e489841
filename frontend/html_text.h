#pragma once

#include <string>
#include <string_view>

namespace tabrinth {

// Text for an HTML or SVG page, UTF-8, with &, <, >, " and ' written as
// references, so that it shows as it stands whatever it holds and can stand
// in an element or an attribute alike.
//
// From the data files and the logs: the game's 8-bit text, read as the
// browsers read Latin-1 (windows-1252, so that the game's curly quotes show
// as such). A control byte, or one of the five the code page leaves
// undefined, becomes U+FFFD. lineBreaks: a CR LF or LF becomes <br>
// (a comment the player wrote over several lines).
std::string HtmlFromLatin1(std::string_view bytes, bool lineBreaks = false);

// From text that is UTF-8 already (a name as the file system gives it, the
// program's own words); control characters and malformed bytes become
// U+FFFD.
std::string HtmlFromUtf8(std::string_view text);

// A relative link to a file of that UTF-8 name: every byte but letters,
// digits and -._~ percent-encoded.
std::string HrefOfFileName(std::string_view utf8Name);

} // namespace tabrinth
