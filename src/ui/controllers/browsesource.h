#pragma once

#include <QAbstractItemModel>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

namespace orvane {

// What a browsing screen reads of a catalogue state holder: whether it is
// loading, holds the list this screen shows, or holds nothing for it, and that
// list. Screens name the holder (the application registers it) or are handed
// one directly (tests hand in stand-ins). Every publish of the holder is passed
// on, also one equal to the last.
class BrowseSource : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QObject *holder READ holder WRITE setHolder NOTIFY holderChanged)
    // The name of the holder's QML singleton, used when no holder is handed in.
    Q_PROPERTY(QString holderName READ holderName WRITE setHolderName NOTIFY holderChanged)
    // The state (enum key or text) that carries this screen's list, matched at
    // the end of the holder's state name ("Success", "MovieSuccess").
    Q_PROPERTY(QString listState READ listState WRITE setListState NOTIFY statusChanged)
    // The holder's property holding the list model.
    Q_PROPERTY(QString modelProperty READ modelProperty WRITE setModelProperty NOTIFY modelChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(QAbstractItemModel *model READ model NOTIFY modelChanged)
public:
    enum Status { Loading, List, Error };
    Q_ENUM(Status)

    explicit BrowseSource(QObject *parent = nullptr);

    [[nodiscard]] QObject *holder() const { return m_holder; }
    void setHolder(QObject *holder);
    [[nodiscard]] QString holderName() const { return m_holderName; }
    void setHolderName(const QString &name);
    [[nodiscard]] QString listState() const { return m_listState; }
    void setListState(const QString &state);
    [[nodiscard]] QString modelProperty() const { return m_modelProperty; }
    void setModelProperty(const QString &name);
    [[nodiscard]] Status status() const { return m_status; }
    [[nodiscard]] QAbstractItemModel *model() const { return m_model; }

    // Calls the holder's event method by name with the given arguments, each
    // converted to the parameter's type. False when the holder has no such event.
    Q_INVOKABLE bool send(const QString &event, const QVariantList &arguments = {});

    // The state name as the holder publishes it (enum key or text).
    [[nodiscard]] QString stateName() const;

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void holderChanged();
    void statusChanged();
    void modelChanged();
    // Every state the holder publishes.
    void published();

private Q_SLOTS:
    void reread();

private:
    void attach(QObject *holder);

    QPointer<QObject> m_holder;
    QString m_holderName;
    QString m_listState{QStringLiteral("Success")};
    QString m_modelProperty;
    Status m_status{Error};
    QPointer<QAbstractItemModel> m_model;
    QMetaObject::Connection m_stateConnection;
    QMetaObject::Connection m_modelConnection;
    bool m_complete{false};
};

} // namespace orvane
