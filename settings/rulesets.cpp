/*
 * Chooses the ruleset that a server's caps come from. It first looks in the ruleset file of the
 * program folder. Without a matching record, the default depends on whether the server string is
 * all digits. The file is a sequence of two-field records, server then ruleset. Setting a ruleset
 * appends a record, and reading scans every record, so the last record for a server decides.
 */
#include "settings/rulesets.h"

#include "core/skill_caps.h"
#include "text/error.h"
#include "text/files.h"
#include "text/records.h"

#include <algorithm>
#include <system_error>

namespace tabrinth {
namespace fs = std::filesystem;

namespace {

// Classic-era servers are numbered in the log's name (eqlog_SS_Name.txt);
// today's game names its server (eqlog_Name_server.txt).
std::string_view DefaultRuleset(const std::string& server) {
    // "48" is numbered and gets the classic ruleset, while "Tunare" gets today's. An empty string
    // is not numbered, so it also gets today's.
    const bool numbered =
        !server.empty() && std::all_of(server.begin(), server.end(), [](char c) { return c >= '0' && c <= '9'; });
    return numbered ? kClassicRuleset : kTodayRuleset;
}

} // namespace

std::string RulesetOfServer(const fs::path& programDir, const std::string& server) {
    const fs::path file = programDir / kRulesetFileName;
    std::error_code ec;
    if (!fs::exists(file, ec))
        return std::string(DefaultRuleset(server));
    const std::string bytes = ReadWholeFile(file);
    FieldReader reader(bytes, file);
    std::string ruleset(DefaultRuleset(server));
    // The loop does not stop at the first match, so each later record for the same server replaces
    // the ruleset an earlier one gave.
    while (!reader.AtEnd()) {
        const std::string name = reader.Text();
        std::string word = reader.Text();
        if (name == server)
            ruleset = std::move(word);
    }
    return ruleset;
}

void SetRulesetOfServer(const fs::path& programDir, const std::string& server, const std::string& ruleset) {
    if (ruleset.empty())
        throw Error("a ruleset needs a name");
    // Only a-z, 0-9 and '-' pass: "classic-2" is accepted and "Classic" throws. The server string
    // is not checked.
    for (char c : ruleset)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'))
            throw Error("a ruleset is named with lowercase letters, digits and hyphens: " + ruleset);
    RecordWriter record;
    record.Text(server).Text(ruleset).EndRecord();
    // The record is appended rather than the file being rewritten. RulesetOfServer's
    // last-match-wins scan makes the new record take effect.
    AppendToFile(programDir / kRulesetFileName, record.bytes());
}

} // namespace tabrinth
