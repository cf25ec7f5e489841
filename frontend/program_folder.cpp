#include "frontend/program_folder.h"

#include "settings/program_settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QDir>
#include <QStandardPaths>

namespace tabrinth {
namespace {

// An administrator may write to an installed copy under Program Files, but
// settings there would be shared by every user of the machine: an installed
// copy keeps them in the user's folder, whatever it may write.
} // namespace

// Installed programs' folders are the system's, never a place for one
// user's settings, even for a user who may write there (an administrator,
// root).
bool IsInstalledProgramFolder(const QString& folder) {
#ifdef _WIN32
    const QString path = QDir::cleanPath(folder).toLower();
    for (const char* variable : {"ProgramFiles", "ProgramFiles(x86)", "ProgramW6432"}) {
        const QString root = QDir::cleanPath(QDir::fromNativeSeparators(qEnvironmentVariable(variable))).toLower();
        if (root.size() > 3 && (path == root || path.startsWith(root + '/')))
            return true;
    }
#else
    const QString path = QDir::cleanPath(folder);
    for (const char* root : {"/usr", "/bin", "/sbin", "/opt", "/snap", "/app", "/nix"}) {
        if (path == QLatin1String(root) || path.startsWith(QLatin1String(root) + '/'))
            return true;
    }
#endif
    return false;
}

std::filesystem::path ToPath(const QString& text) {
#ifdef _WIN32
    // Qt spells paths with forward slashes; the settings file and the
    // messages show them as Windows does.
    return std::filesystem::path(QDir::toNativeSeparators(text).toStdWString());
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

std::filesystem::path DataFilesFolder() {
    const QDir executableDir(QCoreApplication::applicationDirPath());
    for (const char* relative : {"data", "../data", "../share/tabrinth/data"}) {
        const QString candidate = QDir::cleanPath(executableDir.filePath(QLatin1String(relative)));
        if (QDir(candidate).exists())
            return ToPath(candidate);
    }
    return {};
}

std::filesystem::path ProgramFolder(const QString& requested) {
    if (!requested.isEmpty()) {
        std::filesystem::path folder = ToPath(requested);
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        return folder;
    }
    const QString executableDir = QCoreApplication::applicationDirPath();
    std::filesystem::path executableFolder = ToPath(executableDir);
    if (!IsInstalledProgramFolder(executableDir) && IsWritableFolder(executableFolder))
        return executableFolder;
    std::filesystem::path userFolder = ToPath(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
    std::error_code ec;
    std::filesystem::create_directories(userFolder, ec);
    return userFolder;
}

} // namespace tabrinth
