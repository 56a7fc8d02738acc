#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

class QLocalServer;
class QLockFile;

namespace orvane {

// One running program per data folder: two would each write their whole
// in-memory copy of the store and silently undo each other's favourites and
// progress. The first start holds a lock in the folder and listens on a local
// socket; a later start asks it to come forward and goes.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Role {
        Primary,   // this process owns the folder
        Secondary, // another one owns it and was asked to show its window
        Failed,    // neither; message() says why
    };

    explicit SingleInstance(QString dataDir, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Blocks for at most `patience` (before any window exists) while a running
    // instance that is still starting up gets to answer.
    Role claim(std::chrono::milliseconds patience = std::chrono::seconds(5));
    [[nodiscard]] QString message() const { return m_message; }
    // The local socket: in the data folder when the path fits a socket address.
    [[nodiscard]] QString socketName() const;

Q_SIGNALS:
    // A later start with the same folder wants the window in front.
    void activationRequested();

private:
    bool listen();
    bool askRunningInstance(std::chrono::milliseconds patience);

    QString m_dir;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server{nullptr};
    QString m_message;
};

} // namespace orvane
