#pragma once

#include <QString>
#include <string>

namespace tabrinth {

// File names shown and typed: the catalogue holds a name as the file system
// gives it (FileNameText); a front end shows it, and matches what the user
// types against it, through the system's decoding of file names.
QString FromName(const std::string& name);
std::string ToName(const QString& name);

// Text the user gave for a data file (a comment, a server name) in the files'
// 8-bit Latin-1 form, its line breaks made CR LF; or, in problem, why it
// cannot be stored ("cannot hold a double quote (\")"), in which case nothing
// may be run with it.
struct StoredText {
    std::string bytes;
    QString problem;
};
StoredText ToStoredText(const QString& text, bool lineBreaksAllowed);

} // namespace tabrinth
