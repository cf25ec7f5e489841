/*
 * Runs one piece of work on the character's files on a QThread and reports back through Qt
 * signals. Each constructor stores that work in work_: a Generate run, or locking the files and
 * finishing an interrupted run. Start creates the thread, which calls Run; Run hands the work this
 * object as its RunObserver and records success, a busy character or an error message. Once the
 * thread has ended, OnThreadFinished emits finished or failed. GatherEvents must come before
 * Start, because follow_ is read from the worker thread while the run goes on.
 */
#include "ui/generate_job.h"

#include "core/character_lock.h"
#include "core/run_commit.h"
#include "frontend/user_text.h"
#include "text/error.h"

#include <QThread>
#include <cmath>

namespace tabrinth {

GenerateJob::GenerateJob(RunInputs inputs, double twipsPerPixel, QObject* parent)
    : QObject(parent), whose_(CharacterText(inputs.CharName, inputs.ServerNumber)),
      twipsPerPixel_(twipsPerPixel > 0 ? twipsPerPixel : 1) {
    // The inputs are moved into the closure, so the job owns them until the thread runs.
    work_ = [inputs = std::move(inputs)](RunObserver& observer) { GenerateRun(inputs, observer); };
}

GenerateJob::GenerateJob(const CharacterFiles& files, QObject* parent)
    : QObject(parent), work_([files](RunObserver& observer) {
          std::vector<std::string> notes;
          const CharacterLock lock(files);
          FinishInterruptedRun(files, &notes);
          for (const auto& note : notes)
              observer.Notice(note);
      }),
      whose_(CharacterText(files.charName, files.serverNumber)), twipsPerPixel_(1) {}

// The thread's closure captures this, so the job waits for it before its members go away.
GenerateJob::~GenerateJob() { Wait(); }

void GenerateJob::Start() {
    thread_ = QThread::create([this] { Run(); });
    thread_->setParent(this);
    // finished is emitted on the worker thread while thread_ belongs to the job's thread, so
    // OnThreadFinished is queued and runs on the job's thread.
    connect(thread_, &QThread::finished, this, &GenerateJob::OnThreadFinished);
    thread_->start();
}

bool GenerateJob::IsRunning() const { return thread_ && thread_->isRunning(); }

void GenerateJob::Wait() {
    if (thread_)
        thread_->wait();
}

// Runs on the worker thread; each outcome is recorded in members that are read only after the
// thread ends.
void GenerateJob::Run() {
    try {
        work_(*this);
        succeeded_ = true;
    } catch (const CharacterBusy& e) {
        busy_ = true;
        error_ = QString::fromUtf8(ErrorText(e, whose_));
    } catch (const std::exception& e) {
        // Paths in messages are the file system's own bytes (UTF-8 here).
        error_ = QString::fromUtf8(ErrorText(e, whose_));
    } catch (...) {
        error_ = QStringLiteral("The run stopped on an unexpected fault.");
    }
}

// succeeded_ is set only after work_ returned, so exactly one of the two signals is sent.
void GenerateJob::OnThreadFinished() {
    if (succeeded_)
        emit finished(sheet_);
    else
        emit failed(error_);
}

void GenerateJob::GatherEvents(FollowHearing& hearing, std::size_t keep, ExperienceWindow carried,
                               CapNotes capNotes) {
    follow_ = std::make_unique<FollowObserver>(hearing, report_, std::move(capNotes), keep, std::move(carried));
}

void GenerateJob::Event(const RunEvent& event) { follow_->Event(event); }
void GenerateJob::SessionTold(const Session& session, std::string_view time) { follow_->SessionTold(session, time); }
void GenerateJob::CampAbandoned(const Session& session, std::string_view time) {
    follow_->CampAbandoned(session, time);
}
// Told and LinesCounted are dropped when GatherEvents was never called.
void GenerateJob::Told(const ToldEvents& told) {
    if (follow_)
        follow_->Told(told);
}
void GenerateJob::LinesCounted(std::uintmax_t lines) {
    if (follow_)
        follow_->LinesCounted(lines);
}

void GenerateJob::Progress(double units, int percent) {
    // With twipsPerPixel_ 15, units 300 give pixel 20 and units 310 give 21. A call with units 305
    // (pixel 20) and an unchanged percent emits nothing.
    const long pixel = std::lround(units / twipsPerPixel_);
    const int newPercent = percent >= 0 && percent != lastPercent_ ? percent : -1;
    if (pixel == lastPixel_ && newPercent < 0)
        return;
    lastPixel_ = pixel;
    if (newPercent >= 0)
        lastPercent_ = newPercent;
    emit progress(units, newPercent);
}

void GenerateJob::Notice(const std::string& text) { notices_.push_back(QString::fromUtf8(text)); }

void GenerateJob::RunFinished(const std::string& sheetText) {
    sheet_ = QByteArray(sheetText.data(), static_cast<qsizetype>(sheetText.size()));
}

} // namespace tabrinth
