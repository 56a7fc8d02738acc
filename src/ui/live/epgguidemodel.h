#pragma once

#include "core/models/epg.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

namespace orvane {

// The short programme guide of one live channel as the guide panel shows it:
// decoded title and description, start and end times, and whether the entry
// is on air now. Every refresh() asks the provider anew (the guide is never
// cached); only the answer to the latest request is shown, so a slow answer
// for a channel picked earlier never replaces the guide of a later one.
class EpgGuideModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    // The channel's stream id; meaningful only while hasStream is true.
    Q_PROPERTY(QString streamId READ streamId WRITE setStreamId NOTIFY streamIdChanged)
    Q_PROPERTY(bool hasStream READ hasStream WRITE setHasStream NOTIFY streamIdChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(int count READ count NOTIFY statusChanged)
    // Requests sent so far (for tests and diagnosis).
    Q_PROPERTY(int requests READ requests NOTIFY statusChanged)
public:
    enum Status { None, Loading, List, Empty };
    Q_ENUM(Status)
    enum Role { TitleRole = Qt::UserRole, DescriptionRole, StartTimeRole, EndTimeRole, NowRole, StartSecsRole,
                StopSecsRole };

    struct Entry
    {
        QString title;
        QString description;
        QString startTime;
        QString endTime;
        bool now{false};
        // The times as seconds since 1970 (0 when the entry has none): the
        // panel marks the past ones kept in the channel's archive.
        qint64 startSecs{0};
        qint64 stopSecs{0};
    };
    // What one guide entry shows (pure; the clock is the date helpers' clock).
    [[nodiscard]] static Entry entryFor(const EpgModel &model);

    explicit EpgGuideModel(QObject *parent = nullptr);

    [[nodiscard]] QString streamId() const { return m_streamId; }
    void setStreamId(const QString &id);
    [[nodiscard]] bool hasStream() const { return m_hasStream; }
    void setHasStream(bool has);
    [[nodiscard]] Status status() const { return m_status; }
    [[nodiscard]] int count() const { return int(m_entries.size()); }
    [[nodiscard]] int requests() const { return m_requests; }

    // The panel is drawn anew: ask for the guide of the current stream again.
    Q_INVOKABLE void refresh();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void streamIdChanged();
    void statusChanged();

private:
    void show(Status status, QList<Entry> entries);
    // Static with a guard: the answer may come after the panel has gone.
    static QCoro::Task<> fetch(QPointer<EpgGuideModel> self, quint64 generation, QString streamId);

    QString m_streamId;
    bool m_hasStream{false};
    Status m_status{None};
    QList<Entry> m_entries;
    quint64 m_generation{0};
    int m_requests{0};
};

} // namespace orvane
