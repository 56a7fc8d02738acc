/*
 * Replaces Qt's process-wide message handler for the life of one object and sorts what arrives by
 * logging category. Tests build it just before the call they check and read it afterwards. The
 * static handler finds its object through the single pointer in current(), so only one capture may
 * exist at a time.
 */
#pragma once

#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

// Collects every log line written while it lives, so tests can check what was
// logged (one line per failure, never a secret).
class LogCapture
{
public:
    LogCapture()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("orvane.*=true"));
        // Set before the handler is installed, so that the first message already finds its target.
        current() = this;
        m_previous = qInstallMessageHandler(&LogCapture::handler);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        current() = nullptr;
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    [[nodiscard]] QStringList lines() const
    {
        QMutexLocker lock(&m_mutex);
        return m_lines;
    }
    [[nodiscard]] QStringList linesFrom(const char *category) const
    {
        QMutexLocker lock(&m_mutex);
        return m_byCategory.value(QString::fromLatin1(category));
    }
    [[nodiscard]] QString all() const { return lines().join(QLatin1Char('\n')); }
    void clear()
    {
        QMutexLocker lock(&m_mutex);
        m_lines.clear();
        m_byCategory.clear();
    }

private:
    static LogCapture *&current()
    {
        static LogCapture *capture = nullptr;
        return capture;
    }
    // May be called from any thread that logs, hence the lock. Messages are not passed on to
    // m_previous.
    static void handler(QtMsgType, const QMessageLogContext &context, const QString &message)
    {
        LogCapture *self = current();
        if (!self)
            return;
        QMutexLocker lock(&self->m_mutex);
        self->m_lines.append(message);
        const QString category = QString::fromLatin1(context.category ? context.category : "");
        self->m_byCategory[category].append(message);
    }

    mutable QMutex m_mutex;
    QStringList m_lines;
    QHash<QString, QStringList> m_byCategory;
    QtMessageHandler m_previous{nullptr};
};
