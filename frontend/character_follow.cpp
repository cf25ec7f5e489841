#include "frontend/character_follow.h"

#include "core/character_lock.h"
#include "frontend/log_follower.h"
#include "frontend/user_text.h"
#include "settings/character_options.h"

#include <QThread>
#include <system_error>

namespace tabrinth {
namespace fs = std::filesystem;

namespace {

// After another run held the character, the next try comes this much later
// (on top of the wait inside the run).
constexpr int kBusyRetryMilliseconds = 1000;

} // namespace

CharacterFollow::CharacterFollow(RunInputs inputs, fs::path programDir, QObject* parent)
    : QObject(parent), inputs_(std::move(inputs)), programDir_(std::move(programDir)),
      files_(MakeCharacterFiles(inputs_.EqDirectory, inputs_.ServerNumber, inputs_.CharName, inputs_.LogPath)),
      key_(inputs_.CharName, inputs_.ServerNumber) {
    watcher_ = new LogFollower(this);
    connect(watcher_, &LogFollower::changed, this, &CharacterFollow::LogChanged);
    retry_.setSingleShot(true);
    retry_.setInterval(kBusyRetryMilliseconds);
    connect(&retry_, &QTimer::timeout, this, &CharacterFollow::LogChanged);
    quiet_.setSingleShot(true);
    connect(&quiet_, &QTimer::timeout, this, &CharacterFollow::CloseMinute);
}

CharacterFollow::~CharacterFollow() { Wait(); }

void CharacterFollow::Wait() {
    if (thread_)
        thread_->wait();
}

bool CharacterFollow::ForceKeepLog(const CharacterFiles& files, bool* wasClear) {
    std::error_code ec;
    fs::create_directories(files.dataFolder, ec);
    OptionStates states = ReadCharacterOptions(files.options);
    if (wasClear)
        *wasClear = states[0] != 0;
    if (states[0] == 0 && states[6] != 0)
        return false;
    states[0] = 0;
    states[6] = 1;
    WriteCharacterOptions(files.options, states);
    return true;
}

void CharacterFollow::Start() {
    if (following_)
        return;
    following_ = true;
    goneTold_ = false;
    busyTold_ = false;
    watcher_->Follow(files_.log);
}

void CharacterFollow::Stop() {
    following_ = false;
    again_ = false;
    waiting_ = false;
    watcher_->Stop();
    retry_.stop();
    quiet_.stop();
}

void CharacterFollow::RunOnce() { StartRun(); }

void CharacterFollow::RunWaiting() {
    if (waiting_ && !thread_) {
        waiting_ = false;
        LogChanged();
    }
}

// The game archives a log by moving it away and starting a new one later: in
// between there is no log, which is no reason to stop. (Only nothing at all
// is waited for: a folder in its place fails the run.)
bool CharacterFollow::LogIsGone() {
    std::error_code ec;
    const bool gone = !fs::exists(files_.log, ec) && !ec;
    if (gone) {
        // Nothing of the minute follows in this log.
        CloseMinute();
        if (!goneTold_)
            emit noted(FollowNote::LogGone, QString());
    }
    goneTold_ = gone;
    return gone;
}

void CharacterFollow::LogChanged() {
    if (!following_)
        return;
    // Never two runs on one character: what the game wrote meanwhile is read
    // right after the run going, be it this one's or another of the front end's.
    if (thread_) {
        again_ = true;
        return;
    }
    if (heldElsewhere && heldElsewhere()) {
        waiting_ = true;
        return;
    }
    StartRun();
}

void CharacterFollow::StartRun() {
    // Asked for once, a log that is not there fails the run.
    if (thread_ || (following_ && LogIsGone()))
        return;
    std::optional<RunInputs> inputs = inputsOf ? inputsOf() : std::optional<RunInputs>(inputs_);
    if (!inputs) {
        Stop();
        return;
    }
    inputs->Options.ClearLog = false;
    inputs->Options.KeepLog = true;
    quiet_.stop();
    std::string problem;
    // The first pass may find the class in the log; later runs read the
    // class file the first one wrote.
    CapNotes capNotes = FollowCapNotes(files_, inputs->CharName, programDir_, inputs->ServerNumber,
                                       hearing_.FirstPass() ? ReadLog::WhenNoneKept : ReadLog::Never, &problem);
    if (!problem.empty() && !capsTold_) {
        capsTold_ = true;
        emit noted(FollowNote::CapsUnknown, QString::fromStdString(problem));
    }
    run_ = std::make_unique<Run>();
    auto observer =
        std::make_shared<FollowObserver>(hearing_, run_->report, std::move(capNotes), keep, open_);
    observer->progress = [this](double units, int percent) {
        QMetaObject::invokeMethod(this, [this, units, percent] { emit progress(units, percent); }, Qt::QueuedConnection);
    };
    Run* run = run_.get();
    thread_ = QThread::create([run, observer, inputs = std::move(*inputs)] {
        try {
            GenerateRun(inputs, *observer);
        } catch (const CharacterBusy&) {
            run->busy = true;
            run->error = std::current_exception();
        } catch (...) {
            run->error = std::current_exception();
        }
    });
    thread_->setParent(this);
    connect(thread_, &QThread::finished, this, &CharacterFollow::OnRunEnded);
    emit runStarted();
    thread_->start();
}

void CharacterFollow::OnRunEnded() {
    thread_->deleteLater();
    thread_ = nullptr;
    const std::unique_ptr<Run> run = std::move(run_);
    FollowRunReport& report = run->report;
    const bool first = report.first;
    if (!run->error || report.committed) {
        busyTold_ = false;
        // A minute of experience still open goes on in the next run, and is
        // told once the game is past it: one line a minute, however often
        // the runs come. A first pass summed up keeps it in its summary.
        // A replay tells its last minute at its end.
        if (!first)
            open_ = report.feed.OpenWindow();
        else if (firstPass == FirstPassTold::SummedWhenLong)
            open_ = report.feed.Carried(true);
        else
            open_ = {};
        emit reported(report);
    }
    if (run->busy && following_) {
        // Another window or the command line has the character: its run ends
        // soon, and following goes on after it.
        if (!busyTold_) {
            QString message;
            try {
                std::rethrow_exception(run->error);
            } catch (const Error& e) {
                message = QString::fromUtf8(e.message());
            } catch (...) {
            }
            emit noted(FollowNote::Busy, message);
        }
        busyTold_ = true;
        retry_.start();
    } else if (run->error) {
        // Moved away while the run began: the same wait as before it.
        if (run->busy || !following_ || !LogIsGone()) {
            // Told with the report when the run committed.
            QStringList notices;
            if (!report.committed)
                for (const std::string& notice : report.notices)
                    notices.push_back(QString::fromUtf8(notice));
            QString message;
            try {
                std::rethrow_exception(run->error);
            } catch (const std::exception& e) {
                message = QString::fromUtf8(ErrorText(e, CharacterText(key_.first, key_.second)));
            } catch (...) {
                message = QStringLiteral("The run stopped on an unexpected fault.");
            }
            Stop();
            emit failed(message, run->error, notices);
        }
    }
    if ((!open_.Empty() || hearing_.HeldCamp()) && following_)
        quiet_.start(quietMinuteMilliseconds);
    emit runEnded();
    if (again_ && following_ && !thread_) {
        again_ = false;
        LogChanged();
    }
}

// The log has been quiet for a minute (or is gone): the minute of experience
// left open is over, and told now rather than at the next line, which may
// come after a camp or an archiving, much later.
void CharacterFollow::CloseMinute() {
    if (thread_)
        return;
    if (!open_.Empty()) {
        const ExperienceWindow closed = std::exchange(open_, ExperienceWindow());
        emit minuteClosed(closed.time, closed.Text());
    }
    // The camp's 30 seconds are long over: the evening ended there.
    TellHeldCamp();
}

void CharacterFollow::TellHeldCamp() {
    if (thread_)
        return;
    if (const std::optional<FollowRunReport> camp = HeldCampReport(hearing_, keep))
        emit reported(*camp);
}

CharacterFollow* FollowSet::Find(const CharacterKey& key) const {
    const auto found = follows_.find(key);
    return found == follows_.end() ? nullptr : found->second;
}

CharacterFollow* FollowSet::Get(RunInputs inputs, const fs::path& programDir, bool* made) {
    const CharacterKey key{inputs.CharName, inputs.ServerNumber};
    if (made)
        *made = false;
    if (CharacterFollow* follow = Find(key))
        return follow;
    auto* follow = new CharacterFollow(std::move(inputs), programDir, this);
    follows_.emplace(key, follow);
    if (made)
        *made = true;
    return follow;
}

void FollowSet::Remove(const CharacterKey& key) {
    const auto found = follows_.find(key);
    if (found == follows_.end())
        return;
    CharacterFollow* follow = found->second;
    follows_.erase(found);
    follow->Stop();
    if (follow->IsRunning())
        connect(follow, &CharacterFollow::runEnded, follow, &QObject::deleteLater);
    else
        follow->deleteLater();
}

std::vector<CharacterFollow*> FollowSet::All() const {
    std::vector<CharacterFollow*> all;
    for (const auto& [key, follow] : follows_)
        all.push_back(follow);
    return all;
}

} // namespace tabrinth
