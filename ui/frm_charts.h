#pragma once

#include "core/character_files.h"
#include "frontend/skills_report.h"

#include <QStringList>
#include <QWidget>
#include <array>
#include <filesystem>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

namespace tabrinth {

struct CharacterData;

// The progress of one character drawn four ways, each view savable as a
// picture. It reads the files when shown and when told they changed; it
// never writes them.
class frmCharts : public QWidget {
    Q_OBJECT
public:
    explicit frmCharts(QWidget* parent = nullptr);

    // Shows this character, its skills preselected afresh. owner (see
    // ChartOwner) goes in every chart's title.
    void ShowCharacter(const CharacterFiles& files, const QString& charName, const QString& owner = {});
    // Where the save dialogs remember their folder.
    void SetProgramFolder(const std::filesystem::path& programDir) { programDir_ = programDir; }
    // Reads the files again and redraws, keeping the skills picked.
    void Reload();
    // The caps the skills view draws beside the values; key names the class
    // and ruleset they are of, so that the same caps given again draw
    // nothing anew.
    void SetCaps(SkillCapAt capAt, const QString& key);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Redraw();
    void FillSkillList(const CharacterData& data);
    void Save(bool svg);

    CharacterFiles files_;
    QString charName_;
    QString owner_;
    SkillCapAt capAt_;
    QString capsKey_;
    std::filesystem::path programDir_;
    QTabWidget* tabCharts = nullptr;
    QListWidget* lstSkills = nullptr;
    QLabel* lblProblem = nullptr;
    QPushButton* cmdSavePng = nullptr;
    QPushButton* cmdSaveSvg = nullptr;
    // The calendar or the hours played, for the views that draw lines over time.
    QComboBox* cboAxis = nullptr;
    std::array<QVBoxLayout*, 5> pages_{};
    std::array<QWidget*, 5> views_{};
    QStringList picked_;
    bool filling_ = false;
    // Until the player picks, the skills shown follow the data.
    bool userPicked_ = false;
};

} // namespace tabrinth
