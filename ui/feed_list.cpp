#include "ui/feed_list.h"

#include "ui/fonts.h"

#include <QScrollBar>

namespace tabrinth {

FeedList::FeedList(QWidget* parent) : QListWidget(parent) {
    setObjectName("lstFeed");
    setSortingEnabled(false);
    // The feed is read, not chosen from; its lines line up like the sheet's.
    setSelectionMode(QAbstractItemView::NoSelection);
    setFont(CourierNew(8.25));
    // An event fits a line; a summary or a note is wrapped rather than cut.
    setWordWrap(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

namespace {

bool IsDayRow(const QListWidgetItem* item) { return item && item->data(kFeedDayRole).isValid(); }

} // namespace

void FeedList::Insert(int row, QListWidgetItem* item) {
    // A player reading further down keeps their place; otherwise the newest
    // line shows whole at the top.
    const bool atTop = verticalScrollBar()->value() == verticalScrollBar()->minimum();
    insertItem(row, item);
    int lines = 0;
    for (int i = 0; i < count(); ++i)
        lines += IsDayRow(this->item(i)) ? 0 : 1;
    for (; lines > kLength; --lines) {
        while (IsDayRow(this->item(count() - 1)))
            delete takeItem(count() - 1);
        delete takeItem(count() - 1);
    }
    // A day row left with no line under it goes too.
    while (count() > 0 && IsDayRow(this->item(count() - 1)))
        delete takeItem(count() - 1);
    if (atTop)
        scrollToTop();
}

void FeedList::AddLine(const QString& line) { Insert(0, new QListWidgetItem(line)); }

void FeedList::AddLineAbout(const QString& name, const std::string& server, const QString& line, bool named,
                            const QString& day) {
    auto* added = new QListWidgetItem(named ? "[" + name + "] " + line : line);
    added->setData(kFeedNameRole, name);
    added->setData(kFeedServerRole, QString::fromStdString(server));
    added->setData(kFeedLineRole, line);
    if (day.isEmpty()) {
        Insert(0, added);
        return;
    }
    added->setToolTip(day);
    // The newest lines stand at the top, under the row of their day.
    if (IsDayRow(item(0)) && item(0)->data(kFeedDayRole).toString() == day) {
        Insert(1, added);
        return;
    }
    auto* dayRow = new QListWidgetItem(day);
    dayRow->setData(kFeedDayRole, day);
    QFont bold = font();
    bold.setBold(true);
    dayRow->setFont(bold);
    Insert(0, added);
    Insert(0, dayRow);
}

} // namespace tabrinth
