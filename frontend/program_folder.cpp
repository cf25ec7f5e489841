#include "frontend/program_folder.h"

#include "settings/program_settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QDir>
#include <QStandardPaths>
#include <vector>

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
    return UserSettingsFolder();
}

std::filesystem::path UserSettingsFolder() {
    const QDir config(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    std::filesystem::path folder = ToPath(config.filePath(QStringLiteral("tabrinth")));
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // Where earlier versions kept them: the organisation's folder, then the
    // program's, both named tabrinth.
    CarrySettingsOver(folder / "tabrinth", folder);
    return folder;
}

void CarrySettingsOver(const std::filesystem::path& from, const std::filesystem::path& to) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(from, ec))
        return;
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(from, ec)) {
        std::error_code typeError;
        if (entry.is_regular_file(typeError))
            files.push_back(entry.path());
    }
    for (const fs::path& file : files) {
        const fs::path target = to / file.filename();
        std::error_code exists;
        if (fs::exists(target, exists) || exists)
            continue; // the current folder's own file wins
        std::error_code moved;
        fs::rename(file, target, moved);
    }
    // Only an empty folder goes: remove() leaves one with anything left.
    fs::remove(from, ec);
}

} // namespace tabrinth
