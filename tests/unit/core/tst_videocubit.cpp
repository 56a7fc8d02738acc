/*
 * Checks that the cubit emits stateChanged for each changeUrlVideo call, even one that repeats the
 * current value: false, true, true from an initial false gives three signals, revision 3 and
 * fullScreen true.
 */
#include "core/state/videocubit.h"

#include <QSignalSpy>
#include <QTest>

class TestVideoCubit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void publishesEveryCallEvenWhenEqual()
    {
        orvane::VideoCubit cubit;
        QCOMPARE(cubit.fullScreen(), false);
        QSignalSpy spy(&cubit, &orvane::VideoCubit::stateChanged);
        cubit.changeUrlVideo(false);
        cubit.changeUrlVideo(true);
        cubit.changeUrlVideo(true);
        QCOMPARE(spy.count(), 3);
        QCOMPARE(spy.at(0).at(0).toBool(), false);
        QCOMPARE(spy.at(2).at(0).toBool(), true);
        QCOMPARE(cubit.fullScreen(), true);
        QCOMPARE(cubit.revision(), 3);
    }
};

QTEST_GUILESS_MAIN(TestVideoCubit)
#include "tst_videocubit.moc"
