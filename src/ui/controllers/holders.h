#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace orvane {

// Finds a state holder registered as a QML singleton by its name; null when
// the program has no holder of that name.
class Holders : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE QObject *find(const QString &name) const;
    static QObject *find(QObject *context, const QString &name);
};

// Follows a category holder for a card: its state reduced to "initial",
// "loading" or "success", and the number of categories of its last success.
// Reads the holder through its meta-object: the "state" enum (keys ending in
// Initial, Loading, Success), the stateChanged signal, and the list as a
// "count" property or a "categories" list model.
class HolderWatcher : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString holderName READ holderName WRITE setHolderName NOTIFY holderChanged)
    Q_PROPERTY(QObject *holder READ holder WRITE setHolder NOTIFY holderChanged)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY changed)
public:
    explicit HolderWatcher(QObject *parent = nullptr);

    [[nodiscard]] QString holderName() const { return m_name; }
    void setHolderName(const QString &name);
    [[nodiscard]] QObject *holder() const { return m_holder; }
    void setHolder(QObject *holder);
    [[nodiscard]] QString status() const { return m_status; }
    [[nodiscard]] int count() const { return m_count; }

    void classBegin() override {}
    void componentComplete() override;

    // The reduced state of any holder ("initial" for none or an unknown state).
    static QString statusOf(const QObject *holder);
    static int countOf(const QObject *holder);

Q_SIGNALS:
    void holderChanged();
    void changed();

private Q_SLOTS:
    void refresh();

private:
    void follow(QObject *holder);

    QString m_name;
    QPointer<QObject> m_holder;
    QList<QMetaObject::Connection> m_connections;
    QString m_status{QStringLiteral("initial")};
    int m_count{0};
    bool m_complete{false};
};

} // namespace orvane
