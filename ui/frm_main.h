#pragma once

#include "core/run_events.h"
#include "frontend/skills_report.h"
#include "settings/catalogue.h"
#include "settings/character_options.h"
#include "ui/feed_list.h"
#include "ui/followed_character.h"
#include "ui/skills_source.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <cstdint>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QAction;
class QFileSystemWatcher;
class QTimer;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace tabrinth {

class CharacterPanel;
class CommentBox;
class FilledRect;
class Follower;
class GenerateJob;
class LogFollower;
class Notifier;
class WindowNotifications;
class OptionBox;
class frmSetDir;
class frmHelp;
class frmCharts;
class ProgressView;
class SheetPane;
class ViewTabs;
class CharacterSelection;
class GameFolderSetup;
class WindowSettings;
class WindowCommands;
class WindowFollow;
class WindowViews;
class SkillsView;
class OverviewView;
struct CharacterFiles;
struct RunInputs;

// The main window's title; its message boxes carry it too.
inline constexpr const char* kWindowTitle = "EverQuest Tabrinth";

// What a failure says, as a message box shows it.
inline QString Describe(const std::exception& e) { return QString::fromUtf8(e.what()); }

// The working window: the characters, the selected one's server, comment and
// options, the commands, the sheet and the progress of a Generate run. It
// holds the program-wide values and the catalogue and leaves every file to
// the core.
class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(std::filesystem::path programDir, QWidget* parent = nullptr);
    ~frmMain() override;

    // Reads the settings: shows the window with the stored game folder's
    // characters, or the directory dialog when none is stored.
    void Start();

    // The program-wide values.
    std::filesystem::path EqDirectory;
    std::string CharName;
    std::string ServerNumber;
    std::string ServerName;
    bool SuppressOptionSave = false;
    bool ChangingDirectory = false;

    const CharacterCatalogue& catalogue() const noexcept { return catalogue_; }
    const std::filesystem::path& programDir() const noexcept { return programDir_; }
    // A run of any character is going: by hand, or while following.
    bool IsRunning() const;
    // The selected character is followed.
    bool IsFollowing() const;
    // Every character followed, the selected one and those ticked in the
    // overview.
    std::set<CharacterKey> FollowedCharacters() const;

    // Where the desktop notifications go (the system tray unless replaced).
    void SetNotifier(std::unique_ptr<Notifier> notifier);

    // The states of Clear Log and Spoiler, which the directory dialog stores.
    int ClearLogState() const;
    int SpoilerState() const;

signals:
    // The program is over (Exit, the close box, or Cancel at the first start).
    void programEnded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Back from the help or the directory dialog: an overview in sight is
    // read again.
    void showEvent(QShowEvent* event) override;

private:
    void BuildMenu();
    void BuildControls();
    void Connect();

    CharacterFiles SelectedFiles() const;

    // The selected character's run inputs with the boxes' options; none,
    // after telling why, when the comment cannot be stored.
    std::optional<RunInputs> SelectionRunInputs();
    void Generate();
    void OnRunStarted();
    void OnRunProgress(double units, int percent);
    void OnRunFinished(const QByteArray& sheet);
    void OnRunFailed(const QString& message);
    void OnRunEnded();

    void AddFeedLine(const QString& line);
    // Stops following, then does the action at once or, while a run is
    // going, after it.
    void AfterFollowing(std::function<void()> action);
    // Does the action at once or, while a run is going, after it.
    void WhenNoRun(std::function<void()> action);
    void RunQueuedActions();
    // After a run: closes the window when that was asked for during the run
    // (and returns false), else does the actions that waited for the run.
    bool ContinueAfterRun();

    void ActivateCharacter(const CharacterKey& character);
    CharacterKey SelectedKey() const;
    int CatalogueRowOf(const CharacterKey& character) const;

    void ShowMainWindow();
    void EndProgram(bool storeDirectory);
    // The sheet and the feed take the room the window has beyond its first
    // size; the controls above them keep their places.
    void LayOutGrowingPanes();
    // Tallies and times need Keep Log or Clear Log: the hint says so while
    // they are ticked without either, or for a character never counted
    // (without ticking anything for the player). Empty for no hint.
    QString CountingHint() const;
    void UpdateCountingHint();
    // The sheet pane of the selected character before anything is shown:
    // empty, saying how its stored sheet is shown.
    void ShowEmptySheet();

    enum class ControlStep { EmptyCatalogue, Selection, RunStart, RunEnd };
    void SwitchControls(ControlStep step);

    std::filesystem::path programDir_;
    CharacterCatalogue catalogue_;
    int selectedRow_ = -1;

    QListWidget* lstChar = nullptr;
    QLabel* lblServer = nullptr;
    QPushButton* cmdSetServer = nullptr;
    CommentBox* txtExtra = nullptr;
    OptionBox* chkClear = nullptr;
    OptionBox* chkKeep = nullptr;
    OptionBox* chkSpoiler = nullptr;
    OptionBox* chkFish = nullptr;
    OptionBox* chkKills = nullptr;
    OptionBox* chkFact = nullptr;
    OptionBox* chkTime = nullptr;
    QPushButton* cmdGenerate = nullptr;
    QPushButton* cmdFollow = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdDisplay = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPlainTextEdit* txtDisp = nullptr;
    // The parts of the window: the character's controls, the sheet, and
    // beside them the feed and the views as tabs.
    CharacterPanel* panel_ = nullptr;
    SheetPane* sheet_ = nullptr;
    ViewTabs* tabViews = nullptr;
    FeedList* lstFeed = nullptr;
    SkillsView* skillsView_ = nullptr;
    ProgressView* progressView_ = nullptr;
    OverviewView* overviewView_ = nullptr;
    QAction* mnuSet = nullptr;
    QAction* mnuFollow = nullptr;
    QAction* mnuCharts = nullptr;
    QAction* mnuExport = nullptr;
    QAction* mnuExportJson = nullptr;
    QAction* mnuExportCsv = nullptr;
    QAction* mnuSavePdf = nullptr;
    QAction* mnuSavePage = nullptr;
    QMenu* notifyMenu_ = nullptr;
    QAction* mnuHelp = nullptr;
    QAction* mnuAbout = nullptr;
    QAction* mnuExit = nullptr;
    std::vector<OptionBox*> optionBoxes_;
    // The selected character has been counted by a run before.
    bool everCounted_ = false;
    // Where the growing panes and what moves with them stand at the first size.
    QSize firstClientSize_;
    QRect firstViews_;

    GenerateJob* job_ = nullptr;
    bool closeAfterRun_ = false;

    // The job running is a run while following (the window is not locked).
    bool followRun_ = false;
    std::deque<std::function<void()>> afterRun_;
    bool ending_ = false;
    bool shownOnce_ = false;
    // The commands, the tabs' reading of the files, and following.
    std::unique_ptr<WindowCommands> commands_;
    std::unique_ptr<WindowViews> views_;
    WindowFollow* follow_ = nullptr;
    WindowNotifications* notifications_ = nullptr;
    // The selection and its files, the game folder, the stored geometry.
    std::unique_ptr<CharacterSelection> selection_;
    std::unique_ptr<WindowSettings> settings_;
    GameFolderSetup* folder_ = nullptr;

    friend class CharacterSelection;
    friend class GameFolderSetup;
    friend class WindowCommands;
    friend class WindowSettings;
    friend class WindowViews;
    friend class WindowFollow;
};

// Text from the files is 8-bit; the boxes show it as Latin-1, with their own
// line breaks in place of CR LF.
QString FromFileText(const std::string& bytes);
std::string ToFileText(const QString& text);

} // namespace tabrinth
