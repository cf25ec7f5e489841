#pragma once

#include "core/character_files.h"
#include "core/generate_run.h"
#include "core/run_events.h"
#include "frontend/notifications.h"
#include "frontend/follow_observer.h"
#include "frontend/skills_report.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QThread;

namespace tabrinth {

// Work on the character's files on a thread of its own, so that the window
// keeps drawing: a Generate run, or the completion of a run a crash
// interrupted (which may wait for the game and move a large rest of the log).
// Its signals reach the window through the window's event loop. Progress is
// passed on only when the bar would grow by a pixel or the percent changes,
// so a long log does not flood the window with repaints.
class GenerateJob : public QObject, private RunObserver {
    Q_OBJECT
public:
    // twipsPerPixel: how many progress units make one pixel of the bar.
    GenerateJob(RunInputs inputs, double twipsPerPixel, QObject* parent = nullptr);
    // Completes the interrupted run of these files, if there is one; finished
    // then carries no sheet.
    GenerateJob(const CharacterFiles& files, QObject* parent = nullptr);
    ~GenerateJob() override;

    void Start();
    bool IsRunning() const;
    // Blocks until the thread has ended (its last signals may still be queued).
    void Wait();
    // What the run noted for the player (a log left alone, an emptying that
    // waits for its log); read once finished or failed has come.
    const QStringList& notices() const { return notices_; }
    // Whether it failed because another run held the character; read once
    // failed has come.
    bool busy() const { return busy_; }

    // Before Start: the run is one of a follow, whose observer (the one every
    // follow uses) keeps the last `keep` events as feed lines and all of them
    // in a tally, from what the follow hears (see FollowHearing, which must
    // outlive the run). carried: the minute of experience the last run of
    // the follow left open; capNotes adds a line when a skill-up reaches its
    // cap.
    void GatherEvents(FollowHearing& hearing, std::size_t keep, ExperienceWindow carried = {},
                      CapNotes capNotes = {});
    // The same for a run by hand, which tells what it counted itself.
    void GatherEvents(std::size_t keep, ExperienceWindow carried = {}, CapNotes capNotes = {}) {
        GatherEvents(ownHearing_, keep, std::move(carried), std::move(capNotes));
    }
    // Read once finished or failed has come: what the run tells the feed.
    const RunFeed& feed() const { return report_.feed; }
    // Read then too: what a notification may tell of the run.
    const NotableEvents& notable() const { return report_.notable; }

signals:
    // percent is -1 when it did not change since the last signal.
    void progress(double units, int percent);
    // After the thread has ended, exactly one of these.
    void finished(const QByteArray& sheet);
    void failed(const QString& message);

private:
    void Run();
    void OnThreadFinished();
    void Progress(double units, int percent) override;
    void LinesCounted(std::uintmax_t lines) override;
    void RunFinished(const std::string& sheetText) override;
    void Notice(const std::string& text) override;
    bool WantsEvents() const override { return follow_ != nullptr; }
    void Event(const RunEvent& event) override;
    void SessionTold(const Session& session, std::string_view time) override;
    void CampAbandoned(const Session& session, std::string_view time) override;
    void Told(const ToldEvents& told) override;

    std::function<void(RunObserver&)> work_;
    std::string whose_; // "Thornwick (48)", the character a failure is told of
    double twipsPerPixel_;
    QThread* thread_ = nullptr;
    // Written by the run's thread, read after it has ended.
    long lastPixel_ = -1;
    int lastPercent_ = -1;
    QByteArray sheet_;
    QString error_;
    QStringList notices_;
    bool succeeded_ = false;
    bool busy_ = false;
    FollowHearing ownHearing_;
    FollowRunReport report_;
    std::unique_ptr<RunObserver> follow_; // a FollowObserver filling report_
};

} // namespace tabrinth
