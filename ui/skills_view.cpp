/*
 * Shows a skills report as a table with a bar for each skill, and lets the player name the class.
 * ShowReport keeps the report, sets the class list and the line above the table, and then Fill
 * rebuilds the rows from the kept report. Changing the order list calls Fill again. ShowNothing
 * drops the report, so Fill does nothing until the next ShowReport. Each bar cell carries its
 * numbers in custom data roles, and BarDelegate reads them to draw the cell. Picking a class only
 * emits classChosen; the table changes when a new report is shown.
 */
#include "ui/skills_view.h"

#include <QComboBox>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QScrollBar>
#include <algorithm>
#include <limits>

namespace tabrinth {
namespace {

// kColumns is the number of columns, used for the table width and for the span of the trade
// heading.
enum Column { kSkill, kValue, kCap, kMaximum, kBar, kColumns };
// These roles are set only on bar cells and start at Qt::UserRole, so they cannot clash with
// built-in roles. A cap or maximum that is not known is left unset, and the delegate checks for
// that with isValid.
enum Role { kValueRole = Qt::UserRole, kCapRole, kMaximumRole, kMarkRole };

// The size is passed in, so the view needs no terminating null.
QString Latin1(std::string_view bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QColor MarkColour(SkillStanding::Mark mark) {
    switch (mark) {
    case SkillStanding::Mark::Behind:
        return QColor(200, 60, 40);
    case SkillStanding::Mark::Capped:
        return QColor(40, 150, 60);
    case SkillStanding::Mark::Maxed:
        return QColor(40, 90, 190);
    case SkillStanding::Mark::None:
        break;
    }
    // Grey is used for None and for any value the switch does not name.
    return QColor(130, 130, 130);
}

// The value as a bar against the class maximum (or the cap, when no maximum
// is known), a tick at the cap of the level, and the mark as a word on it.
class BarDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // An empty index paints only the cell's background and selection, not the item's own data.
        QStyledItemDelegate::paint(painter, option, QModelIndex());
        const int value = index.data(kValueRole).toInt();
        const QVariant cap = index.data(kCapRole);
        const QVariant maximum = index.data(kMaximumRole);
        // Example: value 150, cap 100, maximum 200 in a 200-pixel area gives a bar filled to 150
        // pixels and a tick at 100. With no maximum the cap sets the scale; with neither, only the
        // background is drawn.
        const int scale = maximum.isValid() ? maximum.toInt() : cap.isValid() ? cap.toInt() : 0;
        if (scale <= 0)
            return;
        const auto mark = static_cast<SkillStanding::Mark>(index.data(kMarkRole).toInt());
        const QRect area = option.rect.adjusted(3, 3, -3, -3);
        painter->save();
        painter->setPen(option.palette.color(QPalette::Mid));
        painter->setBrush(option.palette.color(QPalette::Base));
        painter->drawRect(area.adjusted(0, 0, -1, -1));
        // min stops a value above the scale from filling past the frame.
        const int filled = static_cast<int>(static_cast<double>(area.width()) * std::min(value, scale) / scale);
        painter->fillRect(QRect(area.topLeft(), QSize(filled, area.height())), MarkColour(mark));
        // The tick needs both values, because when the cap is the scale the tick would sit on the
        // right edge.
        if (cap.isValid() && maximum.isValid()) {
            const int x = area.left() + static_cast<int>(static_cast<double>(area.width()) * cap.toInt() / scale);
            painter->setPen(QPen(option.palette.color(QPalette::WindowText), 2));
            painter->drawLine(x, option.rect.top() + 1, x, option.rect.bottom() - 1);
        }
        if (mark != SkillStanding::Mark::None) {
            painter->setPen(option.palette.color(QPalette::Text));
            painter->drawText(area.adjusted(4, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter, Latin1(MarkWord(mark)));
        }
        painter->restore();
    }
};

QString SourceText(const CharacterClass& cls) {
    switch (cls.source) {
    case ClassSource::Who:
        // The level is named only when it is above 0.
        return cls.levelShown > 0 ? QString("from /who at level %1").arg(cls.levelShown) : QString("from /who");
    case ClassSource::Set:
        return "chosen by you";
    case ClassSource::Inferred:
        return "from a skill only this class learns";
    }
    return {};
}

// The table owns the item once it is set; "-" marks a value that is not there.
QTableWidgetItem* Number(const std::optional<int>& value) {
    auto* item = new QTableWidgetItem(value ? QString::number(*value) : QString("-"));
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

} // namespace

SkillsView::SkillsView(QWidget* parent) : QWidget(parent) {
    setObjectName("skillsView");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);

    auto* top = new QHBoxLayout;
    auto* classLabel = new QLabel("Class:", this);
    classes_ = new QComboBox(this);
    classes_->setObjectName("cboClass");
    classLabel->setBuddy(classes_);
    // Index 0 is "Unknown", so every index above it is a class name, which the activated handler
    // relies on.
    classes_->addItem("Unknown");
    for (std::string_view name : ClassNames())
        classes_->addItem(Latin1(name));
    order_ = new QComboBox(this);
    order_->setObjectName("cboSkillOrder");
    order_->addItems({"Behind first", "By name"});
    top->addWidget(classLabel);
    top->addWidget(classes_, 1);
    top->addWidget(order_);
    layout->addLayout(top);

    about_ = new QLabel(this);
    about_->setObjectName("lblSkillsAbout");
    about_->setWordWrap(true);
    layout->addWidget(about_);

    table_ = new QTableWidget(0, kColumns, this);
    table_->setObjectName("tblSkills");
    table_->setHorizontalHeaderLabels({"Skill", "Value", "Cap", "Max", ""});
    table_->verticalHeader()->hide();
    // A skill a line, as tight as the sheet's lines.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have a fixed height, the font height plus 6 pixels, and never resize to fit their
    // contents.
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setItemDelegateForColumn(kBar, new BarDelegate(table_));
    table_->horizontalHeader()->setSectionResizeMode(kSkill, QHeaderView::ResizeToContents);
    for (int column : {kValue, kCap, kMaximum})
        table_->horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setSectionResizeMode(kBar, QHeaderView::Stretch);
    table_->horizontalHeaderItem(kCap)->setToolTip("The cap at the character's level");
    table_->horizontalHeaderItem(kMaximum)->setToolTip("The highest the class can ever raise it");
    layout->addWidget(table_, 1);

    connect(order_, &QComboBox::currentIndexChanged, this, [this] { Fill(); });
    // activated fires only on the player's choice, not on setCurrentIndex, so showing a report
    // never sends a choice back.
    connect(classes_, &QComboBox::activated, this, [this](int index) {
        if (index > 0)
            emit classChosen(classes_->itemText(index));
    });
    // The view starts with no rows and the class list disabled.
    ShowNothing("No character is selected.");
}

void SkillsView::ShowReport(const SkillsReport& report) {
    report_ = report;
    {
        const QSignalBlocker blocker(classes_);
        // A class that is not in the list gives -1, which max turns into 0, "Unknown".
        classes_->setCurrentIndex(report.cls ? std::max(0, classes_->findText(Latin1(report.cls->className))) : 0);
    }
    classes_->setEnabled(true);
    QString about;
    const QString levelNotShown = QString::fromLatin1(kLevelNotShownText.data(), kLevelNotShownText.size());
    // The order of the branches matters. An unknown level is told first, with or without a class.
    // Next comes a class under the ruleset that has no caps, then a class with caps, and last a
    // known level with no class.
    if (report.level == kLevelNotKnown && report.cls)
        about = QString("%1 (%2): %3.").arg(Latin1(report.cls->className), SourceText(*report.cls), levelNotShown);
    else if (report.level == kLevelNotKnown)
        about = "The log has not shown the class yet: type /who in the game, or choose the class above. And " +
                levelNotShown + ".";
    else if (report.cls && report.ruleset == kTodayRuleset)
        about = QString("%1 (%2), level %3. No caps are known for today's game, so none is shown.")
                    .arg(Latin1(report.cls->className), SourceText(*report.cls))
                    .arg(report.level);
    else if (report.cls)
        about = QString("%1 (%2), caps at level %3 of the %4 ruleset.")
                    .arg(Latin1(report.cls->className), SourceText(*report.cls))
                    .arg(report.level)
                    .arg(Latin1(report.ruleset));
    else
        about = QString("The log has not shown the class yet: type /who in the game, or choose the class "
                        "above. Level %1.")
                    .arg(report.level);
    about_->setText(about);
    Fill();
}

void SkillsView::ShowNothing(const QString& why) {
    // With no report kept, a later change of order finds nothing to fill.
    report_.reset();
    {
        const QSignalBlocker blocker(classes_);
        classes_->setCurrentIndex(0);
    }
    classes_->setEnabled(false);
    about_->setText(why);
    table_->setRowCount(0);
}

void SkillsView::Fill() {
    if (!report_)
        return;
    std::vector<SkillStanding> skills = report_->skills;
    // A skill the character never used is no news.
    std::erase_if(skills, [](const SkillStanding& skill) { return skill.value == 0; });
    const bool byName = order_->currentIndex() == 1;
    auto name = [](const SkillStanding& skill) { return Latin1(skill.name).toCaseFolded(); };
    // Example: cap 50 and value 20 is 30 behind; cap 50 and value 55 is -5; no cap gives the
    // lowest int, so it sorts last. Equal distances fall back to case-folded names, which are the
    // whole order when "By name" (index 1) is chosen.
    std::stable_sort(skills.begin(), skills.end(), [&](const SkillStanding& a, const SkillStanding& b) {
        if (!byName) {
            // How far under the cap; skills without a cap last.
            const int behindA = a.cap ? *a.cap - a.value : std::numeric_limits<int>::min();
            const int behindB = b.cap ? *b.cap - b.value : std::numeric_limits<int>::min();
            if (behindA != behindB)
                return behindA > behindB;
        }
        return name(a) < name(b);
    });
    // Trade skills apart, after the skills the level caps: practised by
    // choice, they are never behind.
    const auto trade = std::stable_partition(skills.begin(), skills.end(),
                                             [](const SkillStanding& skill) { return !skill.tradeSkill; });
    // Example: with 5 skills of which 2 are trade skills, tradeFirst is 3. Rows 0 to 2 hold the
    // others, row 3 the heading and rows 4 and 5 the trade skills, 6 rows in all. stable_partition
    // keeps the sorted order within each group.
    const int tradeFirst = static_cast<int>(trade - skills.begin());
    const bool anyTrade = trade != skills.end();
    // The scroll position is saved before the rows are rebuilt and set back at the end, so
    // refilling for a new report or order keeps the player's place.
    const int scroll = table_->verticalScrollBar() ? table_->verticalScrollBar()->value() : 0;
    // This drops the heading span of an earlier fill, which would otherwise cover a skill row.
    table_->clearSpans();
    table_->setRowCount(static_cast<int>(skills.size()) + (anyTrade ? 1 : 0));
    for (int index = 0; index < static_cast<int>(skills.size()); ++index) {
        const SkillStanding& skill = skills[static_cast<std::size_t>(index)];
        // Rows from the first trade skill on move down one to leave room for the heading above it.
        const int row = index + (anyTrade && index >= tradeFirst ? 1 : 0);
        if (anyTrade && index == tradeFirst) {
            auto* heading = new QTableWidgetItem("Trade skills");
            QFont bold = heading->font();
            bold.setBold(true);
            heading->setFont(bold);
            // Enabled only, so the heading cannot be selected with the rows.
            heading->setFlags(Qt::ItemIsEnabled);
            heading->setToolTip("Not capped by the level, and only one may pass 200");
            table_->setItem(row - 1, kSkill, heading);
            table_->setSpan(row - 1, kSkill, 1, kColumns);
        }
        auto* nameItem = new QTableWidgetItem(Latin1(skill.name));
        if (skill.mark != SkillStanding::Mark::None)
            nameItem->setForeground(MarkColour(skill.mark));
        table_->setItem(row, kSkill, nameItem);
        table_->setItem(row, kValue, Number(skill.value));
        table_->setItem(row, kCap, Number(skill.cap));
        table_->setItem(row, kMaximum, Number(skill.classMaximum));
        auto* bar = new QTableWidgetItem;
        // The delegate reads these values; cap and maximum are set only when known, so they stay
        // invalid otherwise.
        bar->setData(kValueRole, skill.value);
        if (skill.cap)
            bar->setData(kCapRole, *skill.cap);
        if (skill.classMaximum)
            bar->setData(kMaximumRole, *skill.classMaximum);
        bar->setData(kMarkRole, static_cast<int>(skill.mark));
        if (skill.mark != SkillStanding::Mark::None)
            bar->setToolTip(Latin1(MarkWord(skill.mark)));
        table_->setItem(row, kBar, bar);
    }
    table_->verticalScrollBar()->setValue(scroll);
}

} // namespace tabrinth
