#pragma once

#include "core/character_data.h"
#include "frontend/progress_summary.h"

#include <QString>
#include <QWidget>

class QFormLayout;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QTableWidget;
class QVBoxLayout;

namespace tabrinth {

class SessionsBox;

// The character's progress on its level: the share gained, the rate per hour
// played, the estimate to the next level and what it rests on, ability
// points, and the deaths kept with what led to each.
class ProgressView : public QWidget {
    Q_OBJECT
public:
    explicit ProgressView(QWidget* parent = nullptr);

    void ShowProgress(const CharacterData& data);
    // No character, or one whose files cannot be read: the reason instead.
    void ShowNothing(const QString& why);

private:
    void ShowRecap(int row);
    // The gains and the time of the last levels, a row each, as the command
    // line's progress lists them.
    void AddLevelTable(QVBoxLayout* layout);
    void ShowLevels(const ProgressSummary& summary);

    QLabel* about_ = nullptr;
    QFormLayout* facts_ = nullptr;
    QLabel* levelsLabel_ = nullptr;
    QTableWidget* levels_ = nullptr;
    QListWidget* deaths_ = nullptr;
    QPlainTextEdit* recap_ = nullptr;
    DeathRecaps recaps_;
    SessionsBox* sessions_ = nullptr;
};

} // namespace tabrinth
