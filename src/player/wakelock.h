#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace orvane {

// Keeps the display awake while active, through the desktop's
// org.freedesktop.ScreenSaver Inhibit/UnInhibit. Without a session bus or
// screensaver service it logs "Wakelock Error: " and carries on.
class WakeLock : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(bool held READ isHeld NOTIFY heldChanged)

public:
    explicit WakeLock(QObject *parent = nullptr);
    ~WakeLock() override;

    [[nodiscard]] bool isActive() const { return m_active; }
    void setActive(bool active);
    // True once the screensaver service granted the inhibition.
    [[nodiscard]] bool isHeld() const { return m_cookie != 0; }

Q_SIGNALS:
    void activeChanged();
    void heldChanged();

private:
    void inhibit();
    void uninhibit();

    bool m_active{false};
    bool m_requestPending{false};
    uint m_cookie{0};
};

} // namespace orvane
