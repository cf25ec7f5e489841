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

void FeedList::AddLine(const QString& line) {
    // A player reading further down keeps their place; otherwise the newest
    // line shows whole at the top.
    const bool atTop = verticalScrollBar()->value() == verticalScrollBar()->minimum();
    insertItem(0, line);
    while (count() > kLength)
        delete takeItem(count() - 1);
    if (atTop)
        scrollToTop();
}

void FeedList::AddLineAbout(const QString& name, const std::string& server, const QString& line, bool named,
                            const QString& day) {
    AddLine(named ? "[" + name + "] " + line : line);
    if (QListWidgetItem* first = item(0)) {
        if (!day.isEmpty())
            first->setToolTip(day);
        first->setData(kFeedNameRole, name);
        first->setData(kFeedServerRole, QString::fromStdString(server));
        first->setData(kFeedLineRole, line);
    }
}

} // namespace tabrinth
