#include "frontend/program_folder.h"

#include "settings/program_settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>

namespace tabrinth {

std::filesystem::path ToPath(const QString& text) {
#ifdef _WIN32
    return std::filesystem::path(text.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(text).toStdString());
#endif
}

QString FromPath(const std::filesystem::path& path) {
#ifdef _WIN32
    return QString::fromStdWString(path.wstring());
#else
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
#endif
}

std::filesystem::path ProgramFolder(const QString& requested) {
    if (!requested.isEmpty()) {
        std::filesystem::path folder = ToPath(requested);
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        return folder;
    }
    std::filesystem::path executableFolder = ToPath(QCoreApplication::applicationDirPath());
    if (IsWritableFolder(executableFolder))
        return executableFolder;
    std::filesystem::path userFolder = ToPath(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
    std::error_code ec;
    std::filesystem::create_directories(userFolder, ec);
    return userFolder;
}

} // namespace tabrinth
