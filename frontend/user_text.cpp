/*
 * Converts between the program's byte strings and Qt text. File names go through the platform's
 * file name encoding, and console output mixes UTF-8 file names with Latin-1 game text. User input
 * is turned into the Latin-1, CR LF form the data files store. ErrorText builds one line from an
 * exception, using the file, line and message an Error carries.
 */
#include "frontend/user_text.h"

#include "settings/character_names.h"
#include "text/error.h"
#include "text/file_names.h"

#include <QFile>

namespace tabrinth {

QString FromName(const std::string& name) {
    const QByteArray bytes(name.data(), static_cast<qsizetype>(name.size()));
#ifdef _WIN32
    // On Windows names are held as UTF-8; elsewhere QFile's local 8-bit file name decoding is
    // used, which ToName reverses.
    return QString::fromUtf8(bytes);
#else
    return QFile::decodeName(bytes);
#endif
}

std::string ToName(const QString& name) {
#ifdef _WIN32
    return name.toUtf8().toStdString();
#else
    return QFile::encodeName(name).toStdString();
#endif
}

QString MixedText(std::string_view bytes) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (std::size_t i = 0; i < bytes.size();) {
        // A length that does not mark a multi-byte sequence, including one at an invalid byte,
        // takes the else branch and advances one byte, so the loop always moves on.
        const std::size_t length = Utf8SequenceAt(bytes, i);
        if (length > 1) {
            text += QString::fromUtf8(bytes.data() + i, static_cast<qsizetype>(length));
            i += length;
        } else {
            // A lone byte becomes the character whose Latin-1 code point is that byte's value.
            text += QChar(static_cast<unsigned char>(bytes[i]));
            ++i;
        }
    }
    return text;
}

StoredText ToStoredText(const QString& text, bool lineBreaksAllowed) {
    StoredText stored;
    QString lines = text;
    // CR LF is folded to LF first so it is not doubled. Lone CR and the Unicode line and paragraph
    // separators then become LF, and the last pass turns every LF into CR LF.
    if (lineBreaksAllowed) {
        // Whatever the text's own line breaks, the files hold CR LF.
        lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
            .replace(u'\r', u'\n')
            .replace(QChar::ParagraphSeparator, u'\n')
            .replace(QChar::LineSeparator, u'\n')
            .replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    }
    for (QChar c : lines) {
        // This is checked before toLatin1, which cannot keep characters above 0xFF. A character
        // outside the basic plane also fails here, since its surrogates are above 0xFF.
        if (c.unicode() > 0xFF) {
            stored.problem = QStringLiteral("can only hold Western European (Latin-1) letters");
            return stored;
        }
    }
    stored.bytes = lines.toLatin1().toStdString();
    const std::string problem = StoredTextProblem(stored.bytes, lineBreaksAllowed);
    if (!problem.empty()) {
        stored.problem = QString::fromStdString(problem);
        // The bytes are cleared whenever a problem is set, so a caller never gets text alongside a
        // reason not to store it.
        stored.bytes.clear();
    }
    return stored;
}

std::string CharacterText(const std::string& charName, const std::string& server) {
    return charName + " (" + server + ")";
}

std::string ErrorText(const std::exception& error, const std::string& whose) {
    std::string text = whose.empty() ? std::string() : whose + ": ";
    const auto* failure = dynamic_cast<const Error*>(&error);
    // Any other exception, or an Error with no file, is told by what() alone after the prefix.
    if (!failure || failure->file().empty())
        return text + error.what();
    const std::filesystem::path& file = failure->file();
    const std::filesystem::path name = file.filename();
    // Only the file's last path component is shown, or the whole path when it has none, and the
    // folder goes last in parentheses.
    text += FileNameText(name.empty() ? file : name);
    if (failure->line() > 0)
        text += ", line " + std::to_string(failure->line());
    text += ": " + failure->message();
    if (!name.empty() && file.has_parent_path())
        text += " (in " + FileNameText(file.parent_path()) + ")";
    return text;
}

} // namespace tabrinth
