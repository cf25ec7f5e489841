#include "core/character_files.h"

#include "text/file_names.h"
#include "text/files.h"

#include <system_error>

namespace tabrinth {
namespace fs = std::filesystem;

fs::path DataFolder(const fs::path& eqDirectory) { return eqDirectory / kDataFolderName; }

CharacterFiles MakeCharacterFiles(const fs::path& eqDirectory, const std::string& serverNumber,
                                  const std::string& charName, const fs::path& logPath) {
    CharacterFiles files;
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
    files.journal = inData(".jnl");
    files.journalTail = inData(".jnt");
    return files;
}

std::vector<fs::path> RunOutputFiles(const CharacterFiles& files) {
    return {files.sheetData, files.report,    files.kills,     files.deaths,
            files.factions,  files.zoneTimes, files.levelTimes};
}

std::vector<fs::path> DeleteCharacterFiles(const CharacterFiles& files) {
    std::vector<fs::path> kept;
    // The nine files, and an interrupted run's journal and temporary files:
    // with the data gone there is nothing left for them to complete.
    std::vector<fs::path> doomed = {files.sheetData, files.report,   files.sheetBackup, files.kills,
                                    files.deaths,    files.factions, files.options,     files.levelTimes,
                                    files.zoneTimes, files.journal,  files.journalTail};
    for (const fs::path& output : RunOutputFiles(files))
        doomed.push_back(TemporaryFor(output));
    for (const fs::path& journal : {files.journal, files.journalTail})
        doomed.push_back(TemporaryFor(journal));
    for (const fs::path& file : doomed) {
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(file, ec)))
            continue;
        fs::remove(file, ec);
        if (ec || fs::exists(fs::symlink_status(file, ec)))
            kept.push_back(file);
    }
    return kept;
}

} // namespace tabrinth
