#pragma once

#include <string>
#include <string_view>

namespace tabrinth {

// Character names and server numbers become parts of file names in the game
// folder and the data folder, and the server's part is a text field of the
// server name file. What would let them reach another folder, or that the
// files cannot hold, is refused: a path separator, "..", ":", a control
// character, a double quote, and an empty text. The answer is why, as the
// end of a sentence ("cannot hold a colon"), or empty when the name is fine.
std::string NameProblem(std::string_view name);

// Why a text the user typed (a comment, a server name) cannot be stored in a
// data file as it is, or empty when it can: a record cannot hold a double
// quote, and no control character is kept but the CR LF line breaks a comment
// may carry.
std::string StoredTextProblem(std::string_view text, bool lineBreaksAllowed);

} // namespace tabrinth
