#include "ui/frm_main.h"

#include "core/character_files.h"
#include "core/generate_run.h"
#include "core/sheet_data.h"
#include "frontend/game_folders.h"
#include "frontend/log_follower.h"
#include "frontend/program_folder.h"
#include "frontend/user_text.h"
#include "settings/program_settings.h"
#include "settings/server_names.h"
#include "text/error.h"
#include "text/files.h"
#include "ui/character_panel.h"
#include "ui/controls.h"
#include "ui/filled_rect.h"
#include "ui/follower.h"
#include "ui/fonts.h"
#ifdef TABRINTH_WITH_CHARTS
#include "ui/frm_charts.h"
#endif
#include "ui/frm_set_dir.h"
#include "ui/generate_job.h"
#include "ui/modal_boxes.h"
#include "ui/overview_view.h"
#include "ui/progress_view.h"
#include "ui/save_places.h"
#include "ui/sheet_pane.h"
#include "ui/skills_view.h"
#include "ui/text_boxes.h"
#include "ui/view_tabs.h"
#include "ui/window_commands.h"
#include "ui/window_follow.h"
#include "ui/window_views.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QTabWidget>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <system_error>

namespace tabrinth {
namespace fs = std::filesystem;

namespace {

// Wider than the sheet alone: the feed of what changed while following
// stands to the right of everything else.
constexpr TwipsRect kClientArea{0, 0, 12315, 6375};
// The character's controls above, the sheet below, the views to the right.
constexpr TwipsRect kPanelArea{0, 0, 7935, 2940};
constexpr TwipsRect kSheetArea{0, 2940, 7935, 3435};
constexpr TwipsRect kViewsArea{7995, 120, 4200, 5775};

QString Latin1(const std::string& bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

void SetEnabled(QObject* control, bool enabled) {
    if (auto* widget = qobject_cast<QWidget*>(control))
        widget->setEnabled(enabled);
    else if (auto* action = qobject_cast<QAction*>(control))
        action->setEnabled(enabled);
}

} // namespace

QString FromFileText(const std::string& bytes) {
    QString text = Latin1(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

std::string ToFileText(const QString& text) {
    QString lines = text;
    lines.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return lines.toLatin1().toStdString();
}

frmMain::frmMain(fs::path programDir, QWidget* parent) : QMainWindow(parent), programDir_(std::move(programDir)) {
    setObjectName("frmMain");
    setWindowTitle(kWindowTitle);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setFont(MsSansSerif(8.25));
    BuildMenu();
    BuildControls();
    commands_ = std::make_unique<WindowCommands>(*this);
    views_ = std::make_unique<WindowViews>(*this);
    follow_ = new WindowFollow(*this);
    Connect();
}

frmMain::~frmMain() {
    // A run still going must not outlive the window it reports to.
    if (job_)
        job_->Wait();
}

void frmMain::BuildMenu() {
    auto add = [this](const char* name, const char* caption) {
        QAction* action = menuBar()->addAction(QString::fromLatin1(caption));
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    mnuSet = add("mnuSet", "Set &Directory");
    // The Follow button has Alt+W; the menu item toggles the same thing.
    mnuFollow = add("mnuFollow", "Follow");
    mnuFollow->setCheckable(true);
    mnuCharts = add("mnuCharts", "Cha&rts");
#ifndef TABRINTH_WITH_CHARTS
    mnuCharts->setVisible(false); // this build has no charts
#endif
    QMenu* exportMenu = menuBar()->addMenu("Exp&ort");
    mnuExport = exportMenu->menuAction();
    mnuExport->setObjectName("mnuExport");
    mnuExportJson = exportMenu->addAction("&JSON...");
    mnuExportJson->setObjectName("mnuExportJson");
    mnuExportCsv = exportMenu->addAction("&CSV Tables...");
    mnuExportCsv->setObjectName("mnuExportCsv");
    mnuHelp = add("mnuHelp", "&Help");
    mnuAbout = add("mnuAbout", "&About");
    mnuExit = add("mnuExit", "E&xit");
}

void frmMain::BuildControls() {
    auto* client = new QWidget(this);
    client->setObjectName("client");
    const QRect area = TwipsToPixels(this, kClientArea);
    client->setMinimumSize(area.size());
    setCentralWidget(client);

    panel_ = new CharacterPanel(kPanelArea, client);
    lstChar = panel_->lstChar;
    lblServer = panel_->lblServer;
    cmdSetServer = panel_->cmdSetServer;
    txtExtra = panel_->txtExtra;
    chkClear = panel_->chkClear;
    chkKeep = panel_->chkKeep;
    chkSpoiler = panel_->chkSpoiler;
    chkFish = panel_->chkFish;
    chkKills = panel_->chkKills;
    chkFact = panel_->chkFact;
    chkTime = panel_->chkTime;
    cmdGenerate = panel_->cmdGenerate;
    cmdFollow = panel_->cmdFollow;
    cmdDelete = panel_->cmdDelete;
    cmdDisplay = panel_->cmdDisplay;
    cmdPrint = panel_->cmdPrint;
    optionBoxes_ = panel_->optionBoxes;

    sheet_ = new SheetPane(kSheetArea, client);
    txtDisp = sheet_->txtDisp;
    QWidget::setTabOrder(cmdPrint, txtDisp);

    tabViews = new ViewTabs(client);
    tabViews->setGeometry(TwipsToPixels(this, kViewsArea));
    lstFeed = tabViews->feed();
    skillsView_ = tabViews->skills();
    progressView_ = tabViews->progress();
    overviewView_ = tabViews->overview();
    QWidget::setTabOrder(txtDisp, lstFeed);
    // The keyboard turns the tabs from anywhere in the window, not only from
    // inside them.
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this), &QShortcut::activated, this,
            [this] { tabViews->Turn(1); });
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), this), &QShortcut::activated, this,
            [this] { tabViews->Turn(-1); });

    firstClientSize_ = area.size();
    firstViews_ = tabViews->geometry();

    // The layout's size is the first size and the smallest; beyond it the
    // sheet and the feed grow.
    const int menuHeight = menuBar()->heightForWidth(area.width()) > 0 ? menuBar()->heightForWidth(area.width())
                                                                       : menuBar()->sizeHint().height();
    setMinimumSize(area.width(), area.height() + menuHeight);
    resize(area.width(), area.height() + menuHeight);
}

void frmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    LayOutGrowingPanes();
}

void frmMain::LayOutGrowingPanes() {
    if (!centralWidget() || firstClientSize_.isEmpty())
        return;
    const QSize extra = (centralWidget()->size() - firstClientSize_).expandedTo(QSize(0, 0));
    // The sheet keeps its columns; half the width goes to it, half to the feed.
    const int sheetWider = extra.width() / 2;
    sheet_->Grow(QSize(sheetWider, extra.height()));
    tabViews->setGeometry(firstViews_.adjusted(sheetWider, 0, extra.width(), extra.height()));
}

void frmMain::RestoreWindowGeometry() {
    const QSettings stored(FromPath(programDir_ / kWindowSettingsFile), QSettings::IniFormat);
    const QByteArray geometry = stored.value("window/geometry").toByteArray();
    // restoreGeometry puts a window whose screen is gone on one that is there.
    if (geometry.isEmpty() || !restoreGeometry(geometry))
        CentreOnScreen(this);
}

void frmMain::StoreWindowGeometry() {
    if (!shownOnce_)
        return;
    QSettings stored(FromPath(programDir_ / kWindowSettingsFile), QSettings::IniFormat);
    stored.setValue("window/geometry", saveGeometry());
    stored.sync();
}

bool frmMain::ClearLogQuestionOff() const {
    const QSettings stored(FromPath(programDir_ / kWindowSettingsFile), QSettings::IniFormat);
    return stored.value("questions/clearLogOff", false).toBool() ||
           stored.value("questions/clearLogAsked").toStringList().contains(FromName(ServerNumber + "_" + CharName));
}

bool frmMain::OfferKeepLogInstead() {
    const QString log = FromPath(SelectedFiles().log.filename());
    const QString backup = FromPath(SelectedFiles().logBackup.filename());
    const auto answer = ModalBoxes::Choose(
        this, kWindowTitle,
        "Clear Log empties the game's own log, " + log + ", after each run; its lines move to " + backup +
            ". Other tools that read the game's log will no longer find them.\n\n"
            "Keep Log counts the same kills, faction, fish and time without emptying the log: it remembers where "
            "the last run stopped.",
        {{QMessageBox::Yes, "Use &Keep Log"},
         {QMessageBox::No, "Use &Clear Log"},
         {QMessageBox::NoToAll, "Clear Log, &never ask again"}},
        QMessageBox::No); // what the player clicked stays the default
    QSettings stored(FromPath(programDir_ / kWindowSettingsFile), QSettings::IniFormat);
    if (answer == QMessageBox::NoToAll) {
        stored.setValue("questions/clearLogOff", true);
    } else {
        QStringList asked = stored.value("questions/clearLogAsked").toStringList();
        asked << FromName(ServerNumber + "_" + CharName);
        stored.setValue("questions/clearLogAsked", asked);
    }
    return answer == QMessageBox::Yes;
}

bool frmMain::SectionsWithoutCounting() const {
    return selectedRow_ >= 0 && !chkClear->isChecked() && !chkKeep->isChecked() &&
           (chkKills->isChecked() || chkFact->isChecked() || chkTime->isChecked() || chkFish->isChecked());
}

void frmMain::UpdateCountingHint() { panel_->ShowCountingHint(SectionsWithoutCounting()); }

void frmMain::Connect() {
    connect(skillsView_, &SkillsView::classChosen, this, [this](const QString& c) { views_->ChooseClass(c); });
    // The progress is read when its tab is in sight, and after runs while it is.
    connect(tabViews, &QTabWidget::currentChanged, this, [this] { views_->RefreshProgress(); });
    connect(lstChar, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row < 0)
            return;
        if (job_) {
            // The selected character's files are being worked on: it stays
            // selected, and while following the choice waits for the run.
            const QSignalBlocker blocker(lstChar);
            lstChar->setCurrentRow(selectedRow_);
            if (followRun_) {
                follow_->KeepOverviewFollowing(row);
                AfterFollowing([this, row] {
                    {
                        const QSignalBlocker blocker(lstChar);
                        lstChar->setCurrentRow(row);
                    }
                    SelectCharacter(row);
                });
            }
            return;
        }
        // Following the character that was selected ends there, unless the
        // overview asked for it (SelectCharacter).
        SelectCharacter(row);
    });
    connect(lstChar, &QListWidget::itemDoubleClicked, this, [this] { Generate(); });
    connect(lstFeed, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { commands_->OpenDeathRecap(item); });
    connect(cmdGenerate, &QPushButton::clicked, this, [this] { Generate(); });
    for (OptionBox* box : optionBoxes_) {
        connect(box, &QCheckBox::stateChanged, this, [this, box] {
            if (SuppressOptionSave)
                return;
            // A log is either emptied after each run or kept with its place:
            // the user's tick on one of the two unticks the other, and the
            // file then holds both new states.
            if (box == chkClear && box->State() != 0 && !ClearLogQuestionOff() && OfferKeepLogInstead()) {
                SuppressOptionSave = true;
                chkClear->SetState(0);
                chkKeep->SetState(1);
                SuppressOptionSave = false;
            }
            OptionBox* other = box == chkClear ? chkKeep : box == chkKeep ? chkClear : nullptr;
            if (other && box->State() != 0 && other->State() != 0) {
                SuppressOptionSave = true;
                other->SetState(0);
                SuppressOptionSave = false;
            }
            SaveCharacterOptions();
            UpdateCountingHint();
            views_->RefreshOverview();
        });
    }
    connect(cmdDisplay, &QPushButton::clicked, this, [this] { commands_->Display(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { commands_->Print(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { AfterFollowing([this] { commands_->Delete(); }); });
    connect(cmdSetServer, &QPushButton::clicked, this, [this] { commands_->SetServer(); });
    connect(mnuSet, &QAction::triggered, this, [this] { AfterFollowing([this] { SetDirectory(); }); });
    connect(cmdFollow, &QPushButton::clicked, this, [this](bool on) { follow_->SetFollowing(on); });
    connect(mnuFollow, &QAction::triggered, this, [this](bool on) { follow_->SetFollowing(on); });
    connect(mnuCharts, &QAction::triggered, this, [this] { commands_->ShowCharts(); });
    // An export reads several of the character's files: not while a run
    // is replacing them.
    connect(mnuExportJson, &QAction::triggered, this,
            [this] { WhenNoRun([this] { commands_->ExportCharacter(false); }); });
    connect(mnuExportCsv, &QAction::triggered, this,
            [this] { WhenNoRun([this] { commands_->ExportCharacter(true); }); });
    connect(mnuHelp, &QAction::triggered, this, [this] { commands_->ShowHelp(); });
    connect(mnuAbout, &QAction::triggered, this, [this] { commands_->ShowAbout(); });
    connect(mnuExit, &QAction::triggered, this, [this] { close(); });

    // Reading every character's files is worth it only for a look.
    connect(tabViews, &QTabWidget::currentChanged, this, [this] {
        if (views_->OverviewShown())
            views_->RefreshOverview();
    });
    connect(overviewView_, &OverviewView::characterActivated, this, &frmMain::ActivateCharacter);
    connect(overviewView_, &OverviewView::followToggled, follow_, &WindowFollow::SetFollowingOf);
    connect(overviewView_, &OverviewView::followPlayingClicked, follow_, &WindowFollow::FollowAllPlaying);
}

void frmMain::Start() {
    LoadSettings();
    if (!setDir_)
        ShowMainWindow();
}

void frmMain::ShowMainWindow() {
    if (!shownOnce_) {
        shownOnce_ = true;
        RestoreWindowGeometry();
    }
    show();
}

int frmMain::ClearLogState() const { return chkClear->State(); }
int frmMain::SpoilerState() const { return chkSpoiler->State(); }

// ---- Settings and the catalogue

void frmMain::LoadSettings() {
    std::optional<fs::path> stored;
    try {
        stored = LoadStoredDirectory(programDir_);
    } catch (const std::exception& e) {
        ModalBoxes::Warn(this, kWindowTitle, "The settings file cannot be read:\n" + Describe(e));
    }
    if (!stored) {
        FirstStart();
        return;
    }
    EqDirectory = *stored;
    ListCharacters();
}

void frmMain::FirstStart() {
    const QStringList found = FoundGameFolders();
    if (found.size() == 1) {
        const int characters = CountCharacterLogs(found.first());
        const QString count = characters == 0   ? QStringLiteral("no character logs yet")
                              : characters == 1 ? QStringLiteral("1 character")
                                                : QStringLiteral("%1 characters").arg(characters);
        const auto answer = ModalBoxes::Choose(
            this, kWindowTitle, "Found EverQuest at " + found.first() + " with " + count + ".",
            {{QMessageBox::Yes, "&Use This Folder"}, {QMessageBox::No, "&Choose Another Folder..."}}, QMessageBox::Yes);
        if (answer == QMessageBox::Yes) {
            DirectoryChosen(QDir::fromNativeSeparators(found.first()));
            return;
        }
    }
    OpenDirectoryDialog(found);
}

void frmMain::ListCharacters() {
    try {
        catalogue_ = ::tabrinth::ListCharacters(EqDirectory, programDir_);
    } catch (const std::exception& e) {
        catalogue_.Clear();
        ModalBoxes::Warn(this, kWindowTitle,
                         "The characters of the game folder cannot be listed:\n" + Describe(e) +
                             "\n\nChoose the game folder with Set Directory.");
    }
    {
        const QSignalBlocker blocker(lstChar);
        lstChar->clear();
        for (const auto& row : catalogue_.rows())
            lstChar->addItem(FromName(row.CharName));
    }
    WatchGameFolder();
    RefreshCharacterSelection();
    if (!catalogue_.passedOver().empty()) {
        QStringList logs;
        for (const PassedOverLog& log : catalogue_.passedOver())
            logs << FromPath(log.log.filename()) + ": " + QString::fromStdString(log.reason);
        ModalBoxes::Warn(this, kWindowTitle,
                         "These logs are passed over, as their names cannot name a character's files:\n" +
                             logs.join("\n") + "\n\nRename a log to list its character.");
    }
}

void frmMain::WatchGameFolder() {
    if (!folderWatcher_) {
        folderWatcher_ = new QFileSystemWatcher(this);
        listRefresh_ = new QTimer(this);
        listRefresh_->setSingleShot(true);
        listRefresh_->setInterval(400); // the game makes a log and writes to it in one go
        connect(folderWatcher_, &QFileSystemWatcher::directoryChanged, listRefresh_, qOverload<>(&QTimer::start));
        connect(listRefresh_, &QTimer::timeout, this, &frmMain::RefreshListKeepingSelection);
    }
    if (!folderWatcher_->directories().isEmpty())
        folderWatcher_->removePaths(folderWatcher_->directories());
    if (EqDirectory.empty())
        return;
    QStringList folders{FromPath(EqDirectory)};
    const QDir game(FromPath(EqDirectory));
    for (const QString& entry : game.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (entry.compare(QStringLiteral("logs"), Qt::CaseInsensitive) == 0)
            folders << game.filePath(entry);
    for (const QString& folder : folders)
        if (QFileInfo(folder).isDir())
            folderWatcher_->addPath(folder);
}

void frmMain::RefreshListKeepingSelection() {
    // Not while a run by hand has the window locked: after it.
    if (job_ && !followRun_) {
        listRefresh_->start();
        return;
    }
    WatchGameFolder(); // a Logs folder made since is watched too
    CharacterCatalogue fresh;
    try {
        fresh = ::tabrinth::ListCharacters(EqDirectory, programDir_);
    } catch (const std::exception&) {
        return; // the folder went away: Set Directory says so when asked
    }
    auto same = [](const CatalogueRow& a, const CatalogueRow& b) {
        return a.CharName == b.CharName && a.ServerNumber == b.ServerNumber && a.LogPath == b.LogPath;
    };
    if (std::equal(fresh.rows().begin(), fresh.rows().end(), catalogue_.rows().begin(), catalogue_.rows().end(), same))
        return;
    const bool hadSelection = selectedRow_ >= 0;
    const std::string selectedName = CharName;
    const std::string selectedServer = ServerNumber;
    catalogue_ = std::move(fresh);
    int keep = -1;
    {
        const QSignalBlocker blocker(lstChar);
        lstChar->clear();
        for (const auto& row : catalogue_.rows()) {
            if (keep < 0 && hadSelection && row.CharName == selectedName && row.ServerNumber == selectedServer)
                keep = lstChar->count();
            lstChar->addItem(FromName(row.CharName));
        }
        if (keep >= 0)
            lstChar->setCurrentRow(keep);
    }
    if (keep >= 0) {
        selectedRow_ = keep;
        views_->RefreshOverview();
        return;
    }
    // The selected character's log is gone, or none was listed before.
    follow_->StopFollowing();
    RefreshCharacterSelection();
}

void frmMain::RefreshCharacterSelection() {
    if (catalogue_.Count() > 0) {
        {
            const QSignalBlocker blocker(lstChar);
            lstChar->setCurrentRow(0);
        }
        SelectCharacter(0);
        views_->RefreshOverview();
        return;
    }
    selectedRow_ = -1;
    SuppressOptionSave = true;
    for (OptionBox* box : optionBoxes_)
        box->SetState(0);
    SuppressOptionSave = false;
    SwitchControls(ControlStep::EmptyCatalogue);
    UpdateCountingHint();
    lblServer->clear();
    txtDisp->clear();
    lstFeed->clear();
    txtExtra->clear();
    views_->RefreshSkills();
    views_->RefreshOverview();
}

CharacterFiles frmMain::SelectedFiles() const {
    fs::path logPath;
    if (selectedRow_ >= 0 && static_cast<std::size_t>(selectedRow_) < catalogue_.Count())
        logPath = catalogue_.Row(static_cast<std::size_t>(selectedRow_)).LogPath;
    return MakeCharacterFiles(EqDirectory, ServerNumber, CharName, logPath);
}

void frmMain::SelectCharacter(int row) {
    follow_->KeepOverviewFollowing(row);
    follow_->StopFollowing();
    SwitchControls(ControlStep::Selection);
    lblServer->clear();
    txtDisp->clear();
    txtExtra->clear();

    selectedRow_ = row;
    // The feed starts again with the character, unless it also tells of
    // characters followed beside it.
    if (!follow_->OthersFollowed())
        lstFeed->clear();
    const CatalogueRow& selected = catalogue_.Row(static_cast<std::size_t>(row));
    CharName = selected.CharName;
    ServerNumber = selected.ServerNumber;
    ServerName = selected.ServerName;
    lblServer->setText(Latin1(ServerName));
    cmdSetServer->setVisible(IsUnknownServerName(ServerName));

    const CharacterFiles files = SelectedFiles();
    // Open charts follow the selection.
    commands_->ShowCharacterInOpenCharts(files, FromName(CharName));
    // A data folder removed by hand is made again rather than failing every file.
    std::error_code ec;
    fs::create_directories(files.dataFolder, ec);
    // A run a crash interrupted takes effect before its files are shown.
    // Completing it may wait for the game and move much of the log, so it is
    // done on the worker, the window locked as for a run. A journal that
    // cannot even be looked for is left to the worker to tell about.
    ec.clear();
    if (fs::exists(files.journal, ec) || ec) {
        FinishInterruptedRunOf(files);
        follow_->TakeOverSelectedFollow();
        return;
    }
    LoadCharacterFiles(QStringList());
    follow_->TakeOverSelectedFollow();
}

void frmMain::LoadCharacterFiles(QStringList problems) {
    const CharacterFiles files = SelectedFiles();
    try {
        // Without a data folder (a game folder we may not write to) there is
        // no comment yet, and the run tells why it cannot keep one.
        std::error_code ec;
        if (fs::is_directory(files.dataFolder, ec)) {
            EnsureFileExists(files.sheetData);
            txtExtra->setPlainText(FromFileText(ReadSheetComment(files.sheetData)));
        }
    } catch (const std::exception& e) {
        problems << Describe(e);
    }

    SuppressOptionSave = true;
    for (OptionBox* box : optionBoxes_)
        box->SetState(0);
    try {
        const OptionStates states = ReadCharacterOptions(files.options);
        for (std::size_t i = 0; i < optionBoxes_.size(); ++i)
            optionBoxes_[i]->SetState(states[i]);
    } catch (const std::exception& e) {
        problems << Describe(e);
    }
    SuppressOptionSave = false;

    UpdateCountingHint();
    views_->RefreshSkills();
    if (!problems.isEmpty())
        ModalBoxes::Warn(this, kWindowTitle, "The character's files cannot be read:\n" + problems.join("\n"));
}

void frmMain::FinishInterruptedRunOf(const CharacterFiles& files) {
    job_ = new GenerateJob(files, this);
    auto ended = [this](const QStringList& problems) {
        OnRunEnded();
        if (closeAfterRun_) {
            close();
            return;
        }
        LoadCharacterFiles(problems);
        RunQueuedActions();
    };
    connect(job_, &GenerateJob::finished, this, [ended] { ended({}); });
    connect(job_, &GenerateJob::failed, this,
            [ended](const QString& message) { ended({"The interrupted run cannot be completed: " + message}); });
    OnRunStarted();
    job_->Start();
}

OptionStates frmMain::BoxStates() const {
    OptionStates states{};
    for (std::size_t i = 0; i < optionBoxes_.size(); ++i)
        states[i] = optionBoxes_[i]->State();
    return states;
}

void frmMain::SaveCharacterOptions() {
    if (selectedRow_ < 0)
        return;
    try {
        WriteCharacterOptions(SelectedFiles().options, BoxStates());
    } catch (const std::exception& e) {
        ModalBoxes::Warn(this, kWindowTitle, "The options cannot be saved:\n" + Describe(e));
    }
}

// ---- Which controls each step switches

void frmMain::SwitchControls(ControlStep step) {
    struct Member {
        QObject* control;
        bool emptyDisables;
        bool runLocks;
    };
    const Member controls[] = {
        {lstChar, true, true},      {chkClear, true, true},    {chkKeep, true, true},    {chkSpoiler, true, true},
        {chkFish, true, true},      {chkKills, true, true},    {chkFact, true, true},    {chkTime, true, true},
        {cmdSetServer, true, true}, {cmdGenerate, true, true}, {cmdFollow, true, true},  {cmdDelete, true, true},
        {cmdDisplay, true, true},   {cmdPrint, true, true},    {txtExtra, true, true},   {txtDisp, true, false},
        {lstFeed, true, false},     {mnuFollow, true, true},   {mnuAbout, false, true},  {mnuHelp, false, true},
        {mnuSet, false, true},      {mnuExit, false, true},    {mnuCharts, true, false}, {mnuExport, true, true},
    };
    for (const Member& member : controls) {
        switch (step) {
        case ControlStep::EmptyCatalogue:
            if (member.emptyDisables)
                SetEnabled(member.control, false);
            break;
        case ControlStep::Selection:
            SetEnabled(member.control, true);
            break;
        case ControlStep::RunStart:
        case ControlStep::RunEnd:
            if (member.runLocks)
                SetEnabled(member.control, step == ControlStep::RunEnd);
            break;
        }
    }
    // While following the log is kept: Clear Log and Keep Log wait until
    // following stops.
    if (follow_->IsFollowing()) {
        chkClear->setEnabled(false);
        chkKeep->setEnabled(false);
    }
}

// ---- Generate

std::optional<RunInputs> frmMain::SelectionRunInputs() {
    RunInputs inputs;
    inputs.EqDirectory = EqDirectory;
    inputs.CharName = CharName;
    inputs.ServerNumber = ServerNumber;
    inputs.ServerName = ServerName;
    // The document's raw text keeps non-breaking spaces, which are Latin-1 too.
    const StoredText comment = ToStoredText(txtExtra->document()->toRawText(), true);
    if (!comment.problem.isEmpty()) {
        ModalBoxes::Warn(this, kWindowTitle, "The comment " + comment.problem + ". Nothing was run.");
        return std::nullopt;
    }
    inputs.CommentText = comment.bytes;
    inputs.Options = ToRunOptions(BoxStates());
    inputs.LogPath = catalogue_.Row(static_cast<std::size_t>(selectedRow_)).LogPath;
    return inputs;
}

void frmMain::Generate() {
    if (selectedRow_ < 0 || (job_ && !followRun_))
        return;
    // Generate by hand ends following; a run while following finishes first.
    if (follow_->IsFollowing() || job_) {
        AfterFollowing([this] { Generate(); });
        return;
    }
    std::optional<RunInputs> inputs = SelectionRunInputs();
    if (!inputs)
        return;

    const double twipsPerPixel = kProgressFull / std::max(1, TwipsToPixelsX(this, kProgressFull));
    job_ = new GenerateJob(std::move(*inputs), twipsPerPixel, this);
    connect(job_, &GenerateJob::progress, this, &frmMain::OnRunProgress);
    connect(job_, &GenerateJob::finished, this, &frmMain::OnRunFinished);
    connect(job_, &GenerateJob::failed, this, &frmMain::OnRunFailed);
    // The window locks at once, before a second click can start another run.
    OnRunStarted();
    job_->Start();
}

void frmMain::OnRunStarted() {
    SwitchControls(ControlStep::RunStart);
    sheet_->ShowLoading();
    txtDisp->clear();
}

void frmMain::OnRunProgress(double units, int percent) { sheet_->ShowProgress(units, percent); }

void frmMain::OnRunFinished(const QByteArray& sheet) {
    sheet_->ShowSheet(sheet);
    if (SectionsWithoutCounting())
        AddFeedLine(QString::fromLatin1(CharacterPanel::kCountingHint));
    OnRunEnded();
    views_->RefreshSkills();
    commands_->ReloadOpenCharts();
    views_->RefreshOverview();
    ContinueAfterRun();
}

void frmMain::OnRunFailed(const QString& message) {
    OnRunEnded();
    ModalBoxes::Warn(this, kWindowTitle, "The character sheet could not be generated:\n" + message);
    ContinueAfterRun();
}

void frmMain::OnRunEnded() {
    const QStringList notices = job_->notices();
    sheet_->HideLoading();
    SwitchControls(ControlStep::RunEnd);
    job_->deleteLater();
    job_ = nullptr;
    if (!notices.isEmpty())
        ModalBoxes::Inform(this, kWindowTitle, notices.join("\n"));
}

// ---- The run slot the window and its following share

void frmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    views_->RefreshOverview();
}

bool frmMain::IsRunning() const { return job_ != nullptr || follow_->OthersRunning(); }
bool frmMain::IsFollowing() const { return follow_->IsFollowing(); }
std::set<CharacterKey> frmMain::FollowedCharacters() const { return follow_->FollowedCharacters(); }

CharacterKey frmMain::SelectedKey() const {
    return selectedRow_ >= 0 ? CharacterKey{CharName, ServerNumber} : CharacterKey{};
}

int frmMain::CatalogueRowOf(const CharacterKey& character) const {
    for (std::size_t i = 0; i < catalogue_.Count(); ++i) {
        const CatalogueRow& row = catalogue_.Row(i);
        if (row.CharName == character.first && row.ServerNumber == character.second)
            return static_cast<int>(i);
    }
    return -1;
}

void frmMain::ActivateCharacter(const CharacterKey& character) {
    // As a click on the list would: the list's own reaction does the rest.
    const int row = CatalogueRowOf(character);
    if (row >= 0 && lstChar->isEnabled())
        lstChar->setCurrentRow(row);
}

void frmMain::AddFeedLine(const QString& line) { lstFeed->AddLine(line); }

void frmMain::AfterFollowing(std::function<void()> action) {
    follow_->StopFollowing();
    WhenNoRun(std::move(action));
}

void frmMain::WhenNoRun(std::function<void()> action) {
    // Only a run while following leaves the window usable; any other run
    // locks the commands that come here.
    if (job_ && followRun_) {
        afterRun_.push_back(std::move(action));
        return;
    }
    action();
}

bool frmMain::ContinueAfterRun() {
    if (closeAfterRun_) {
        // Runs of the characters followed beside it end first.
        if (!IsRunning())
            close();
        return false;
    }
    RunQueuedActions();
    follow_->StartWaitingRuns();
    return true;
}

void frmMain::RunQueuedActions() {
    // An action may start a run of its own; the rest wait for that one.
    while (!job_ && !afterRun_.empty()) {
        std::function<void()> action = std::move(afterRun_.front());
        afterRun_.pop_front();
        action();
    }
}

// ---- Set Directory and the directory dialog

void frmMain::SetDirectory() {
    ChangingDirectory = true;
    follow_->StopFollowingOthers();
    catalogue_.Clear();
    {
        const QSignalBlocker blocker(lstChar);
        lstChar->clear();
    }
    selectedRow_ = -1;
    txtExtra->clear();
    lblServer->clear();
    OpenDirectoryDialog();
}

void frmMain::OpenDirectoryDialog(std::optional<QStringList> found) {
    setDir_ = new frmSetDir(EqDirectory.empty() ? QString() : FromPath(EqDirectory), this, std::move(found));
    connect(setDir_, &frmSetDir::okPressed, this, &frmMain::DirectoryChosen);
    connect(setDir_, &frmSetDir::cancelPressed, this, &frmMain::DirectoryCancelled);
    hide();
    setDir_->Open();
}

void frmMain::DirectoryChosen(const QString& directory) {
    // A folder with no logs lists no character: say why, and create nothing
    // there until the player says it is the right folder.
    if (CountCharacterLogs(directory) == 0) {
        const auto answer = ModalBoxes::Choose(
            this, kWindowTitle,
            "No character logs were found in " + QDir::toNativeSeparators(directory) +
                ".\n\nEverQuest writes a character's log only once logging is on: type /log on in the game "
                "(or turn the log on in the game's options). It writes the log into the game folder or its Logs "
                "folder, as eqlog_<name>_<server>.txt.\n\nChoose the folder EverQuest is installed in, or use "
                "this one and the characters appear when their logs do.",
            {{QMessageBox::Retry, "Choose &Again"}, {QMessageBox::Ok, "&Use This Folder"}}, QMessageBox::Retry,
            QMessageBox::Warning);
        if (answer == QMessageBox::Retry) {
            OpenDirectoryDialog();
            return;
        }
    }
    EqDirectory = ToPath(directory);
    // Every step is tried; what failed is told once, after the others ran.
    QStringList failures;
    bool stored = true;
    try {
        WriteSettings(programDir_, EqDirectory, ClearLogState(), SpoilerState());
    } catch (const std::exception& e) {
        stored = false;
        failures << Describe(e);
    }
    // A folder that can be listed but not entered fails here: told, never thrown.
    std::error_code ec;
    const fs::path dataFolder = DataFolder(EqDirectory);
    fs::create_directory(dataFolder, ec);
    std::error_code typeError;
    if (!fs::is_directory(dataFolder, typeError)) {
        const std::error_code& cause = typeError ? typeError : ec;
        failures << FromPath(dataFolder) + ": the data folder cannot be created" +
                        (cause ? ": " + QString::fromStdString(cause.message()) : QString()) +
                        ". Choose a game folder you may write to, or give yourself the right to write to this one.";
    }
    ShowMainWindow();
    if (stored)
        LoadSettings();
    else
        ListCharacters(); // the chosen folder still serves for this session
    if (!failures.isEmpty())
        ModalBoxes::Warn(this, kWindowTitle, "The game folder was chosen, but:\n" + failures.join("\n"));
}

void frmMain::DirectoryCancelled() {
    if (!ChangingDirectory) {
        const auto answer = ModalBoxes::Choose(
            this, kWindowTitle,
            "Tabrinth needs the game folder, where EverQuest writes its logs, to list your characters.",
            {{QMessageBox::Retry, "Choose &Again"}, {QMessageBox::Close, "&Quit"}}, QMessageBox::Retry);
        if (answer == QMessageBox::Retry) {
            OpenDirectoryDialog();
            return;
        }
        EndProgram(false);
        return;
    }
    ShowMainWindow();
    LoadSettings();
}

// ---- The end of the program

void frmMain::closeEvent(QCloseEvent* event) {
    if (ending_) {
        event->accept();
        return;
    }
    follow_->StopFollowing();
    follow_->StopFollowingOthers();
    if (IsRunning()) {
        // The runs finish first, so that no file is left half-written.
        closeAfterRun_ = true;
        event->ignore();
        return;
    }
    event->accept();
    EndProgram(true);
}

void frmMain::EndProgram(bool storeDirectory) {
    if (ending_)
        return;
    ending_ = true;
    StoreWindowGeometry();
    if (storeDirectory) {
        try {
            WriteSettings(programDir_, EqDirectory);
        } catch (const std::exception& e) {
            ModalBoxes::Warn(this, kWindowTitle, "The settings file cannot be written:\n" + Describe(e));
        }
    }
    // Every other window goes without further reactions.
    for (QWidget* window : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (window->isWindow())
            window->hide();
    hide();
    emit programEnded();
}

} // namespace tabrinth
