// One window per settings folder: a second start finds the first, asks it
// forward and ends; the first comes to the front, restored if minimised.
#include "ui/one_copy.h"
#include "frontend/program_folder.h"
#include "ui_test_support.h"

#include <QSignalSpy>
#include <QTest>
#include <QWidget>

using namespace tabrinth;
namespace fs = std::filesystem;

class OneCopyTest : public QObject {
    Q_OBJECT
private slots:
    void secondStartAsksTheFirstForward() {
        testing::TempDir folder;
        OneCopy first(folder.path());
        QVERIFY(first.Claim());
        QSignalSpy asked(&first, &OneCopy::forwardAsked);

        OneCopy second(folder.path());
        QVERIFY(!second.Claim());
        QVERIFY(asked.wait(5000));
        QCOMPARE(asked.count(), 1);
        QVERIFY(!fs::exists(folder.path() / OneCopy::kForwardFile));

        // Another settings folder is another player's window.
        testing::TempDir other;
        OneCopy elsewhere(other.path());
        QVERIFY(elsewhere.Claim());
        QTest::qWait(600);
        QCOMPARE(asked.count(), 1);
    }

    void theFolderIsFreeOnceTheFirstHasEnded() {
        testing::TempDir folder;
        {
            OneCopy first(folder.path());
            QVERIFY(first.Claim());
        }
        // A note no copy read before it ended is not a new request.
        testing::WriteBytes(folder.path() / OneCopy::kForwardFile, "1234");
        OneCopy next(folder.path());
        QVERIFY(next.Claim());
        QSignalSpy asked(&next, &OneCopy::forwardAsked);
        QTest::qWait(600);
        QCOMPARE(asked.count(), 0);
    }

    void bringingForwardRestoresAMinimisedWindow() {
        QWidget window;
        window.resize(300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.setWindowState(window.windowState() | Qt::WindowMinimized);
        QVERIFY(window.isMinimized());
        BringToFront(&window);
        QVERIFY(!window.isMinimized());
        QVERIFY(window.isVisible());
    }
};

QTEST_MAIN(OneCopyTest)
#include "one_copy_test.moc"
