/*
 * Builds a table of characters, one row per OverviewRow, where each cell is an OverviewItem that
 * keeps a sort key beside its text, so a column sorts by number or by raw text rather than by what
 * it shows. ShowRows rebuilds every row with filling_ set, so the itemChanged handler ignores the
 * ticks it sets itself. It then re-applies the last clicked sort and puts the current cell back on
 * the same character. ShowFollowed only re-ticks the Follow boxes and rewrites the Log cells, also
 * under filling_. The Name cell carries the name and server in roles of its own, which KeyOfRow
 * reads to turn any row back into the CharacterKey that the signals carry.
 */
#include "ui/overview_view.h"

#include "frontend/progress_summary.h"
#include "frontend/user_text.h"
#include "text/numbers.h"
#include "text/stamps.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>
#include <iterator>

namespace tabrinth {
namespace {

// What a cell sorts by: a number for counts, levels and durations, the text
// of a time for times ("2002-04-24 20:14:03" sorts as the time it is).
constexpr int kSortRole = Qt::UserRole;
// Set only on the Name cell: the name as FromName gives it, turned back by KeyOfRow through
// ToName.
constexpr int kNameRole = Qt::UserRole + 1;
// Also only on the Name cell: the server number as text, the second half of the key.
constexpr int kServerRole = Qt::UserRole + 2;
// On the Log cell: the "Keep Log" or "Clear Log" word alone, so ShowOptions can rebuild the cell's
// text when following changes without losing it.
constexpr int kLogOptionRole = Qt::UserRole + 3;

// A cell that sorts by its kSortRole value instead of by its shown text, so "-" or "Keep Log,
// following" never decide the order.
class OverviewItem final : public QTableWidgetItem {
public:
    OverviewItem(const QString& text, const QVariant& key) : QTableWidgetItem(text) { setData(kSortRole, key); }

    // QTableWidget::sortItems compares the cells of the sorted column with this.
    bool operator<(const QTableWidgetItem& other) const override {
        const QVariant mine = data(kSortRole);
        const QVariant theirs = other.data(kSortRole);
        // Only when both keys hold doubles, as Number and the Follow cells store them, do they
        // compare as numbers, so 9 comes before 10; any other pair, a number against text
        // included, compares as case-insensitive text.
        if (mine.typeId() == QMetaType::Double && theirs.typeId() == QMetaType::Double)
            return mine.toDouble() < theirs.toDouble();
        return QString::compare(mine.toString(), theirs.toString(), Qt::CaseInsensitive) < 0;
    }
};

// Each byte becomes the character of the same code, so no byte past 127 is rejected as bad UTF-8,
// and passing the size keeps any zero bytes inside.
QString Latin1(const std::string& bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QTableWidgetItem* Text(const std::string& text) {
    // An empty value shows as "-" but sorts by an empty key, so in ascending order blank cells
    // come before every filled one, not where a dash would fall.
    const QString shown = text.empty() ? QStringLiteral("-") : Latin1(text);
    return new OverviewItem(shown, text.empty() ? QString() : shown);
}

// The key is the value whatever the shown text: a missing level goes in as -1 shown as "-", so it
// sorts below level 1.
QTableWidgetItem* Number(double value, const QString& shown) {
    auto* item = new OverviewItem(shown, value);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QTableWidgetItem* Duration(double seconds) {
    // Cut to whole seconds toward zero, e.g. 3725.9 becomes 3725 for both the key and the text;
    // zero or less shows "-" but still sorts by its number.
    const auto whole = static_cast<double>(static_cast<long long>(seconds));
    return Number(whole, whole > 0 ? QString::fromStdString(FormatDuration(TrimText(whole))) : QStringLiteral("-"));
}

// "Keep Log", "Clear Log" or neither, and whether the character is followed.
void ShowOptions(QTableWidgetItem* item, bool following) {
    // Rebuilt from scratch each call from the stored log word and following: "Keep Log,
    // following", "following" alone, or "-" when neither applies.
    QStringList options;
    if (const QString log = item->data(kLogOptionRole).toString(); !log.isEmpty())
        options << log;
    if (following)
        options << "following";
    const QString text = options.join(", ");
    item->setText(text.isEmpty() ? QStringLiteral("-") : text);
    // Sorting uses the joined text rather than the dash, so rows showing "-" sort first in
    // ascending order.
    item->setData(kSortRole, text);
}

// Short headings, so that every column shows in a window of 1600 pixels;
// a heading's tool tip says the rest.
const struct {
    const char* heading;
    const char* tip;
} kHeadings[] = {
    {"Follow", "Tick to follow the character's log beside the one selected"},
    {"Name", "The character"},
    {"Server", "The server, as the server name file names it"},
    {"Class", "The class, from the log's /who or as chosen in Skills"},
    {"Level", "The level the character is on"},
    {"Zone", "The zone last entered"},
    {"Last played", "The newest moment the character's files hold, or the log's last change (log)"},
    {"Played", "The time counted on every level"},
    {"Week", "The time played in the last 7 days"},
    {"Kills", "Kills counted"},
    {"Deaths", "Deaths counted"},
    {"Top skill", "The skill raised most often in the last 7 days, and how often"},
    {"Log", "Keep Log or Clear Log, and whether the character is followed"},
};
// One heading per Column value before ColumnCount: adding a column without a heading, or a heading
// without a column, stops the build.
static_assert(std::size(kHeadings) == OverviewView::ColumnCount);

} // namespace

OverviewView::OverviewView(QWidget* parent) : QWidget(parent) {
    setObjectName("overviewView");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);

    auto* top = new QHBoxLayout;
    about_ = new QLabel("Double-click a character to select it; tick Follow to follow several at once.");
    about_->setObjectName("lblOverviewAbout");
    about_->setWordWrap(true);
    top->addWidget(about_, 1);
    followPlaying_ = new QPushButton("Follow all playi&ng");
    followPlaying_->setObjectName("cmdFollowPlaying");
    followPlaying_->setToolTip("Follows every character whose log the game wrote in the last 10 minutes");
    top->addWidget(followPlaying_);
    layout->addLayout(top);

    // No rows yet: only ShowRows adds them.
    table_ = new QTableWidget(0, ColumnCount);
    table_->setObjectName("tblOverview");
    for (int column = 0; column < ColumnCount; ++column) {
        auto* heading = new QTableWidgetItem(QString::fromLatin1(kHeadings[column].heading));
        heading->setToolTip(QString::fromLatin1(kHeadings[column].tip));
        table_->setHorizontalHeaderItem(column, heading);
    }
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // One line of text plus 6 pixels, fixed, and with word wrap off below no row grows past it.
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    // Nothing is edited in place; the Follow tick still changes, through the ItemIsUserCheckable
    // flag its cells get.
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setWordWrap(false);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setStretchLastSection(true);
    // Sorted by a click on a heading, a second click reversing it; until
    // then the rows keep the order of the list of characters.
    table_->horizontalHeader()->setSectionsClickable(true);
    // Hidden at first, since the rows start in list order and no column is sorted.
    table_->horizontalHeader()->setSortIndicatorShown(false);
    // The header turns its own indicator before it tells of the click: the
    // order is kept here.
    connect(table_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        // The same column clicked while ascending turns to descending; a new column, or the same
        // one while descending, starts ascending again. Kills clicked three times gives ascending,
        // descending, ascending.
        sortOrder_ =
            column == sortColumn_ && sortOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        sortColumn_ = column;
        table_->horizontalHeader()->setSortIndicatorShown(true);
        table_->horizontalHeader()->setSortIndicator(column, sortOrder_);
        // Kept in sortColumn_ and sortOrder_ so that ShowRows can sort new rows the same way.
        table_->sortItems(column, sortOrder_);
    });
    layout->addWidget(table_, 1);

    connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        // A double click on the tick is two clicks on the tick.
        if (column != Follow)
            emit characterActivated(KeyOfRow(row));
    });
    // setItem and setCheckState in ShowRows and ShowFollowed also raise itemChanged; filling_
    // keeps those from reaching followToggled.
    connect(table_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (filling_ || item->column() != Follow)
            return;
        // The key follows the tick, so that sorting on Follow puts ticked rows after unticked ones
        // in ascending order.
        item->setData(kSortRole, item->checkState() == Qt::Checked ? 1.0 : 0.0);
        emit followToggled(KeyOfRow(item->row()), item->checkState() == Qt::Checked);
    });
    connect(followPlaying_, &QPushButton::clicked, this, &OverviewView::followPlayingClicked);
}

// Reads the key from the Name cell's roles, not its text, so it stays right after a sort moves the
// rows. The key is empty when the row has no Name cell, as for a row out of range.
CharacterKey OverviewView::KeyOfRow(int row) const {
    const QTableWidgetItem* name = table_->item(row, Name);
    if (!name)
        return {};
    return {ToName(name->data(kNameRole).toString()), name->data(kServerRole).toString().toStdString()};
}

void OverviewView::ShowRows(const std::vector<OverviewRow>& rows, const std::set<CharacterKey>& followed) {
    // The current character is remembered by key, not by row, since the new rows and the sort can
    // put it anywhere.
    const int current = table_->currentRow();
    const int currentColumn = table_->currentColumn();
    const CharacterKey selected = current >= 0 ? KeyOfRow(current) : CharacterKey();
    filling_ = true;
    // Emptying the table first drops every old item, so no cell of an old row survives into the
    // new ones.
    table_->setRowCount(0);
    table_->setRowCount(static_cast<int>(rows.size()));
    int row = 0;
    for (const OverviewRow& shown : rows) {
        const CharacterKey key{shown.CharName, shown.ServerNumber};
        const bool following = followed.count(key) > 0;
        auto* follow = new OverviewItem(QString(), following ? 1.0 : 0.0);
        // Checkable but not editable: the tick is the only change a player can make to a row.
        follow->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        follow->setCheckState(following ? Qt::Checked : Qt::Unchecked);
        follow->setToolTip("Follow this character's log");
        table_->setItem(row, Follow, follow);

        // Built by Text so that its key is the raw name; the shown text is then replaced by
        // FromName while the key stays as it was.
        QTableWidgetItem* name = Text(shown.CharName);
        name->setText(FromName(shown.CharName));
        name->setData(kNameRole, FromName(shown.CharName));
        name->setData(kServerRole, QString::fromStdString(shown.ServerNumber));
        table_->setItem(row, Name, name);
        table_->setItem(row, Server, Text(ServerText(shown.ServerNumber, shown.ServerName)));
        table_->setItem(row, Class, Text(shown.className));
        // A row without a level shows "-" and sorts as -1, below every real level.
        table_->setItem(row, Level,
                        shown.level ? Number(*shown.level, QString::fromStdString(LevelText(*shown.level))) : Number(-1, "-"));
        table_->setItem(row, Zone, Text(shown.zone));
        QTableWidgetItem* played = Text(shown.lastPlayed);
        if (shown.lastPlayedFromLog) {
            // The suffix changes only the text, so the row still sorts by the bare time text.
            played->setText(played->text() + " (log)");
            played->setToolTip("The log's last change: the character's own files hold no time yet");
        }
        table_->setItem(row, LastPlayed, played);
        table_->setItem(row, Played, Duration(shown.playSeconds));
        table_->setItem(row, Week, Duration(shown.weekPlaySeconds));
        table_->setItem(row, Kills, Number(static_cast<double>(shown.kills), QString::number(shown.kills)));
        table_->setItem(row, Deaths, Number(static_cast<double>(shown.deaths), QString::number(shown.deaths)));
        // Sorted by how many skill-ups the top skill had, not by the skill's name; a row without
        // one sorts as 0.
        table_->setItem(row, TopSkill,
                        shown.weekTopSkill.empty()
                            ? Number(0, "-")
                            : Number(shown.weekTopSkillUps,
                                     Latin1(shown.weekTopSkill) + " +" + QString::number(shown.weekTopSkillUps)));
        // Number right-aligns the cell, but this one leads with a name, so it goes back to the
        // left.
        table_->item(row, TopSkill)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        auto* options = new OverviewItem(QString(), QString());
        // Keep Log takes precedence when both flags are set; with neither the word is empty.
        options->setData(kLogOptionRole, shown.keepLog ? "Keep Log" : shown.clearLog ? "Clear Log" : "");
        table_->setItem(row, Options, options);
        // Called once the cell is in the table, so its text and key are right from the start.
        ShowOptions(options, following);

        if (!shown.problem.empty()) {
            // The row shows what could be read; every cell says what could not.
            const QString problem = Latin1(shown.problem);
            // Every column has a cell by now, each set above, so no item here is missing.
            for (int column = 0; column < ColumnCount; ++column)
                table_->item(row, column)->setToolTip(problem);
            name->setIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
        }
        ++row;
    }
    // The player's last sort, if any; without one the rows keep the order they came in.
    if (sortColumn_ >= 0)
        table_->sortItems(sortColumn_, sortOrder_);
    // An empty name means nothing was selected, so no row is made current; without a current
    // column the Name column takes it.
    for (int r = 0; r < table_->rowCount(); ++r)
        if (!selected.first.empty() && KeyOfRow(r) == selected)
            table_->setCurrentCell(r, currentColumn >= 0 ? currentColumn : Name);
    // Cleared only after the selection is back, so nothing done while filling reaches the
    // handlers.
    filling_ = false;
}

// Expects each row to have the Follow and Options cells that ShowRows makes.
void OverviewView::ShowFollowed(const std::set<CharacterKey>& followed) {
    filling_ = true;
    for (int row = 0; row < table_->rowCount(); ++row) {
        const bool following = followed.count(KeyOfRow(row)) > 0;
        QTableWidgetItem* follow = table_->item(row, Follow);
        follow->setCheckState(following ? Qt::Checked : Qt::Unchecked);
        // Kept in step with the tick for sorting, as the itemChanged handler does.
        follow->setData(kSortRole, following ? 1.0 : 0.0);
        ShowOptions(table_->item(row, Options), following);
    }
    filling_ = false;
}

} // namespace tabrinth
