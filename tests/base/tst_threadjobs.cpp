// The one owner of work on threads of its own: results come back on the
// owner's thread, a dropped job's result never does and its work can see
// that it was dropped, and the owner's end waits for every job.

#include "TestMain.h"

#include "base/ThreadJobs.h"

#include <QSemaphore>
#include <QTest>

#include <atomic>
#include <memory>

class TestThreadJobs : public QObject
{
    Q_OBJECT

private slots:
    void resultsComeBackOnTheOwnersThread()
    {
        ThreadJobs jobs;
        QThread *workedOn = nullptr;
        QThread *doneOn = nullptr;
        int result = 0;
        jobs.start([&workedOn](const ThreadJobs::Job &) {
            workedOn = QThread::currentThread();
            return 42; }, [&](int value) {
            doneOn = QThread::currentThread();
            result = value; });
        QTRY_COMPARE(result, 42);
        QVERIFY(workedOn && workedOn != QThread::currentThread());
        QCOMPARE(doneOn, QThread::currentThread());
        QTRY_VERIFY(!jobs.isRunning());
    }

    void aDroppedJobIsToldAndItsResultNeverComes()
    {
        ThreadJobs jobs;
        QSemaphore started;
        std::atomic_bool sawDropped = false;
        int delivered = 0;
        jobs.start([&](const ThreadJobs::Job &job) {
            started.release();
            while (!job.isDropped())
                QThread::msleep(1);
            sawDropped = true;
            return 1; }, [&](int) { ++delivered; });
        QVERIFY(started.tryAcquire(1, 5000));
        jobs.drop();
        // A job started after the drop is not dropped.
        jobs.start([](const ThreadJobs::Job &job) { return job.isDropped() ? -1 : 2; }, [&](int value) { delivered += value * 10; });
        QTRY_VERIFY(!jobs.isRunning());
        QCoreApplication::processEvents();
        QVERIFY(sawDropped);
        QCOMPARE(delivered, 20);
    }

    void theOwnersEndWaitsForItsJobs()
    {
        auto finished = std::make_shared<std::atomic_bool>(false);
        QSemaphore started;
        {
            ThreadJobs jobs;
            jobs.start([&started, finished](const ThreadJobs::Job &job) {
                started.release();
                while (!job.isDropped())
                    QThread::msleep(1);
                QThread::msleep(50);
                *finished = true;
                return 0; }, [](int) {});
            QVERIFY(started.tryAcquire(1, 5000));
        }
        QVERIFY(*finished);
    }
};

FOLIO_TEST_MAIN(TestThreadJobs)
#include "tst_threadjobs.moc"
