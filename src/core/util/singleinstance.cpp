/*
 * Decides which process owns a data folder and passes later starts on to it. The lock file alone
 * settles ownership; the local socket only carries the request to come forward. claim takes the
 * lock before listen touches the socket, and a start that finds the lock held goes to
 * askRunningInstance instead. The owner answers from its event loop, so a later start gets no
 * reply until that loop runs.
 */
#include "core/util/singleinstance.h"

#include "core/util/logging.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>

namespace orvane {

namespace {

const QByteArray kActivate = QByteArrayLiteral("activate\n");
const QByteArray kDone = QByteArrayLiteral("ok\n");

} // namespace

SingleInstance::SingleInstance(QString dataDir, QObject *parent)
    : QObject(parent)
    , m_dir(QDir(dataDir).absolutePath())
{
}

// Defined here, where QLockFile is complete, as the unique_ptr member needs it for deletion.
SingleInstance::~SingleInstance() = default;

QString SingleInstance::socketName() const
{
    const QString inFolder = QDir(m_dir).filePath(QStringLiteral(".instance"));
    // A socket address holds about 100 bytes; deep folders use a name in the
    // temporary folder derived from theirs.
    if (QFile::encodeName(inFolder).size() < 100)
        return inFolder;
    // Hashing the absolute folder path gives both processes the same name.
    const QByteArray hash = QCryptographicHash::hash(QFile::encodeName(m_dir), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("orvane-player-") + QString::fromLatin1(hash.left(24));
}

SingleInstance::Role SingleInstance::claim(std::chrono::milliseconds patience)
{
    m_lock = std::make_unique<QLockFile>(QDir(m_dir).filePath(QStringLiteral(".instance.lock")));
    // Stale only when its process is gone, however old.
    m_lock->setStaleLockTime(0);
    // Zero wait: a held lock is answered by asking its owner, not by waiting for it.
    if (m_lock->tryLock(0)) {
        if (!listen())
            qCWarning(lcApp).noquote() << "a second start cannot reach this one:" << m_message;
        // A failed listen is only logged; the role is still Primary, so no error text stays
        // behind.
        m_message.clear();
        return Role::Primary;
    }
    // LockFailedError means another process holds the lock; other errors, such as a missing
    // permission, leave nobody to ask.
    if (m_lock->error() != QLockFile::LockFailedError) {
        m_message = QStringLiteral("Orvane Player cannot lock its data folder %1.").arg(m_dir);
        return Role::Failed;
    }
    if (askRunningInstance(patience))
        return Role::Secondary;
    m_message = QStringLiteral("Orvane Player is already running with the data folder %1 but does not answer. "
                               "Close it first, or start with another --data-dir.")
                    .arg(m_dir);
    return Role::Failed;
}

bool SingleInstance::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket left by a crashed instance: the lock says it is ours now.
    QLocalServer::removeServer(socketName());
    if (!m_server->listen(socketName())) {
        m_message = m_server->errorString();
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                // The line may arrive in pieces; the next readyRead tries again.
                if (!socket->canReadLine())
                    return;
                if (socket->readLine(64) == kActivate) {
                    socket->write(kDone);
                    // Flushed before the signal, so the asker need not wait for the slots to
                    // finish.
                    socket->flush();
                    Q_EMIT activationRequested();
                }
                socket->disconnectFromServer();
            });
        }
    });
    return true;
}

bool SingleInstance::askRunningInstance(std::chrono::milliseconds patience)
{
    const QDeadlineTimer deadline(patience);
    // The running instance may hold the lock a moment before it listens.
    while (true) {
        QLocalSocket socket;
        socket.connectToServer(socketName());
        // Each wait gets only the time left, and the clamp keeps out a negative value, which Qt
        // would take as no limit.
        if (socket.waitForConnected(int(std::max<qint64>(deadline.remainingTime(), 0)))) {
            socket.write(kActivate);
            socket.waitForBytesWritten(int(std::max<qint64>(deadline.remainingTime(), 0)));
            while (!socket.canReadLine() && socket.state() == QLocalSocket::ConnectedState
                   && socket.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 0)))) {
            }
            if (socket.canReadLine() && socket.readLine(64) == kDone)
                return true;
        }
        if (deadline.hasExpired())
            return false;
        // Each retry uses a fresh socket; the pause keeps a refused connection from spinning.
        QThread::msleep(50);
    }
}

} // namespace orvane
