// One running program per data folder: a later start with the same folder
// brings the running one forward and goes; one that cannot reach it fails.
#include "core/util/singleinstance.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

using orvane::SingleInstance;
using Role = SingleInstance::Role;

namespace {

// A running instance: its own thread and event loop, as the other process
// would have.
class RunningInstance
{
public:
    explicit RunningInstance(const QString &dir)
    {
        m_thread.start();
        QMetaObject::invokeMethod(
            m_context.get(),
            [this, dir] {
                m_instance = std::make_unique<SingleInstance>(dir);
                QObject::connect(m_instance.get(), &SingleInstance::activationRequested,
                                 [this] { ++m_activations; });
                m_role = m_instance->claim();
            },
            Qt::BlockingQueuedConnection);
    }
    ~RunningInstance()
    {
        QMetaObject::invokeMethod(m_context.get(), [this] { m_instance.reset(); }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    [[nodiscard]] Role role() const { return m_role; }
    [[nodiscard]] int activations() const { return m_activations; }

private:
    QThread m_thread;
    std::unique_ptr<QObject> m_context{[this] {
        auto *o = new QObject;
        o->moveToThread(&m_thread);
        return o;
    }()};
    std::unique_ptr<SingleInstance> m_instance;
    std::atomic<int> m_activations{0};
    Role m_role{Role::Failed};
};

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    void secondStartBringsTheFirstForward_data()
    {
        QTest::addColumn<int>("depth");
        QTest::newRow("socket in the folder") << 0;
        // Too deep for a socket address: the socket lives in the temporary folder.
        QTest::newRow("deep folder") << 12;
    }
    void secondStartBringsTheFirstForward()
    {
        QFETCH(int, depth);
        QString dir = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
        for (int i = 0; i < depth; ++i)
            dir += QStringLiteral("/deeper-folder");
        QVERIFY(QDir().mkpath(dir));
        {
            RunningInstance first(dir);
            QCOMPARE(first.role(), Role::Primary);
            SingleInstance second(dir);
            QCOMPARE(second.claim(), Role::Secondary);
            QTRY_COMPARE(first.activations(), 1);

            // Another folder is another program's business.
            const QString other = dir + QStringLiteral("-other");
            QVERIFY(QDir().mkpath(other));
            SingleInstance elsewhere(other);
            QCOMPARE(elsewhere.claim(), Role::Primary);
        }
        // Once the first has gone, the next start owns the folder.
        SingleInstance next(dir);
        QCOMPARE(next.claim(), Role::Primary);
    }

    void lockOfACrashedInstanceIsTakenOver()
    {
        const QString dir = m_dir.filePath(QStringLiteral("crashed"));
        QVERIFY(QDir().mkpath(dir));
        // What a killed instance leaves: its lock (a process that is gone) and its socket file.
        const QString lockPath = QDir(dir).filePath(QStringLiteral(".instance.lock"));
        {
            QLockFile taken(lockPath);
            QVERIFY(taken.tryLock(0));
            QFile file(lockPath);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QList<QByteArray> lines = file.readAll().split('\n');
            file.close();
            lines[0] = "2147483000"; // a process that does not exist
            taken.unlock();
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(lines.join('\n'));
        }
        QFile socket(QDir(dir).filePath(QStringLiteral(".instance")));
        QVERIFY(socket.open(QIODevice::WriteOnly));
        socket.close();
        SingleInstance next(dir);
        QCOMPARE(next.claim(), Role::Primary);
    }

    void runningButSilentInstanceIsAFailure()
    {
        const QString dir = m_dir.filePath(QStringLiteral("silent"));
        QVERIFY(QDir().mkpath(dir));
        QLockFile held(QDir(dir).filePath(QStringLiteral(".instance.lock")));
        QVERIFY(held.tryLock(0));
        SingleInstance second(dir);
        QCOMPARE(second.claim(std::chrono::milliseconds(300)), Role::Failed);
        QVERIFY2(second.message().contains(dir) && second.message().contains(QStringLiteral("already running")),
                 qPrintable(second.message()));
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
