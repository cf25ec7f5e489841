/*
 * Shows five chart tabs for one character, with a checkable skill list on the Skills tab, a
 * time-axis choice and two save buttons. ShowCharacter stores the character's files and resets the
 * skill pick. Every Redraw reloads the data, refills the list and replaces each tab's view. The
 * axis box, a skill tick and new caps all lead back to Redraw. Save writes the current tab's view
 * as a PNG or SVG picture, proposing a name in the last save folder.
 */
#include "ui/frm_charts.h"

#include "core/character_data.h"
#include "frontend/character_export.h"
#include "frontend/program_folder.h"
#include "frontend/user_text.h"
#include "text/error.h"
#include "ui/chart_views.h"
#include "ui/modal_boxes.h"
#include "ui/save_places.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tabrinth {
namespace {

// This order fixes the indexes of pages_, views_ and the tab pages alike, so all three stay in
// step.
constexpr std::array<std::pair<ChartKind, const char*>, 5> kTabs{{
    {ChartKind::Skills, "&Skills"},
    {ChartKind::Levels, "&Levels"},
    {ChartKind::Zones, "&Zones"},
    {ChartKind::Kills, "&Kills and Deaths"},
    {ChartKind::Experience, "E&xperience"},
}};

} // namespace

frmCharts::frmCharts(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("frmCharts");
    resize(1000, 700);
    // Escape closes it, as it does the help window, wherever the focus is.
    // The shortcut takes it from any control; keyPressEvent takes an Escape
    // that reaches the window as a plain key, as keys a program sends to a
    // window do on Windows.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    auto* layout = new QVBoxLayout(this);
    lblProblem = new QLabel(this);
    lblProblem->setObjectName("lblProblem");
    lblProblem->setWordWrap(true);
    // Shown only when loading the files fails.
    lblProblem->hide();
    layout->addWidget(lblProblem);

    tabCharts = new QTabWidget(this);
    tabCharts->setObjectName("tabCharts");
    layout->addWidget(tabCharts, 1);
    for (std::size_t i = 0; i < kTabs.size(); ++i) {
        auto* page = new QWidget(tabCharts);
        auto* row = new QHBoxLayout(page);
        // Only the Skills tab gets the list, to the left of its chart.
        if (kTabs[i].first == ChartKind::Skills) {
            lstSkills = new QListWidget(page);
            lstSkills->setObjectName("lstSkills");
            lstSkills->setMaximumWidth(200);
            row->addWidget(lstSkills);
        }
        // Each tab's chart goes into this layout, where Redraw replaces it.
        pages_[i] = new QVBoxLayout;
        row->addLayout(pages_[i], 1);
        tabCharts->addTab(page, QString::fromLatin1(kTabs[i].second));
    }

    auto* buttons = new QHBoxLayout;
    auto* lblAxis = new QLabel("Time &axis:", this);
    cboAxis = new QComboBox(this);
    cboAxis->setObjectName("cboAxis");
    // Each item's data holds the ChartAxis value that Redraw reads back.
    cboAxis->addItem("Calendar time", static_cast<int>(ChartAxis::Calendar));
    cboAxis->addItem("Hours played", static_cast<int>(ChartAxis::PlayTime));
    cboAxis->setToolTip("Hours played are the sessions' (a silence of over an hour ends one), so that "
                        "each evening takes its share of the axis");
    lblAxis->setBuddy(cboAxis);
    buttons->addWidget(lblAxis);
    buttons->addWidget(cboAxis);
    buttons->addStretch(1);
    cmdSavePng = new QPushButton("Save as &PNG...", this);
    cmdSavePng->setObjectName("cmdSavePng");
    cmdSaveSvg = new QPushButton("Save as S&VG...", this);
    cmdSaveSvg->setObjectName("cmdSaveSvg");
    buttons->addWidget(cmdSavePng);
    buttons->addWidget(cmdSaveSvg);
    layout->addLayout(buttons);

    connect(cmdSavePng, &QPushButton::clicked, this, [this] { Save(false); });
    connect(cmdSaveSvg, &QPushButton::clicked, this, [this] { Save(true); });
    // Changing the axis rebuilds every tab's view, not just the current one.
    connect(cboAxis, &QComboBox::currentIndexChanged, this, [this] { Redraw(); });
    // Zones, kills and deaths are totals: no time runs along them.
    auto axisFitsTab = [this] {
        const int tab = tabCharts->currentIndex();
        cboAxis->setEnabled(tab >= 0 && HasTimeLines(kTabs[static_cast<std::size_t>(tab)].first));
    };
    connect(tabCharts, &QTabWidget::currentChanged, this, axisFitsTab);
    // Called once, so the box starts right for the first tab.
    axisFitsTab();
    connect(lstSkills, &QListWidget::itemChanged, this, [this] {
        // Filling the list sets check states, which fires itemChanged; filling_ keeps that from
        // counting as the player's pick and from redrawing during the fill.
        if (filling_)
            return;
        // From the first tick on, the ticked skills are kept across reloads until ShowCharacter
        // resets them.
        userPicked_ = true;
        picked_.clear();
        for (int i = 0; i < lstSkills->count(); ++i)
            if (lstSkills->item(i)->checkState() == Qt::Checked)
                picked_ << lstSkills->item(i)->text();
        Redraw();
    });
}

void frmCharts::ShowCharacter(const CharacterFiles& files, const QString& charName, const QString& owner) {
    files_ = files;
    charName_ = charName;
    owner_ = owner;
    // A new character drops the old pick, so its skills are preselected from its own data.
    picked_.clear();
    userPicked_ = false;
    setWindowTitle("Charts of " + charName);
    Reload();
}

void frmCharts::Reload() { Redraw(); }

void frmCharts::SetCaps(SkillCapAt capAt, const QString& key) {
    capAt_ = std::move(capAt);
    // The new capAt is kept either way, but only a different key redraws.
    const bool changed = key != capsKey_;
    capsKey_ = key;
    // Hidden, the charts are drawn when shown next.
    if (changed && isVisible())
        Redraw();
}

void frmCharts::FillSkillList(const CharacterData& data) {
    // Until the player picks, the preselection is worked out again on each load.
    if (!userPicked_)
        picked_ = PreselectedSkills(data);
    filling_ = true;
    lstSkills->clear();
    for (const QString& skill : SkillsByProgress(data)) {
        auto* item = new QListWidgetItem(skill, lstSkills);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(picked_.contains(skill) ? Qt::Checked : Qt::Unchecked);
    }
    filling_ = false;
}

void frmCharts::Redraw() {
    // On a load failure data stays default-constructed, and every view is still rebuilt from it.
    CharacterData data;
    try {
        data = LoadCharacterData(files_);
        lblProblem->hide();
    } catch (const Error& e) {
        // A file a hand edit broke: say so here and draw nothing from it.
        lblProblem->setText(QString::fromStdString(ErrorText(e, CharacterText(files_.charName, files_.serverNumber))));
        lblProblem->show();
    }
    FillSkillList(data);
    for (std::size_t i = 0; i < kTabs.size(); ++i) {
        // The old view goes before its replacement is made; views_ starts as null pointers, and
        // deleting null does nothing.
        delete views_[i];
        views_[i] = MakeChartView(kTabs[i].first, data, picked_, tabCharts->widget(static_cast<int>(i)), capAt_,
                                  static_cast<ChartAxis>(cboAxis->currentData().toInt()));
        // For example, the third tab's view is named chartView2.
        views_[i]->setObjectName(QStringLiteral("chartView%1").arg(i));
        if (!owner_.isEmpty())
            SetChartOwner(views_[i], owner_);
        pages_[i]->addWidget(views_[i]);
    }
}

void frmCharts::Save(bool svg) {
    // The tab index picks both the view and the kind word through the order of kTabs.
    const auto tab = static_cast<std::size_t>(tabCharts->currentIndex());
    QWidget* view = views_[tab];
    // Before the first Redraw no view exists, so there is nothing to save.
    if (!view)
        return;
    const QString extension = svg ? "svg" : "png";
    // "Thornwick_48_levels.png" in the folder of the last save.
    const QString stem = FromName(ExportStem({files_.charName, files_.serverNumber, {}})) + "_" +
                         QLatin1String(ChartKindWord(kTabs[tab].first));
    // Without a program folder the proposal starts in the home folder, and the folder is not
    // remembered afterwards.
    const QString proposed =
        QDir(programDir_.empty() ? QDir::homePath() : LastSaveFolder(programDir_)).filePath(stem + "." + extension);
    QString file = ModalBoxes::ChooseSaveFile(this, svg ? "Save the chart as SVG" : "Save the chart as PNG",
                                              svg ? "SVG drawings (*.svg)" : "PNG pictures (*.png)", false, proposed);
    if (file.isEmpty())
        return;
    // The extension is put on the chosen name, so the replace check and the save both use the
    // final name.
    file = WithExtension(file, extension);
    if (!AllowReplacing(this, windowTitle(), {ToPath(file)}))
        return;
    // The tab's text loses its mnemonic ampersand; an owner is added after a dash.
    const QString title = "Tabrinth chart: " + tabCharts->tabText(static_cast<int>(tab)).remove('&') +
                          (owner_.isEmpty() ? QString() : " \u2014 " + owner_);
    const QString failure = svg ? SaveViewAsSvg(view, file, title) : SaveViewAsPng(view, file, title);
    if (!failure.isEmpty()) {
        ModalBoxes::Warn(this, windowTitle(), "The chart was not saved: " + failure);
        return;
    }
    // The folder is remembered only after a save that succeeded.
    if (!programDir_.empty())
        RememberSaveFolder(programDir_, QFileInfo(file).absolutePath());
}

void frmCharts::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace tabrinth
