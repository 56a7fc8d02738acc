#pragma once

#include "core/guide/guidebloc.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace orvane {

// What one channel's row shows of the guide, read from the guide holder by
// its one rule and given as properties that change when the guide, the
// channel's short guide or the minute does: the list's now and next lines
// and a grid row's programmes read it instead of calling functions with
// arguments that exist only to be evaluated again.
//
// A row that has shown the same channel for a moment (settleMs) tells the
// holder it has settled, and the holder decides whether to fetch its short
// guide: scrolling or paging past channels asks for none of them.
class GuideChannelRow : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(orvane::GuideBloc *guide READ guide WRITE setGuide NOTIFY inputChanged)
    Q_PROPERTY(QString streamId READ streamId WRITE setStreamId NOTIFY inputChanged)
    // The grid's window; without one, programmes stays empty.
    Q_PROPERTY(QDateTime from READ from WRITE setFrom NOTIFY inputChanged)
    Q_PROPERTY(QDateTime to READ to WRITE setTo NOTIFY inputChanged)
    Q_PROPERTY(orvane::GuideNowNext nowNext READ nowNext NOTIFY changed)
    // How far the programme on now has gone, 0 to 1 (read again each minute).
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    // The programmes overlapping the window, as GuideProgramme values.
    Q_PROPERTY(QVariantList programmes READ programmes NOTIFY changed)
public:
    static constexpr int kSettleMs = 250;

    explicit GuideChannelRow(QObject *parent = nullptr);

    [[nodiscard]] GuideBloc *guide() const { return m_guide; }
    void setGuide(GuideBloc *guide);
    [[nodiscard]] QString streamId() const { return m_streamId; }
    void setStreamId(const QString &id);
    [[nodiscard]] QDateTime from() const { return m_from; }
    void setFrom(const QDateTime &from);
    [[nodiscard]] QDateTime to() const { return m_to; }
    void setTo(const QDateTime &to);

    [[nodiscard]] GuideNowNext nowNext() const { return m_nowNext; }
    [[nodiscard]] double progress() const { return m_progress; }
    [[nodiscard]] QVariantList programmes() const { return m_programmes; }

Q_SIGNALS:
    void inputChanged();
    void changed();

private:
    void read();

    QPointer<GuideBloc> m_guide;
    QString m_streamId;
    QDateTime m_from, m_to;
    GuideNowNext m_nowNext;
    double m_progress{0};
    QVariantList m_programmes;
    QTimer m_settle;
    QMetaObject::Connection m_revision;
};

} // namespace orvane
