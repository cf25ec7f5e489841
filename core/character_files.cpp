#include "core/character_files.h"

#include "text/files.h"

#include <system_error>

namespace tabrinth {
namespace fs = std::filesystem;

fs::path DataFolder(const fs::path& eqDirectory) { return eqDirectory / kDataFolderName; }

CharacterFiles MakeCharacterFiles(const fs::path& eqDirectory, const std::string& serverNumber,
                                  const std::string& charName, const fs::path& logPath) {
    CharacterFiles files;
    files.log = logPath.empty() ? eqDirectory / ("eqlog_" + serverNumber + "_" + charName + ".txt") : logPath;
    files.logBackup = files.log;
    files.logBackup.replace_extension(".bak");
    files.dataFolder = DataFolder(eqDirectory);
    const std::string stem = "Skills_" + serverNumber + "_" + charName;
    auto inData = [&](const char* extension) { return files.dataFolder / (stem + extension); };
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

std::vector<fs::path> DeleteCharacterFiles(const CharacterFiles& files) {
    std::vector<fs::path> kept;
    // An interrupted run's journal and temporary files go too: with the data
    // gone there is nothing left for them to complete.
    const fs::path temporaries[] = {TemporaryFor(files.sheetData), TemporaryFor(files.report),
                                    TemporaryFor(files.kills),     TemporaryFor(files.deaths),
                                    TemporaryFor(files.factions),  TemporaryFor(files.zoneTimes),
                                    TemporaryFor(files.levelTimes), TemporaryFor(files.journal),
                                    TemporaryFor(files.journalTail)};
    for (const fs::path* file : {&files.journal, &files.journalTail, &temporaries[0], &temporaries[1], &temporaries[2],
                                 &temporaries[3], &temporaries[4], &temporaries[5], &temporaries[6], &temporaries[7],
                                 &temporaries[8], &files.sheetData, &files.report, &files.sheetBackup, &files.kills,
                                 &files.deaths, &files.factions, &files.options, &files.levelTimes, &files.zoneTimes}) {
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(*file, ec);
        if (!fs::exists(status))
            continue;
        fs::remove(*file, ec);
        if (ec || fs::exists(fs::symlink_status(*file, ec)))
            kept.push_back(*file);
    }
    return kept;
}

} // namespace tabrinth
