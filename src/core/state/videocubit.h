#pragma once

#include <QObject>

namespace orvane {

// Holds the live full-screen flag. Every call publishes, also when the value
// does not change, so screens listening for "a new state" always hear it.
class VideoCubit : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool fullScreen READ fullScreen NOTIFY stateChanged)
    Q_PROPERTY(int revision READ revision NOTIFY stateChanged)
public:
    explicit VideoCubit(QObject *parent = nullptr) : QObject(parent) {}

    [[nodiscard]] bool fullScreen() const { return m_fullScreen; }
    [[nodiscard]] int revision() const { return m_revision; }

    Q_INVOKABLE void changeUrlVideo(bool value)
    {
        m_fullScreen = value;
        ++m_revision;
        Q_EMIT stateChanged(m_fullScreen);
    }

Q_SIGNALS:
    void stateChanged(bool fullScreen);

private:
    bool m_fullScreen{false};
    int m_revision{0};
};

} // namespace orvane
