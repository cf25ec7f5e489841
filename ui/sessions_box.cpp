/*
 * Shows the sessions as a sentence about the last one and a table of the latest few, newest at the
 * top. ShowSessions empties the table first and falls back to ShowNothing for an empty list, so
 * either call leaves the box wholly in one state.
 */
#include "ui/sessions_box.h"

#include "frontend/sessions_view.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tabrinth {
namespace {

QString Latin1(const std::string& bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString Count(std::int64_t value) { return QString::number(value); }

} // namespace

SessionsBox::SessionsBox(QWidget* parent) : QGroupBox("Sessions", parent) {
    setObjectName("grpSessions");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    current_ = new QLabel(this);
    current_->setObjectName("lblSessionCurrent");
    current_->setWordWrap(true);
    current_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(current_);
    list_ = new QTreeWidget(this);
    list_->setObjectName("lstSessions");
    list_->setRootIsDecorated(false);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    // Eight columns, in the order of the cells made for each session below.
    list_->setHeaderLabels({"When", "Experience", "Gains", "Levels", "Skill-ups", "Kills", "Deaths", "Zones"});
    list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    list_->header()->setStretchLastSection(true);
    // The header and three sessions at the least: never one line under a
    // scroll bar.
    list_->setMinimumHeight(list_->header()->sizeHint().height() + 3 * (list_->fontMetrics().height() + 4) +
                            2 * list_->frameWidth() + list_->horizontalScrollBar()->sizeHint().height());
    layout->addWidget(list_);
    ShowNothing();
}

void SessionsBox::ShowSessions(const std::vector<Session>& sessions) {
    list_->clear();
    if (sessions.empty()) {
        ShowNothing();
        return;
    }
    const Session& last = sessions.back();
    // A camped last session counts as over; otherwise it is called current.
    current_->setText(QString(last.camped ? "Last session (camped), " : "Current session, ") +
                      Latin1(SessionSpanText(last)) + ": " + Latin1(SessionSummaryText(last)) + ".");
    // At most kSessionsShown, taken from the end of the list.
    const std::vector<Session> shown = LastSessions(sessions, kSessionsShown);
    // Walked backwards, so the newest session is the first row.
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        std::string zones;
        for (const std::string& zone : it->zones)
            zones += (zones.empty() ? "" : ", ") + zone;
        list_->addTopLevelItem(new QTreeWidgetItem(
            {Latin1(SessionSpanText(*it)), Latin1(SessionShareText(*it)), Count(it->gains),
             Latin1(SessionLevelsText(*it)), Count(it->skillUps), Count(it->kills), Count(it->deaths), Latin1(zones)}));
    }
}

void SessionsBox::ShowNothing() {
    list_->clear();
    current_->setText("No sessions counted yet: runs with Keep Log or Clear Log count them, from each login.");
}

} // namespace tabrinth
