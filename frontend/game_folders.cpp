#include "frontend/game_folders.h"

#include "frontend/program_folder.h"
#include "settings/catalogue.h"

#include <QDir>
#include <algorithm>
#ifdef _WIN32
#include <cwchar>
#include <iterator>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace tabrinth {

GameSearchRoots MachineSearchRoots() {
    GameSearchRoots roots;
#ifdef _WIN32
    // Fixed drives only: a floppy, a card reader or a network share could
    // keep the first start waiting.
    wchar_t names[512] = {};
    const DWORD length = ::GetLogicalDriveStringsW(static_cast<DWORD>(std::size(names) - 1), names);
    if (length > 0 && length < std::size(names))
        for (const wchar_t* drive = names; *drive; drive += std::wcslen(drive) + 1)
            if (::GetDriveTypeW(drive) == DRIVE_FIXED)
                roots.drives.emplace_back(drive);
#else
    const QString home = qEnvironmentVariable("HOME");
    if (!home.isEmpty())
        roots.home = ToPath(home);
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (!dataHome.isEmpty())
        roots.dataHome = ToPath(dataHome);
#endif
    return roots;
}

QStringList FoundGameFolders() {
    QStringList found;
    for (const std::filesystem::path& folder : FindGameFolders(MachineSearchRoots()))
        found << QDir::toNativeSeparators(FromPath(folder));
    // The folder the player plays from is the one with logs.
    std::stable_sort(found.begin(), found.end(), [](const QString& a, const QString& b) {
        return CountCharacterLogs(a) > CountCharacterLogs(b);
    });
    return found;
}

int CountCharacterLogs(const QString& folder) {
    return static_cast<int>(CountCharacters(ToPath(QDir::fromNativeSeparators(folder))));
}

} // namespace tabrinth
