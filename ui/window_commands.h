#pragma once

#include "frontend/skills_report.h"

#include <QPointer>
#include <QString>

class QListWidgetItem;

namespace tabrinth {

class frmMain;
class frmHelp;
class frmCharts;
struct CharacterFiles;

// The main window's commands on the selected character (Display, Print,
// Delete, Set Server, Charts, Export) and its Help and About. The window
// calls them from its buttons and menu; they act on the selection the
// window holds and own the help and chart windows they open.
class WindowCommands {
public:
    explicit WindowCommands(frmMain& window);

    void Display();
    void Print();
    // The sheet as printed, into a PDF file: what Print offers when no
    // printer is installed.
    void SaveAsPdf();
    void Delete();
    void SetServer();
    void ShowHelp();
    void ShowAbout();
    // The charts of the selected character, and its data for other tools.
    void ShowCharts();
    void ExportCharacter(bool csv);
    // The selected character's page to share, saved where the player
    // chooses and opened in the browser when asked.
    void SaveCharacterPage();
    // A death's line in the feed opens what led to it.
    void OpenDeathRecap(const QListWidgetItem* item);

    // Open charts follow the selection.
    void ShowCharacterInOpenCharts(const CharacterFiles& files, const QString& name);
    // After a run: open charts draw the character's files anew.
    void ReloadOpenCharts();
    // What the skill chart draws the caps with, and whose they are.
    void ShowCapsInCharts(SkillCapAt capAt, const QString& key);

private:
    // Deletes the selected character's files, the player having said Yes.
    void DeleteSelected();
    bool LoadSheetIntoDisplay();

    frmMain& w_;
    QPointer<frmHelp> help_;
    QPointer<frmCharts> charts_;
    SkillCapAt chartCaps_;
    QString chartCapsKey_;
};

} // namespace tabrinth
