#pragma once

#include "frontend/skills_report.h"

#include <QString>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace tabrinth {

struct CharacterFiles;

// What the Skills tab, the feed and the skill chart are told of a
// character's skills, read from its files: the class looked for in its log
// once a selection, and the caps of its ruleset kept while they stay the
// same.
class SkillsSource {
public:
    struct Read {
        SkillsReport report;
        // What the feed says when a skill-up reaches its cap.
        CapNotes capNotes;
        // What the skill chart draws the caps with, and whose they are.
        SkillCapAt chartCaps;
        QString chartCapsKey;
    };

    // Throws when the character's files cannot be read.
    Read ReadSelected(const CharacterFiles& files, const std::string& name, const std::filesystem::path& programDir,
                      const std::string& server);
    // The notes of a character followed beside the selected one; none when
    // its class file or caps cannot be read, which is no reason not to follow.
    CapNotes CapNotesOf(const CharacterFiles& files, const std::string& name, const std::filesystem::path& programDir,
                        const std::string& server);

private:
    const SkillCaps& CapsOf(const std::string& ruleset);

    // The log the class was last looked for in.
    std::filesystem::path classReadFor_;
    // What that reading found, shown until a run keeps the class.
    std::optional<CharacterClass> classRead_;
    // The caps of the ruleset read last, kept while it stays the same.
    std::optional<std::pair<std::string, SkillCaps>> caps_;
};

} // namespace tabrinth
