/*
 * Reads, parses and writes a character's seven option states, one numeric record each, and turns
 * them into the on/off options of a run.
 */
#include "settings/character_options.h"

#include "text/files.h"
#include "text/numbers.h"
#include "text/records.h"

namespace tabrinth {

OptionStates ReadCharacterOptions(const std::filesystem::path& optionsFile) {
    EnsureFileExists(optionsFile);
    return ParseCharacterOptions(ReadWholeFile(optionsFile), optionsFile);
}

OptionStates ParseCharacterOptions(std::string_view bytes, const std::filesystem::path& optionsFile) {
    FieldReader reader(bytes, optionsFile);
    OptionStates states{};
    // Records fill the states in order; when the bytes run out early, as with a six-record file,
    // the remaining states stay 0.
    for (int& state : states) {
        if (reader.AtEnd())
            break;
        // Rounded half to even first, so 1.5 and 2.5 both become 2 and 0.5 becomes 0; any other
        // result but 1 or 2, such as 3 or -1, gives 0.
        double value = RoundHalfEven(ValOf(reader.Text()));
        state = (value == 1 || value == 2) ? static_cast<int>(value) : 0;
    }
    return states;
}

void WriteCharacterOptions(const std::filesystem::path& optionsFile, const OptionStates& states) {
    RecordWriter records;
    for (int state : states)
        records.Number(state).EndRecord();
    ReplaceFile(optionsFile, records.bytes());
}

RunOptions ToRunOptions(const OptionStates& states) {
    RunOptions options{states[0] != 0, states[1] != 0, states[2] != 0, states[3] != 0,
                       states[4] != 0, states[5] != 0, states[6] != 0};
    if (options.ClearLog)
        options.KeepLog = false; // the two exclude each other; an edited file may hold both
    return options;
}

} // namespace tabrinth
