// Every reader of the program's own files, on arbitrary bytes: no crash, no
// hang, and whatever a reader accepts is written back in a form it reads the
// same way again.
#include "core/history.h"
#include "core/progress_data.h"
#include "core/run_state.h"
#include "core/sheet_data.h"
#include "core/statistics_files.h"
#include "settings/character_options.h"
#include "settings/program_settings.h"
#include "settings/server_names.h"
#include "text/error.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace tabrinth;

namespace {

// Rejecting input by throwing Error is allowed: such bytes are skipped. Once the bytes are
// accepted, writing must be a fixed point, so loading the written bytes and writing them again
// must give the same bytes. The second load is outside the try, so an Error there escapes the
// target and counts as a failure too.
template <typename Rows, typename Load, typename Write> void RoundTrip(std::string_view bytes, Load load, Write write) {
    Rows rows;
    std::string written;
    try {
        load(bytes, "fuzz", rows);
        written = write(rows);
    } catch (const Error&) {
        return;
    }
    Rows again;
    load(written, "fuzz", again);
    if (write(again) != written)
        std::abort();
}

} // namespace

// Each reader gets the same bytes on its own, so a reader that rejects them does not stop the
// others.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    RoundTrip<TallyRows>(bytes, LoadTallyTable, TallyFileBytes);
    RoundTrip<FactionRows>(bytes, LoadFactionTable, FactionFileBytes);
    RoundTrip<TimeRows>(bytes, LoadTimeTable, TimeFileBytes);
    RoundTrip<HistoryRecords>(
        bytes, [](std::string_view b, const char* file, HistoryRecords& rows) { rows = LoadHistory(b, file); },
        HistoryFileBytes);
    RoundTrip<ExperienceData>(
        bytes, [](std::string_view b, const char* file, ExperienceData& data) { data = ParseExperienceFile(b, file); },
        ExperienceFileBytes);
    RoundTrip<DeathRecaps>(
        bytes, [](std::string_view b, const char* file, DeathRecaps& recaps) { recaps = ParseRecapFile(b, file); },
        RecapFileBytes);

    // Sheet data gets the same fixed-point check by hand, as it reads into a RunState and writes
    // with an extra argument.
    try {
        RunState state;
        ReadSheetData(bytes, "fuzz", state);
        const std::string written = SheetDataBytes(state, "");
        RunState again;
        ReadSheetData(written, "fuzz", again);
        if (SheetDataBytes(again, "") != written)
            std::abort();
    } catch (const Error&) {
    }

    // These readers are checked only for crashes and hangs; what they return is not written back.
    try {
        ParseCharacterOptions(bytes, "fuzz");
    } catch (const Error&) {
    }
    try {
        ParseStoredDirectory(bytes, "fuzz");
    } catch (const Error&) {
    }
    try {
        FindServerName(bytes, "fuzz", "48");
    } catch (const Error&) {
    }
    return 0;
}
