/*
 * Builds the Progress tab inside a vertical scroll area and fills it from a CharacterData:
 * ProgressFacts rows in a form, a table of levels, the SessionsBox, and a list of recent deaths
 * with the recap of the selected one. ShowProgress and ShowNothing each empty the form and the
 * level table before filling them, so either can follow the other. The deaths list shows recaps_
 * in reverse, so its rows count from the end of recaps_.deaths. ShowRecap depends on that mapping
 * and on recaps_ being replaced before the list is rebuilt.
 */
#include "ui/progress_view.h"

#include "frontend/character_export.h"
#include "frontend/progress_summary.h"
#include "ui/fonts.h"
#include "ui/sessions_box.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>
#include <iterator>

namespace tabrinth {
namespace {

// One character per byte, of the same code, with the length given.
QString Latin1(std::string_view bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

} // namespace

ProgressView::ProgressView(QWidget* parent) : QWidget(parent) {
    setObjectName("progressView");
    // At the window's smallest size the tab is shorter than what it shows:
    // rather than squeeze every part into what is left (values cut in half,
    // the Sessions box over the table of levels), the parts keep their
    // heights and the tab scrolls.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName("scrProgress");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // With the content resizable and no horizontal bar, the content takes the scroll area's width
    // and only scrolls up and down.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto* content = new QWidget(scroll);
    content->setObjectName("progressContent");
    scroll->setWidget(content);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    about_ = new QLabel(this);
    about_->setObjectName("lblProgressAbout");
    about_->setWordWrap(true);
    layout->addWidget(about_);
    facts_ = new QFormLayout;
    facts_->setLabelAlignment(Qt::AlignLeft);
    facts_->setRowWrapPolicy(QFormLayout::WrapLongRows);
    layout->addLayout(facts_);
    // Puts the level label and table between the facts and the Sessions box.
    AddLevelTable(layout);
    sessions_ = new SessionsBox(this);
    layout->addWidget(sessions_);

    auto* deathsLabel = new QLabel("Recent deaths (select one for what led to it):", this);
    deathsLabel->setObjectName("lblDeaths");
    layout->addWidget(deathsLabel);
    deaths_ = new QListWidget(this);
    deaths_->setObjectName("lstDeaths");
    // Stretch 1 here and 2 for the recap: any spare height goes one part to the list and two parts
    // to the recap.
    layout->addWidget(deaths_, 1);
    auto* recapLabel = new QLabel("What led to the death selected:", this);
    recapLabel->setObjectName("lblRecap");
    layout->addWidget(recapLabel);
    recap_ = new QPlainTextEdit(this);
    recap_->setObjectName("txtRecap");
    recap_->setReadOnly(true);
    recap_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    recap_->setFont(CourierNew(8.25));
    // A few lines each at the least, whatever room the tab has.
    deaths_->setMinimumHeight(3 * deaths_->fontMetrics().height() + 2 * deaths_->frameWidth() + 6);
    recap_->setMinimumHeight(4 * recap_->fontMetrics().lineSpacing() + 2 * recap_->frameWidth() + 8);
    layout->addWidget(recap_, 2);
    // The row handed over is -1 when the list is emptied, which ShowRecap answers by clearing the
    // recap.
    connect(deaths_, &QListWidget::currentRowChanged, this, &ProgressView::ShowRecap);
    // The tab starts empty, with the reason shown.
    ShowNothing("No character is selected.");
}

void ProgressView::AddLevelTable(QVBoxLayout* layout) {
    levelsLabel_ = new QLabel("Gains and time per level:", this);
    levelsLabel_->setObjectName("lblLevels");
    layout->addWidget(levelsLabel_);
    // One column per entry of kLevelTableHeadings.
    levels_ = new QTableWidget(0, static_cast<int>(kLevelTableHeadings.size()), this);
    levels_->setObjectName("tblLevels");
    QStringList headings;
    for (const char* heading : kLevelTableHeadings)
        headings << QString::fromLatin1(heading);
    levels_->setHorizontalHeaderLabels(headings);
    levels_->verticalHeader()->hide();
    levels_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    levels_->verticalHeader()->setDefaultSectionSize(levels_->fontMetrics().height() + 4);
    levels_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    levels_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    levels_->setSelectionMode(QAbstractItemView::NoSelection);
    levels_->setFocusPolicy(Qt::NoFocus);
    // No scroll bars: ShowLevels sizes the table to all of its rows.
    levels_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    levels_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(levels_);
    // Hidden until ShowLevels has rows to show.
    levelsLabel_->hide();
    levels_->hide();
}

void ProgressView::ShowLevels(const ProgressSummary& summary) {
    levels_->setRowCount(static_cast<int>(summary.levels.size()));
    int row = 0;
    for (const LevelSummary& level : summary.levels) {
        const LevelRowCells cells = LevelCells(level);
        // The four texts of a level in column order, 0 to 3.
        const std::string* texts[] = {&cells.level, &cells.gains, &cells.gained, &cells.played};
        for (int column = 0; column < static_cast<int>(std::size(texts)); ++column) {
            auto* item = new QTableWidgetItem(Latin1(*texts[column]));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            levels_->setItem(row, column, item);
        }
        ++row;
    }
    // As tall as its rows: the deaths below keep the rest.
    levels_->setFixedHeight(levels_->horizontalHeader()->sizeHint().height() +
                            row * levels_->verticalHeader()->defaultSectionSize() + 2 * levels_->frameWidth());
    // With no rows the label and table are both hidden; ShowNothing passes an empty summary for
    // that.
    levelsLabel_->setVisible(row > 0);
    levels_->setVisible(row > 0);
}

void ProgressView::ShowProgress(const CharacterData& data) {
    const ProgressSummary summary = SummarizeProgress(data);
    // removeRow also deletes the row's label and value, so the old facts leave nothing behind.
    while (facts_->rowCount() > 0)
        facts_->removeRow(0);
    for (const ProgressFact& fact : ProgressFacts(summary)) {
        auto* value = new QLabel(Latin1(fact.value), this);
        value->setWordWrap(true);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // A label such as "Next level" gives the name "lblProgressNextlevel".
        value->setObjectName("lblProgress" + Latin1(fact.label).remove(' '));
        facts_->addRow(Latin1(fact.label) + ":", value);
    }
    ShowLevels(summary);
    // The note shows only when no level has experience counted; otherwise the empty text hides it.
    about_->setText(data.Experience.levels.empty()
                        ? "No experience counted yet: runs with Keep Log or Clear Log count the game's experience "
                          "messages, and none has been read so far."
                        : QString());
    about_->setVisible(!about_->text().isEmpty());

    // The death selected stays selected when a run adds another.
    const QString selected = deaths_->currentItem() ? deaths_->currentItem()->text() : QString();
    recaps_ = data.Recaps;
    {
        // With signals blocked, the clearing and adding run no ShowRecap on a half-built list; it
        // runs once at the end.
        const QSignalBlocker blocker(deaths_);
        deaths_->clear();
        // The last entry of recaps_.deaths goes at the top.
        for (auto it = recaps_.deaths.rbegin(); it != recaps_.deaths.rend(); ++it)
            deaths_->addItem(Latin1(IsoTime(it->time)) + "  " + Latin1(it->killer) + " (" +
                             Latin1(DeathLevelText(it->level)) + ")");
        const QList<QListWidgetItem*> again = deaths_->findItems(selected, Qt::MatchExactly);
        // -1 when the old death is no longer listed or nothing was selected.
        deaths_->setCurrentRow(again.isEmpty() ? -1 : deaths_->row(again.front()));
    }
    if (deaths_->count() == 0)
        deaths_->addItem("None kept yet.");
    sessions_->ShowSessions(data.Sessions);
    ShowRecap(deaths_->currentRow());
}

void ProgressView::ShowNothing(const QString& why) {
    while (facts_->rowCount() > 0)
        facts_->removeRow(0);
    ShowLevels({});
    about_->setText(why);
    about_->show();
    // Emptied before the list, so the -1 that clearing the list sends finds no recaps.
    recaps_ = {};
    sessions_->ShowNothing();
    deaths_->clear();
    recap_->clear();
}

void ProgressView::ShowRecap(int row) {
    // Covers -1 and the "None kept yet." row, which has no recap behind it.
    if (row < 0 || static_cast<std::size_t>(row) >= recaps_.deaths.size()) {
        recap_->clear();
        return;
    }
    // Rows count from the newest: with three deaths, row 0 gives index 2 and row 2 gives index 0.
    const DeathRecap& recap = recaps_.deaths[recaps_.deaths.size() - 1 - static_cast<std::size_t>(row)];
    QString text = Latin1(DeathRecapText(recap));
    // Each CR LF pair becomes a single newline for the text box.
    text.replace("\r\n", "\n");
    recap_->setPlainText(text);
}

} // namespace tabrinth
