#pragma once

#include "frontend/skills_report.h"

#include <QString>
#include <QWidget>
#include <optional>

class QComboBox;
class QLabel;
class QTableWidget;

namespace tabrinth {

// The character's skills against the caps of its class at its level: the
// value, the cap, the class maximum and a bar for each, the skills behind,
// at their cap and maxed for the class marked, sorted by how far behind or
// by name. The class can be chosen here when the log never showed it.
class SkillsView : public QWidget {
    Q_OBJECT
public:
    explicit SkillsView(QWidget* parent = nullptr);

    void ShowReport(const SkillsReport& report);
    // No character, or one whose skills cannot be read: the reason instead.
    void ShowNothing(const QString& why);

signals:
    // The player picked a class in the list; empty never comes.
    void classChosen(const QString& className);

private:
    void Fill();

    QComboBox* classes_ = nullptr;
    QLabel* about_ = nullptr;
    QComboBox* order_ = nullptr;
    QTableWidget* table_ = nullptr;
    std::optional<SkillsReport> report_;
};

} // namespace tabrinth
