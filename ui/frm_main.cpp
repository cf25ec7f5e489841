#include "ui/frm_main.h"

#include "core/character_files.h"
#include "core/generate_run.h"
#include "core/sheet_data.h"
#include "frontend/ever_counted.h"
#include "frontend/program_folder.h"
#include "frontend/user_text.h"
#include "settings/program_settings.h"
#include "text/error.h"
#include "ui/character_panel.h"
#include "ui/character_selection.h"
#include "ui/controls.h"
#include "ui/fonts.h"
#include "ui/game_folder_setup.h"
#include "ui/generate_job.h"
#include "ui/modal_boxes.h"
#include "ui/notifier.h"
#include "ui/overview_view.h"
#include "ui/progress_view.h"
#include "ui/sheet_pane.h"
#include "ui/skills_view.h"
#include "ui/text_boxes.h"
#include "ui/view_tabs.h"
#include "ui/window_commands.h"
#include "ui/window_follow.h"
#include "ui/window_notifications.h"
#include "ui/window_settings.h"
#include "ui/window_views.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTextDocument>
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
    selection_ = std::make_unique<CharacterSelection>(*this);
    settings_ = std::make_unique<WindowSettings>(*this);
    folder_ = new GameFolderSetup(*this);
    follow_ = new WindowFollow(*this);
    notifications_ = new WindowNotifications(*this, notifyMenu_);
    notifications_->Load();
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
    // The sheet as printed, for a player without a printer.
    mnuSavePdf = exportMenu->addAction("Save Sheet as P&DF...");
    mnuSavePdf->setObjectName("mnuSavePdf");
    exportMenu->addSeparator();
    mnuSavePage = exportMenu->addAction("Save Character &Page...");
    mnuSavePage->setObjectName("mnuSavePage");
    // Desktop notifications while following, each kind its own choice.
    notifyMenu_ = menuBar()->addMenu("&Notifications");
    notifyMenu_->menuAction()->setObjectName("mnuNotifications");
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
    // The sheet's lines fit its first width: the width beyond goes to the
    // tabs, where the overview's columns want it. A third of the height
    // beyond goes to the list of characters, which pushes the option boxes
    // and the sheet down; the sheet takes the rest.
    const int listTaller = extra.height() / 3;
    panel_->Grow(listTaller);
    sheet_->Grow(QSize(0, extra.height() - listTaller), listTaller);
    tabViews->setGeometry(firstViews_.adjusted(0, 0, extra.width(), extra.height()));
}

QString frmMain::CountingHint() const {
    if (selectedRow_ < 0 || chkClear->State() != 0 || chkKeep->State() != 0)
        return {};
    // A greyed box counts as ticked for a run.
    if (chkKills->State() != 0 || chkFact->State() != 0 || chkTime->State() != 0 || chkFish->State() != 0)
        return QString::fromLatin1(CharacterPanel::kCountingHint);
    if (!everCounted_)
        return QString::fromLatin1(CharacterPanel::kNeverCountedHint);
    return {};
}

void frmMain::UpdateCountingHint() {
    everCounted_ = selectedRow_ >= 0 && EverCounted(SelectedFiles());
    panel_->ShowCountingHint(CountingHint());
}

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
                    selection_->SelectCharacter(row);
                });
            }
            return;
        }
        // Following the character that was selected ends there, unless the
        // overview asked for it (SelectCharacter).
        selection_->SelectCharacter(row);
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
            if (box == chkClear && box->State() != 0 && !settings_->ClearLogQuestionOff() &&
                settings_->OfferKeepLogInstead()) {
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
            selection_->SaveCharacterOptions();
            UpdateCountingHint();
            views_->RefreshOverview();
        });
    }
    connect(cmdDisplay, &QPushButton::clicked, this, [this] { commands_->Display(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { commands_->Print(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { commands_->Delete(); });
    connect(cmdSetServer, &QPushButton::clicked, this, [this] { commands_->SetServer(); });
    // Nothing changes until a folder is chosen (see GameFolderSetup).
    connect(mnuSet, &QAction::triggered, this, [this] { folder_->SetDirectory(); });
    connect(cmdFollow, &QPushButton::clicked, this, [this](bool on) { follow_->SetFollowing(on); });
    connect(mnuFollow, &QAction::triggered, this, [this](bool on) { follow_->SetFollowing(on); });
    connect(mnuCharts, &QAction::triggered, this, [this] { commands_->ShowCharts(); });
    // An export reads several of the character's files: not while a run
    // is replacing them.
    connect(mnuExportJson, &QAction::triggered, this,
            [this] { WhenNoRun([this] { commands_->ExportCharacter(false); }); });
    connect(mnuExportCsv, &QAction::triggered, this,
            [this] { WhenNoRun([this] { commands_->ExportCharacter(true); }); });
    connect(mnuSavePdf, &QAction::triggered, this, [this] { WhenNoRun([this] { commands_->SaveAsPdf(); }); });
    connect(mnuSavePage, &QAction::triggered, this, [this] { WhenNoRun([this] { commands_->SaveCharacterPage(); }); });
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
    folder_->LoadSettings();
    if (!folder_->DialogOpen())
        ShowMainWindow();
}

void frmMain::ShowMainWindow() {
    if (!shownOnce_) {
        shownOnce_ = true;
        settings_->RestoreGeometry();
    }
    show();
}

void frmMain::SetNotifier(std::unique_ptr<Notifier> notifier) { notifications_->SetNotifier(std::move(notifier)); }

int frmMain::ClearLogState() const { return chkClear->State(); }
int frmMain::SpoilerState() const { return chkSpoiler->State(); }

// ---- Settings and the catalogue

CharacterFiles frmMain::SelectedFiles() const {
    fs::path logPath;
    if (selectedRow_ >= 0 && static_cast<std::size_t>(selectedRow_) < catalogue_.Count())
        logPath = catalogue_.Row(static_cast<std::size_t>(selectedRow_)).LogPath;
    return MakeCharacterFiles(EqDirectory, ServerNumber, CharName, logPath);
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
    inputs.Options = ToRunOptions(selection_->BoxStates());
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
    // What the run changed goes to the feed, as after a run while following.
    job_->GatherEvents(FeedList::kLength, {}, views_->capNotes());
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
    sheet_->Clear();
}

void frmMain::OnRunProgress(double units, int percent) { sheet_->ShowProgress(units, percent); }

void frmMain::OnRunFinished(const QByteArray& sheet) {
    sheet_->ShowSheet(sheet);
    for (const std::string& line : job_->feed().RunLines())
        follow_->AddCharacterFeedLine(SelectedKey(), QString::fromStdString(line));
    // Above the run's lines, where the player looks for the kills.
    UpdateCountingHint();
    if (const QString hint = CountingHint(); !hint.isEmpty())
        follow_->AddCharacterFeedLine(SelectedKey(), hint);
    OnRunEnded();
    views_->RefreshSkills();
    commands_->ReloadOpenCharts();
    views_->RefreshOverview();
    ContinueAfterRun();
}

void frmMain::OnRunFailed(const QString& message) {
    OnRunEnded();
    ShowEmptySheet();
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

void frmMain::ShowEmptySheet() {
    if (selectedRow_ < 0) {
        sheet_->Clear();
        return;
    }
    std::error_code ec;
    sheet_->ShowEmpty(fs::exists(SelectedFiles().report, ec));
}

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

// ---- The end of the program

void frmMain::closeEvent(QCloseEvent* event) {
    if (ending_) {
        event->accept();
        return;
    }
    // Closing is not unticking: the next start follows them again.
    follow_->KeepRemembered();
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
    settings_->StoreGeometry();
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
