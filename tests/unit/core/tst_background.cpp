#include "core/util/background.h"

#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
int threadNice()
{
    return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)));
}
} // namespace

// Background work yields the cores to the interface thread, and only the
// worker that asked is lowered.
class TestBackground : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lowersOnlyTheWorker()
    {
        const int before = threadNice();
        const int worker = QtConcurrent::run([] {
            orvane::lowerThisThreadPriority();
            orvane::lowerThisThreadPriority(); // a second call changes nothing
            return threadNice();
        }).result();
        QCOMPARE(worker, std::max(before, orvane::kBackgroundNice));
        QCOMPARE(threadNice(), before);
    }
};

QTEST_GUILESS_MAIN(TestBackground)
#include "tst_background.moc"
