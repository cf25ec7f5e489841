#pragma once

#include "frontend/skills_report.h"
#include "ui/skills_source.h"

#include <QString>
#include <string>

namespace tabrinth {

class frmMain;
struct CharacterFiles;

// The tabs beside the sheet filled from the selected character's files:
// Skills, Progress and the overview of every character. The window calls
// them after a run, on a selection and when a tab comes into sight.
class WindowViews {
public:
    explicit WindowViews(frmMain& window);

    // The Skills view of the selected character, read from its files; also
    // what the feed says when a skill-up reaches its cap.
    void RefreshSkills();
    // The Progress view of the selected character, when its tab is shown.
    void RefreshProgress();
    // The class chosen in the Skills view is kept once no run is going.
    void ChooseClass(const QString& className);
    bool OverviewShown() const;
    // Reads every character's files again, when the overview is in sight;
    // otherwise nothing: it is read when it comes into sight.
    void RefreshOverview();
    void ShowOverviewFollowing();

    const CapNotes& capNotes() const noexcept { return capNotes_; }
    // What the feed says when a skill-up of any character reaches its cap.
    CapNotes CapNotesOf(const CharacterFiles& files, const std::string& name, const std::string& server);

private:
    frmMain& w_;
    CapNotes capNotes_;
    SkillsSource skills_;
};

} // namespace tabrinth
