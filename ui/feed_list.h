#pragma once

#include <QListWidget>
#include <string>

namespace tabrinth {

// What a feed line about a character keeps beside its text: whose it is,
// and the line as the run told it.
inline constexpr int kFeedNameRole = Qt::UserRole;
inline constexpr int kFeedServerRole = Qt::UserRole + 1;
inline constexpr int kFeedLineRole = Qt::UserRole + 2;
// A day row, which heads the lines of one game day: the day it heads.
inline constexpr int kFeedDayRole = Qt::UserRole + 3;

// The feed of what changed while following, newest first: the first tab
// beside the sheet. It is read, not chosen from.
class FeedList : public QListWidget {
    Q_OBJECT
public:
    explicit FeedList(QWidget* parent = nullptr);

    // The feed keeps this many lines, its day rows aside.
    static constexpr int kLength = 300;

    void AddLine(const QString& line);
    // A line about a character, named in front when several are followed;
    // a death's line still opens the recap of the character it is about.
    // day: the game's day of the line ("Wed Apr 24 2002"): the feed keeps
    // lines of several evenings, so the lines of each day stand under a row
    // that names it (again after a line of no day), and the line shows it
    // when the pointer rests on it.
    void AddLineAbout(const QString& name, const std::string& server, const QString& line, bool named,
                      const QString& day = QString());

private:
    // Inserts the item at row, keeping the reader's place.
    void Insert(int row, QListWidgetItem* item);
};

} // namespace tabrinth
