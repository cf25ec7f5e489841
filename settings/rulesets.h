#pragma once

#include <filesystem>
#include <string>

namespace tabrinth {

inline constexpr const char* kRulesetFileName = "rulesets.dat";

// The ruleset whose caps a server's characters are measured against: the one
// the ruleset file of the program folder gives the server, else classic for a
// numbered server of the classic era and today's for a named one.
std::string RulesetOfServer(const std::filesystem::path& programDir, const std::string& server);

// Gives the server a ruleset in the ruleset file (a later record wins).
// Throws Error for a ruleset word that could not name a data file.
void SetRulesetOfServer(const std::filesystem::path& programDir, const std::string& server,
                        const std::string& ruleset);

} // namespace tabrinth
