#include "ui/skills_source.h"

#include "core/character_class.h"
#include "core/character_data.h"
#include "core/character_files.h"
#include "frontend/user_text.h"
#include "settings/rulesets.h"
#include "text/error.h"

namespace tabrinth {

const SkillCaps& SkillsSource::CapsOf(const std::string& ruleset) {
    if (!caps_ || caps_->first != ruleset)
        caps_.emplace(ruleset, LoadSkillCaps(ruleset));
    return caps_->second;
}

SkillsSource::Read SkillsSource::ReadSelected(const CharacterFiles& files, const std::string& name,
                                              const std::filesystem::path& programDir, const std::string& server) {
    // The log is read for the class once a selection, and only while no
    // run has kept one: each run keeps it up to date after that.
    const bool firstLook = classReadFor_ != files.log;
    classReadFor_ = files.log;
    std::optional<CharacterClass> cls;
    try {
        cls = KnownClass(files, name, std::nullopt, nullptr, firstLook ? ReadLog::WhenNoneKept : ReadLog::Never);
    } catch (const Error&) {
        // A log that cannot be read for it: the kept class, if any (a
        // class file that cannot be read is told below).
        cls = ReadClassFile(files.characterClass);
    }
    // Looking keeps nothing: what the log showed is shown until a run keeps it.
    if (firstLook)
        classRead_ = cls;
    else if (!cls)
        cls = classRead_;
    const CharacterData data = LoadSheetData(files);
    const std::string ruleset = RulesetOfServer(programDir, server);
    const SkillCaps& caps = CapsOf(ruleset);
    Read read;
    read.report = MakeSkillsReport(name, data, cls, ruleset, caps);
    read.capNotes = cls ? CapNotes(caps, cls->className, read.report.level) : CapNotes();
    read.chartCaps = CapsOfClass(caps, cls);
    read.chartCapsKey = cls ? FromName(cls->className + " " + ruleset) : QString();
    return read;
}

CapNotes SkillsSource::CapNotesOf(const CharacterFiles& files, const std::string& name,
                                  const std::filesystem::path& programDir, const std::string& server) {
    try {
        const std::optional<CharacterClass> cls = KnownClass(files, name, std::nullopt, nullptr, ReadLog::Never);
        if (!cls)
            return {};
        const SkillCaps& caps = CapsOf(RulesetOfServer(programDir, server));
        return CapNotes(caps, cls->className, CapLevel(LoadSheetData(files).Level, cls));
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace tabrinth
