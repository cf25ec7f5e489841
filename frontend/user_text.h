#pragma once

#include <QString>
#include <exception>
#include <string>
#include <string_view>

namespace tabrinth {

// File names shown and typed: the catalogue holds a name as the file system
// gives it (FileNameText); a front end shows it, and matches what the user
// types against it, through the system's decoding of file names.
QString FromName(const std::string& name);
std::string ToName(const QString& name);

// What the command line writes, as characters for a console that takes
// them (the Windows console): the names of files in it are UTF-8, the
// game's text 8-bit, and each is read as what it is. A well-formed UTF-8
// sequence is a file name's letter; any other byte a letter of the game's
// 8-bit text (Latin-1).
QString MixedText(std::string_view bytes);

// Text the user gave for a data file (a comment, a server name) in the files'
// 8-bit Latin-1 form, its line breaks made CR LF; or, in problem, why it
// cannot be stored ("cannot hold a double quote (\")"), in which case nothing
// may be run with it.
struct StoredText {
    std::string bytes;
    QString problem;
};
StoredText ToStoredText(const QString& text, bool lineBreaksAllowed);

// "Thornwick (48)", "Kizant (xegony)": a character as the list and the
// messages name it.
std::string CharacterText(const std::string& charName, const std::string& server);

// A failure as both front ends tell it: whose it is (whose, when one
// character is concerned), what went wrong, with the name of the file and
// the line, and then the folder the file is in: the full path of a game
// folder is long enough to push the rest out of sight.
// "Thornwick (48): Skills_48_Thornwick.dat, line 3: holds ... (in C:\...\Tabrinth)"
std::string ErrorText(const std::exception& error, const std::string& whose = {});

} // namespace tabrinth
