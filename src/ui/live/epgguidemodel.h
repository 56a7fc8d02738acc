#pragma once

#include "core/guide/guidebloc.h"
#include "core/models/epg.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QTimer>

namespace orvane {

// The programme panel of one live channel, read from the guide holder by its
// one rule, so the panel says what the list's lines and the full-screen
// overlay say: the full guide's programmes around now where the full guide
// covers the channel, otherwise the channel's short guide as the provider
// sent it (decoded title and description, start and end times, whether the
// entry is on air now). It never asks the provider itself: once it has shown
// the same channel for a moment it tells the holder the row has settled, and
// follows the holder's changes (another guide, a short guide arriving, the
// minute turning).
class EpgGuideModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(orvane::GuideBloc *guide READ guide WRITE setGuide NOTIFY streamIdChanged)
    // The channel's stream id; meaningful only while hasStream is true.
    Q_PROPERTY(QString streamId READ streamId WRITE setStreamId NOTIFY streamIdChanged)
    Q_PROPERTY(bool hasStream READ hasStream WRITE setHasStream NOTIFY streamIdChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(int count READ count NOTIFY statusChanged)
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
        bool operator==(const Entry &) const = default;
    };
    // What one guide entry shows (pure; the clock is the date helpers' clock).
    [[nodiscard]] static Entry entryFor(const EpgModel &model);
    [[nodiscard]] static Entry entryFor(const GuideProgramme &programme);

    explicit EpgGuideModel(QObject *parent = nullptr);

    [[nodiscard]] GuideBloc *guide() const { return m_guide; }
    void setGuide(GuideBloc *guide);
    [[nodiscard]] QString streamId() const { return m_streamId; }
    void setStreamId(const QString &id);
    [[nodiscard]] bool hasStream() const { return m_hasStream; }
    void setHasStream(bool has);
    [[nodiscard]] Status status() const { return m_status; }
    [[nodiscard]] int count() const { return int(m_entries.size()); }

    // Reads the holder again (it also does so by itself on every change).
    void refresh();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void streamIdChanged();
    void statusChanged();

private:
    void show(Status status, QList<Entry> entries);
    void inputChanged();

    QPointer<GuideBloc> m_guide;
    QMetaObject::Connection m_revision, m_state;
    QString m_streamId;
    bool m_hasStream{false};
    Status m_status{None};
    QList<Entry> m_entries;
    QTimer m_settle;
};

} // namespace orvane
