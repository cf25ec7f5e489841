#include "core/generate_run.h"

#include "core/character_class.h"
#include "core/character_files.h"
#include "core/character_lock.h"
#include "core/history.h"
#include "core/line_handlers.h"
#include "core/log_place.h"
#include "core/log_stream.h"
#include "core/open_intervals.h"
#include "core/place_search.h"
#include "core/run_commit.h"
#include "core/sheet_data.h"
#include "core/statistics_files.h"
#include "core/told_events.h"
#include "report/sheet_report.h"
#include "text/error.h"
#include "text/file_names.h"
#include "text/files.h"
#include "text/numbers.h"
#include "text/report_line.h"

#include <algorithm>
#include <optional>
#include <sstream>
#include <system_error>
#include <vector>

namespace tabrinth {
namespace fs = std::filesystem;

std::string ProgressCaption(int percent) { return "LOADING, PLEASE WAIT... (" + TrimText(percent) + "%)"; }

namespace {

// "---------- 02/04/24 00:41:04 ----------"
std::string BackupHeader(const Clock& clock) {
    ClockTexts now = clock.Now();
    return "---------- " + now.date + " " + now.time + " ----------\r\n";
}

std::string ReadIfPresent(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec) ? ReadWholeFile(path) : std::string();
}

} // namespace

void GenerateRun(const RunInputs& inputs, RunObserver& observer) { GenerateRun(inputs, observer, SystemClock()); }

namespace {

// Undoes what a run added before it committed: a failed run leaves every file
// as it was, the backups included, and no empty file it created.
class Rollback {
public:
    ~Rollback() {
        if (done_)
            return;
        std::error_code ignored;
        for (const auto& [path, size] : appended_)
            fs::resize_file(path, size, ignored);
        for (const auto& path : created_)
            fs::remove(path, ignored);
    }
    void EnsureExists(const fs::path& path) {
        std::error_code ec;
        if (fs::exists(path, ec))
            return;
        created_.push_back(path);
        EnsureFileExists(path);
    }
    void WillAppendTo(const fs::path& path) {
        std::error_code ec;
        if (fs::exists(path, ec))
            appended_.emplace_back(path, fs::file_size(path, ec));
        else
            created_.push_back(path);
    }
    void WillCreate(const fs::path& path) { created_.push_back(path); }
    void Dismiss() { done_ = true; }

private:
    std::vector<std::pair<fs::path, std::uintmax_t>> appended_;
    std::vector<fs::path> created_;
    bool done_ = false;
};

// The bytes of the character's files as the run read them, kept so that the
// commit leaves alone every file the run would write unchanged: a follow runs
// every few seconds, and most of its runs change one table or none.
using FilesAsRead = std::vector<RunOutput>;

const std::string& Kept(FilesAsRead& asRead, const fs::path& path, std::string bytes) {
    asRead.push_back({path, std::move(bytes)});
    return asRead.back().bytes;
}

// A character never counted has no level its counted lines can vouch for:
// the sheet's may come from a run that did not count and read much further
// on. Its experience, kills and deaths wait (kLevelNotKnown, "Unknown") until
// a line shows the level, and go on waiting in the next runs while none has:
// the experience file keeps a waiting row, empty or not, to say so, and a
// sheet no line has shown the level of says 0. (Keep Log goes on at the level
// its place keeps, see ReopenIntervals.)
void CountingLevel(RunState& state) {
    const ExperienceData& experience = state.Experience;
    const bool neverCounted = state.LevelTimeTable.empty() && experience.levels.empty() &&
                              state.KillTable.empty() && state.DeathTable.empty() && state.ZoneTimeTable.empty() &&
                              state.FactionTable.empty();
    state.LevelUnknown =
        neverCounted || experience.Find(kLevelNotKnown) != nullptr || state.Level == kLevelNotKnown;
}

void LoadCharacter(const CharacterFiles& files, const std::string& sheetBytes, RunState& state, FilesAsRead& asRead) {
    LoadTallyTable(Kept(asRead, files.kills, ReadIfPresent(files.kills)), files.kills, state.KillTable);
    LoadTallyTable(Kept(asRead, files.deaths, ReadIfPresent(files.deaths)), files.deaths, state.DeathTable);
    LoadFactionTable(Kept(asRead, files.factions, ReadIfPresent(files.factions)), files.factions, state.FactionTable);
    LoadTimeTable(Kept(asRead, files.zoneTimes, ReadIfPresent(files.zoneTimes)), files.zoneTimes, state.ZoneTimeTable);
    LoadTimeTable(Kept(asRead, files.levelTimes, ReadIfPresent(files.levelTimes)), files.levelTimes,
                  state.LevelTimeTable);
    if (!state.ZoneTimeTable.empty())
        state.TimedZone = state.ZoneTimeTable.back().name;
    state.Experience =
        ParseExperienceFile(Kept(asRead, files.experience, ReadIfPresent(files.experience)), files.experience);
    state.Recaps = ParseRecapFile(Kept(asRead, files.recaps, ReadIfPresent(files.recaps)), files.recaps);
    state.Sessions.sessions =
        ParseSessionsFile(Kept(asRead, files.sessions, ReadIfPresent(files.sessions)), files.sessions);
    ReadSheetData(sheetBytes, files.sheetData, state);
    if (state.options.Counts())
        CountingLevel(state);
}

struct Sections {
    bool kills, deaths, faction, zones, levels;
};

Sections PrintedSections(const RunState& state) {
    const RunOptions& options = state.options;
    return {options.Kills && !state.KillTable.empty(), options.Kills && !state.DeathTable.empty(),
            options.Faction && !state.FactionTable.empty(), options.Time && !state.ZoneTimeTable.empty(),
            options.Time && !state.LevelTimeTable.empty()};
}

// The sheet, then its optional sections in their fixed order.
std::string SheetText(const RunInputs& inputs, const RunState& state, const Sections& printed) {
    std::ostringstream text;
    ReportWriter report(text);
    WriteSheetSkills(report, {inputs.CharName, inputs.ServerName, inputs.CommentText}, state);
    if (printed.kills)
        WriteTallySection(report, state.KillTable, TallyKind::Kills);
    if (printed.deaths)
        WriteTallySection(report, state.DeathTable, TallyKind::Deaths);
    if (printed.faction)
        WriteFactionSection(report, state.FactionTable);
    if (printed.zones)
        ZoneTimeSection(report, state.ZoneTimeTable);
    if (printed.levels)
        LevelTimeSection(report, state.LevelTimeTable);
    return std::move(text).str();
}

// A statistics file is rewritten when its section prints; when the run
// counts, what it counted will not be read again, so every table goes back to
// its file, printed or not.
// levelWasUnknown: the run began not knowing the level, so the experience
// file holds (or held) a row waiting for it. The file is written even when
// that row went away empty, as one run over the whole log would write it.
std::vector<RunOutput> Outputs(const CharacterFiles& files, const RunInputs& inputs, const RunState& state,
                               const Sections& printed, const std::string& sheet, bool levelWasUnknown) {
    const bool clear = state.options.Counts();
    std::vector<RunOutput> outputs;
    outputs.push_back({files.sheetData, SheetDataBytes(state, inputs.CommentText)});
    outputs.push_back({files.report, sheet});
    if (printed.kills || clear)
        outputs.push_back({files.kills, TallyFileBytes(state.KillTable)});
    if (printed.deaths || clear)
        outputs.push_back({files.deaths, TallyFileBytes(state.DeathTable)});
    if (printed.faction || clear)
        outputs.push_back({files.factions, FactionFileBytes(state.FactionTable)});
    if (printed.zones || clear)
        outputs.push_back({files.zoneTimes, TimeFileBytes(state.ZoneTimeTable)});
    if (printed.levels || clear)
        outputs.push_back({files.levelTimes, TimeFileBytes(state.LevelTimeTable)});
    // Not on the sheet: written by counting runs, once there is something to keep.
    if (clear) {
        for (auto [path, bytes] : {std::pair{files.experience, ExperienceFileBytes(state.Experience)},
                                   std::pair{files.recaps, RecapFileBytes(state.Recaps)},
                                   std::pair{files.sessions, SessionsFileBytes(state.Sessions.sessions)}}) {
            std::error_code ec;
            const bool made = levelWasUnknown && path == files.experience;
            if (!bytes.empty() || fs::exists(path, ec) || made)
                outputs.push_back({path, std::move(bytes), made});
        }
    }
    return outputs;
}

// Whether a file holds these bytes already. The sheet report is the one
// output a run does not read: it is read only when its size says it may be
// the same.
bool Unchanged(const RunOutput& output, const FilesAsRead& asRead) {
    std::error_code ec;
    if (output.made && !fs::exists(output.target, ec))
        return false;
    const auto read =
        std::find_if(asRead.begin(), asRead.end(), [&](const RunOutput& file) { return file.target == output.target; });
    if (read != asRead.end())
        return read->bytes == output.bytes;
    const std::uintmax_t size = fs::file_size(output.target, ec);
    return !ec && size == output.bytes.size() && ReadWholeFile(output.target) == output.bytes;
}

// Whether a place kept for a log is this log's, moved between the game
// folder and its Logs folder (as the game's own change of layout does): the
// same name in the other folder, where no log is left.
bool IsMovedHere(const CharacterFiles& files, const std::string& placeLog, const std::string& logName) {
    const std::size_t placeSlash = placeLog.rfind('/');
    const std::size_t logSlash = logName.rfind('/');
    const std::string placeFolder = placeSlash == std::string::npos ? "" : placeLog.substr(0, placeSlash);
    const std::string logFolder = logSlash == std::string::npos ? "" : logName.substr(0, logSlash);
    if (placeLog.substr(placeSlash + 1) != logName.substr(logSlash + 1) || placeFolder.empty() == logFolder.empty())
        return false;
    const std::string inLogs = placeFolder.empty() ? logFolder : placeFolder;
    if (FoldedName(inLogs) != "logs")
        return false;
    std::error_code ec;
    return !fs::exists(files.eqDirectory / PathFromText(placeFolder) / PathFromText(placeLog.substr(placeSlash + 1)),
                       ec) &&
           !ec;
}

} // namespace

void GenerateRun(const RunInputs& inputs, RunObserver& observer, const Clock& clock) {
    observer.RunStarted();
    const CharacterFiles files =
        MakeCharacterFiles(inputs.EqDirectory, inputs.ServerNumber, inputs.CharName, inputs.LogPath);
    const CharacterLock lock(files); // one run at a time, recovery included
    std::vector<std::string> notes;
    auto tellNotes = [&] {
        for (const auto& note : notes)
            observer.Notice(note);
        notes.clear();
    };

    // Anything but a regular file where one of the character's files belongs
    // (a folder, a pipe, a link) is refused before anything is read or written.
    CheckCharacterFiles(files);

    // A run a crash stopped half-way is completed before anything else.
    FinishInterruptedRun(files, &notes);
    tellNotes();

    std::error_code ec;
    if (!fs::is_regular_file(files.log, ec))
        throw Error(files.log, 0, "the log does not exist");
    // With Clear Log the log must be emptied at the end: a log that cannot
    // be written to (read-only, or held by a program that shares no writing)
    // is refused now, with nothing changed, not after the outputs were
    // replaced.
    const bool clear = inputs.Options.ClearLog;
    const bool keep = inputs.Options.KeepLog && !clear;
    if (clear && PendingTrimOf(files, files.log))
        throw Error(files.log, 0, "cannot be emptied of the lines an earlier run counted yet; nothing was changed");
    NativeFile log = NativeFile::Open(files.log, clear ? OpenMode::ReadWrite : OpenMode::Read, ec);
    if (ec == std::errc::invalid_argument)
        throw Error(files.log, 0, "is not a regular file");
    if (!log)
        throw Error(files.log, 0,
                    std::string(clear ? "cannot be emptied" : "cannot be opened") + Reason(ec) +
                        "; nothing was changed");
    fs::create_directories(files.dataFolder, ec);
    std::error_code typeError;
    if (!fs::is_directory(files.dataFolder, typeError))
        throw Error(files.dataFolder, 0,
                    "the data folder cannot be created" + Reason(ec ? ec : typeError) +
                        "; the game folder must be one you may write to");

    // Everything is read and checked before anything is written, so a
    // malformed file stops the run with every file as it was.
    RunState state;
    state.options = inputs.Options;
    struct ToObserver final : RunEventSink {
        RunObserver& observer;
        explicit ToObserver(RunObserver& o) : observer(o) {}
        void OnEvent(const RunEvent& event) override { observer.Event(event); }
    } events(observer);
    if (observer.WantsEvents()) {
        state.events = &events;
        state.Sessions.told = [&observer](const Session& session, std::string_view time) {
            observer.SessionTold(session, time);
        };
        state.Sessions.abandoned = [&observer](const Session& session, std::string_view time) {
            observer.CampAbandoned(session, time);
        };
    }
    // A counting run reads each line once, so what it keeps of the events can
    // join the history in the same commit and never be kept twice. What it
    // tells is kept too, for the follows whose lines it counted.
    FilesAsRead asRead;
    ToldEvents told;
    ToldRecorder toldRecorder(told, state.events);
    HistoryRecorder recorder(files.historyPending, &toldRecorder);
    if (state.options.Counts()) {
        RequireWholeHistory(files.history);
        told = ParseToldEvents(Kept(asRead, files.toldEvents, ReadIfPresent(files.toldEvents)), files.toldEvents);
        state.events = &recorder;
        state.Sessions.told = [&observer, &told, tell = observer.WantsEvents()](const Session& session,
                                                                                 std::string_view time) {
            ToldEntry entry;
            entry.isSession = true;
            entry.time = time;
            entry.session = session;
            told.Add(std::move(entry));
            if (tell)
                observer.SessionTold(session, time);
        };
        state.Sessions.abandoned = [&observer, &told, tell = observer.WantsEvents()](const Session& session,
                                                                                      std::string_view time) {
            ToldEntry entry;
            entry.isSession = true;
            entry.abandoned = true;
            entry.time = time;
            entry.session = session;
            told.Add(std::move(entry));
            if (tell)
                observer.CampAbandoned(session, time);
        };
    }
    const std::string sheetBytes = ReadIfPresent(files.sheetData);
    LoadCharacter(files, sheetBytes, state, asRead);
    asRead.push_back({files.sheetData, sheetBytes});
    std::vector<LogPlace> places = ParseLogPlaces(Kept(asRead, files.place, ReadIfPresent(files.place)), files.place);
    // The class is a fact, not a tally: every run looks for it, and reading
    // a line twice tells nothing new, so it needs no place of its own.
    const std::optional<CharacterClass> storedClass = ReadClassFile(files.characterClass);
    ClassTracker classTracker(inputs.CharName, storedClass);
    state.classTracker = &classTracker;
    const std::size_t placesBefore = places.size();

    Rollback rollback;
    for (const auto& path :
         {files.deaths, files.kills, files.factions, files.zoneTimes, files.levelTimes, files.sheetData})
        rollback.EnsureExists(path);
    rollback.WillCreate(files.historyPending);
    // The sheet backup keeps each sheet data file a run replaces. A Keep Log
    // run, which a follow makes every few seconds, adds its block only when
    // it does replace it; any other run adds it first, as it always has.
    const std::string sheetBackupBlock = BackupHeader(clock) + sheetBytes + "\r\n";
    rollback.WillAppendTo(files.sheetBackup);
    if (!keep)
        AppendToFile(files.sheetBackup, sheetBackupBlock);

    state.LogSize = log.Size(ec);
    if (ec)
        throw Error(files.log, 0, "its size cannot be taken" + Reason(ec));
    std::optional<platform::FileIdentity> identity = log.Identity(ec);
    if (ec)
        identity.reset();
    // Where an earlier Keep Log run stopped in this log: while the log still
    // holds the bytes before the place, whatever file it is now; else where
    // its last lines went (a line deleted above them, an editor's save); else,
    // with Keep Log, in the log it was archived into, and the logs archived
    // after it. A log moved between the game folder and Logs keeps its place.
    const std::string logName = RelativeLogName(files, files.log);
    auto ownPlace = std::find_if(places.begin(), places.end(), [&](const LogPlace& p) { return p.log == logName; });
    if (ownPlace == places.end())
        ownPlace = std::find_if(places.begin(), places.end(),
                                [&](const LogPlace& p) { return IsMovedHere(files, p.log, logName); });
    std::uintmax_t counted = 0;
    std::uintmax_t anchored = 0; // the place's lines before `counted`, read again for the new place's
    bool placeFound = false;
    std::vector<ArchivedTail> archived;
    if (ownPlace != places.end()) {
        if (state.LogSize >= ownPlace->offset &&
            FingerprintOfFile(log, files.log, ownPlace->offset) == ownPlace->fingerprint) {
            counted = ownPlace->offset;
            anchored = AnchoredLength(*ownPlace);
            placeFound = true;
        } else if (auto moved = FindPlace(log, files.log, state.LogSize, *ownPlace)) {
            counted = moved->at;
            anchored = moved->anchored;
            placeFound = true;
        } else if (keep && !(archived = FindArchivedTails(files, *ownPlace, log, files.log)).empty()) {
            placeFound = true;
        } else if (keep) {
            observer.Notice(files.log.string() +
                            ": the lines the last run counted up to are no longer in it nor in an archive of it; "
                            "it is counted from its beginning");
        }
    }
    // Lines an earlier Clear Log run counted and could not empty yet are
    // never counted again.
    if (keep && archived.empty()) {
        if (const auto waiting = PendingTrimOf(files, files.log);
            waiting && state.LogSize >= waiting->handled && waiting->handled > counted &&
            FingerprintOfFile(log, files.log, waiting->handled) == waiting->fingerprint) {
            counted = waiting->handled;
            anchored = 0;
        }
    }
    // Keep Log goes on with the intervals the last run left open, as if it
    // had never stopped; a run that starts over opens them afresh.
    if (keep && placeFound && ownPlace->open && !ReopenIntervals(*ownPlace->open, state))
        observer.Notice(FileNameText(files.levelTimes) +
                        ": changed since the last run; the time on the current zone and level starts again here");
    const bool levelWasUnknown = state.options.Counts() && state.LevelUnknown;
    std::optional<LogTrim> trim;
    if (clear) {
        // Lines an earlier Keep Log run counted still go to the backup with
        // the rest, and the whole log is emptied; they are not counted again.
        rollback.WillAppendTo(files.logBackup);
        BackupWriter backup(files.logBackup, BackupHeader(clock));
        const StreamedLog streamed = StreamLog(log, files.log, state, observer, &backup, 0, counted);
        backup.Close();
        FlushFolderOf(files.logBackup); // a backup made by this run is found after a power cut
        trim = LogTrim{files.log, streamed.handled, streamed.fingerprint, identity};
        if (ownPlace != places.end())
            places.erase(ownPlace);
    } else if (keep) {
        if (!archived.empty()) {
            // What the game wrote before it archived the log (and each log
            // after it) comes first.
            const std::uintmax_t logSize = state.LogSize;
            std::string names;
            for (ArchivedTail& tail : archived) {
                state.LogSize = tail.size;
                StreamLog(tail.file, tail.path, state, observer, nullptr, tail.from, tail.from);
                state.ProgressUnits = kProgressStart;
                names += (names.empty() ? "" : ", then ") + FileNameText(tail.path.filename());
            }
            state.LogSize = logSize;
            observer.Notice(FileNameText(files.log) + ": was archived as " + names +
                            "; its lines after the last run were counted from there");
        }
        // The lines just before the place are read again, not counted, so
        // that the new place's lines are cut as the reader cuts them.
        const StreamedLog streamed =
            StreamLog(log, files.log, state, observer, nullptr, counted - anchored, counted);
        LogPlace place;
        place.log = logName;
        place.offset = streamed.handled;
        place.fingerprint = FingerprintOfFile(log, files.log, streamed.handled);
        place.identity = identity;
        TakeAnchors(log, files.log, place, streamed.lines);
        if (ownPlace != places.end())
            *ownPlace = std::move(place);
        else
            places.push_back(std::move(place));
    } else {
        StreamLog(log, files.log, state, observer, nullptr);
    }
    log.Close(ec);

    if (keep) {
        // Intervals open in one log are the character's; those another log
        // left open no longer match the tables once this run changed them.
        for (LogPlace& place : places)
            place.open.reset();
        std::find_if(places.begin(), places.end(), [&](const LogPlace& p) { return p.log == logName; })->open =
            CloseKeepingIntervals(state);
    } else {
        CloseZoneAtEnd(state);
        CloseLevelAtEnd(state);
    }
    state.Sessions.Finish(state.LastStamp);
    if (state.SheetZone.empty())
        state.SheetZone = "Unknown Zone";
    observer.LinesCounted(state.LinesCounted);
    state.ProgressUnits = kProgressFull;
    observer.Progress(state.ProgressUnits, 100);

    if (state.options.Counts() && state.LevelUnknown && !state.Experience.Find(kLevelNotKnown))
        state.Experience.levels.push_back(ExperienceRow{kLevelNotKnown});
    const Sections printed = PrintedSections(state);
    const std::string sheet = SheetText(inputs, state, printed);
    std::vector<RunOutput> outputs = Outputs(files, inputs, state, printed, sheet, levelWasUnknown);
    if (state.options.Counts() && told.last > 0)
        outputs.push_back({files.toldEvents, ToldEventsBytes(told)});
    if (keep || places.size() != placesBefore)
        outputs.push_back({files.place, LogPlacesBytes(places)});
    if (classTracker.current() && classTracker.current() != storedClass)
        outputs.push_back({files.characterClass, ClassFileBytes(*classTracker.current())});
    std::erase_if(outputs, [&](const RunOutput& output) { return Unchanged(output, asRead); });
    if (keep && std::any_of(outputs.begin(), outputs.end(),
                            [&](const RunOutput& output) { return output.target == files.sheetData; }))
        AppendToFile(files.sheetBackup, sheetBackupBlock);
    std::optional<HistoryAppend> history;
    if (state.options.Counts() && recorder.Finish() > 0) {
        // The journal says where the run's records go; a size it could not
        // take must never read as 0, which recovery would cut the history to.
        std::uintmax_t size = 0;
        if (fs::exists(files.history, ec) || ec) {
            size = fs::file_size(files.history, ec);
            if (ec)
                throw Error(files.history, 0, "its size cannot be taken" + Reason(ec) + "; nothing was changed");
        }
        history = HistoryAppend{size};
    }
    if (outputs.empty() && !trim && !history) {
        // Nothing changed: no journal, no flush. The files the run made sure
        // of stay, as a committing run leaves them.
        rollback.Dismiss();
    } else {
        PrepareCommit(files, outputs, trim, history, [&] {
            rollback.Dismiss();
            observer.RunCommitted();
        });
        FinishInterruptedRun(files, &notes);
    }
    tellNotes();
    if (state.options.Counts())
        observer.Told(told);
    observer.RunFinished(sheet);
}

} // namespace tabrinth
