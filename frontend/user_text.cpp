#include "frontend/user_text.h"

#include "settings/character_names.h"

#include <QFile>

namespace tabrinth {

QString FromName(const std::string& name) {
    const QByteArray bytes(name.data(), static_cast<qsizetype>(name.size()));
#ifdef _WIN32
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

StoredText ToStoredText(const QString& text, bool lineBreaksAllowed) {
    StoredText stored;
    QString lines = text;
    if (lineBreaksAllowed) {
        // Whatever the text's own line breaks, the files hold CR LF.
        lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
            .replace(u'\r', u'\n')
            .replace(QChar::ParagraphSeparator, u'\n')
            .replace(QChar::LineSeparator, u'\n')
            .replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    }
    for (QChar c : lines) {
        if (c.unicode() > 0xFF) {
            stored.problem = QStringLiteral("can only hold Western European (Latin-1) letters");
            return stored;
        }
    }
    stored.bytes = lines.toLatin1().toStdString();
    const std::string problem = StoredTextProblem(stored.bytes, lineBreaksAllowed);
    if (!problem.empty()) {
        stored.problem = QString::fromStdString(problem);
        stored.bytes.clear();
    }
    return stored;
}

} // namespace tabrinth
