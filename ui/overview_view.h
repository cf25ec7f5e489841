#pragma once

#include "frontend/overview.h"
#include "ui/followed_character.h"

#include <QString>
#include <QWidget>
#include <set>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

namespace tabrinth {

// Every character of the game folder at a glance, one row each, from the
// rows BuildOverview made: sortable by any column, a double click to select
// the character, and a tick to follow it.
class OverviewView : public QWidget {
    Q_OBJECT
public:
    explicit OverviewView(QWidget* parent = nullptr);

    // New rows keep the sort order and the selected character.
    void ShowRows(const std::vector<OverviewRow>& rows, const std::set<CharacterKey>& followed);
    // Ticks the Follow boxes as the set says, without telling anyone.
    void ShowFollowed(const std::set<CharacterKey>& followed);

    enum Column {
        Follow,
        Name,
        Server,
        Class,
        Level,
        Zone,
        LastPlayed,
        Played,
        Week,
        Kills,
        Deaths,
        TopSkill,
        Options,
        ColumnCount
    };

signals:
    void characterActivated(const CharacterKey& character);
    void followToggled(const CharacterKey& character, bool on);
    void followPlayingClicked();

private:
    CharacterKey KeyOfRow(int row) const;

    QLabel* about_ = nullptr;
    QPushButton* followPlaying_ = nullptr;
    QTableWidget* table_ = nullptr;
    bool filling_ = false;
    // None until a heading is clicked: the order of the list of characters.
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};

} // namespace tabrinth
