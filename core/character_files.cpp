#include "core/character_files.h"

#include "core/character_lock.h"
#include "text/error.h"
#include "text/file_names.h"
#include "text/files.h"
#include "text/numbers.h"
#include "text/path_text.h"

#include <system_error>

namespace tabrinth {
namespace fs = std::filesystem;

fs::path DataFolder(const fs::path& eqDirectory) { return eqDirectory / kDataFolderName; }

CharacterFiles MakeCharacterFiles(const fs::path& eqDirectory, const std::string& serverNumber,
                                  const std::string& charName, const fs::path& logPath) {
    CharacterFiles files;
    files.serverNumber = serverNumber;
    files.charName = charName;
    files.eqDirectory = eqDirectory;
    // The name is the file system's own text: built into a path as such, never
    // through a narrow code page.
    files.log =
        logPath.empty() ? eqDirectory / PathFromText("eqlog_" + serverNumber + "_" + charName + ".txt") : logPath;
    files.logBackup = files.log;
    files.logBackup.replace_extension(".bak");
    files.dataFolder = DataFolder(eqDirectory);
    const std::string stem = "Skills_" + serverNumber + "_" + charName;
    auto inData = [&](const char* extension) { return files.dataFolder / PathFromText(stem + extension); };
    files.sheetData = inData(".dat");
    files.report = inData(".txt");
    files.sheetBackup = inData(".bak");
    files.kills = inData(".kll");
    files.deaths = inData(".dth");
    files.factions = inData(".fct");
    files.zoneTimes = inData(".zon");
    files.levelTimes = inData(".lvl");
    files.options = inData(".cfg");
    files.characterClass = inData(".cls");
    files.experience = inData(".exp");
    files.recaps = inData(".rcp");
    files.sessions = inData(".ses");
    files.toldEvents = inData(".evt");
    files.place = inData(".plc");
    files.history = inData(".hst");
    files.historyPending = inData(".hst.new");
    files.journal = inData(".jnl");
    files.journalTail = inData(".jnt");
    files.journalTail2 = inData(".jnu");
    files.lock = inData(".lck");
    return files;
}

std::vector<fs::path> RunOutputFiles(const CharacterFiles& files) {
    return {files.sheetData,  files.report,  files.kills,      files.deaths, files.factions,      files.zoneTimes,
            files.levelTimes, files.place,   files.history,    files.experience, files.recaps, files.sessions, files.toldEvents,
            files.characterClass};
}

bool IsLogOfCharacter(const CharacterFiles& files, const std::string& logFileName) {
    const std::string_view name = logFileName;
    if (name.size() < 10 || FoldedName(name.substr(0, 6)) != "eqlog_" ||
        FoldedName(name.substr(name.size() - 4)) != ".txt")
        return false;
    const std::string_view stem = name.substr(6, name.size() - 10);
    // Today's kind: eqlog_<Name>_<server>.txt
    if (stem == files.charName + "_" + files.serverNumber)
        return true;
    // The old kind: eqlog_<number>_<Name>.txt, the number in any width.
    const std::size_t underscore = stem.find('_');
    if (underscore == std::string_view::npos || underscore == 0 || stem.substr(underscore + 1) != files.charName)
        return false;
    const std::string_view number = stem.substr(0, underscore);
    for (char c : number)
        if (c < '0' || c > '9')
            return false;
    return TwoDigits(ValOf(number)) == files.serverNumber;
}

void CheckCharacterFiles(const CharacterFiles& files) {
    RequireRegularOrMissing(files.log, Links::Follow);
    std::vector<fs::path> written = {files.logBackup, files.sheetData,    files.report,        files.sheetBackup,
                                     files.kills,     files.deaths,       files.factions,      files.zoneTimes,
                                     files.levelTimes, files.place,       files.history,       files.historyPending,
                                     files.journal,   files.journalTail,  files.journalTail2,  files.experience,
                                     files.recaps,    files.sessions,     files.toldEvents};
    for (const fs::path& output : RunOutputFiles(files))
        written.push_back(TemporaryFor(output));
    written.push_back(TemporaryFor(files.journal));
    for (const fs::path& path : written) {
        RequireRegularOrMissing(path);
        // Every path is tried before the commit, so none can fail after it.
        if (!platform::PathFits(path))
            throw Error(path, 0, "is too long a path for the file system; nothing was changed");
    }
    // Replaced by renaming, or written in place once the run has committed.
    std::error_code ec;
    for (const fs::path& path : RunOutputFiles(files)) {
        platform::AllowReplacing(path, ec);
        if (ec)
            throw Error(path, 0, "is read-only and cannot be made writable" + Reason(ec));
    }
    if (fs::exists(files.history, ec))
        OpenOrThrow(files.history, OpenMode::ReadWrite, "written to", Links::Refuse);
}

std::vector<fs::path> DeleteCharacterFiles(const CharacterFiles& files) {
    std::error_code missing;
    if (!fs::is_directory(files.dataFolder, missing))
        return {};
    // Not while a run works on them. The lock file goes last, while it is
    // still held: a run that waited on it notices that the path no longer
    // leads to the file it locked and takes the one made after.
    const CharacterLock lock(files);
    std::vector<fs::path> kept;
    // The ten files, and an interrupted run's journal and temporary files:
    // with the data gone there is nothing left for them to complete.
    std::vector<fs::path> doomed = {files.sheetData,   files.report,       files.sheetBackup,   files.kills,
                                    files.deaths,      files.factions,     files.options,       files.levelTimes,
                                    files.zoneTimes,   files.place,        files.history,       files.journal,
                                    files.journalTail, files.journalTail2, files.historyPending,
                                    files.characterClass, files.experience, files.recaps, files.sessions,
                                    files.toldEvents};
    for (const fs::path& output : RunOutputFiles(files))
        doomed.push_back(TemporaryFor(output));
    for (const fs::path& journal : {files.journal, files.journalTail, files.journalTail2})
        doomed.push_back(TemporaryFor(journal));
    for (const fs::path& file : doomed) {
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(file, ec)))
            continue;
        fs::remove(file, ec);
        if (ec || fs::exists(fs::symlink_status(file, ec)))
            kept.push_back(file);
    }
    std::error_code lockGone;
    fs::remove(files.lock, lockGone);
    if (lockGone)
        kept.push_back(files.lock);
    // The removals survive a power cut, so a deleted character stays deleted.
    std::error_code ignored;
    platform::FlushFolder(files.dataFolder, ignored);
    return kept;
}

} // namespace tabrinth
