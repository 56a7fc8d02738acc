/*
 * Helpers behind the favourites and catch-up screens: they build a live stream's address for the
 * signed-in user, word the player's title and save where playback stopped. For catch-up, opening
 * logs a movie's stored position, and closed takes the player's result and passes the updated
 * entry to the watching store. The number helpers serve only the log lines.
 */
#include "librarycontrollers.h"

#include "core/api/iptvapi.h"
#include "core/util/logging.h"


namespace orvane {

namespace {
// The text of a number as the diagnostic lines show positions: 754.0.
QString numberText(const QVariant &value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        return value.toString();
    // Whole numbers come out bare, so 754 gets ".0" while 12.5 stays. The letters tested for are
    // those of exponents, "nan" and "inf", which must not get the suffix.
    QString text = QString::number(number, 'g', 15);
    if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(u'n') && !text.contains(u'i'))
        text += QStringLiteral(".0");
    return text;
}

QString resultText(const QVariant &result)
{
    if (!result.isValid() || result.isNull())
        return QStringLiteral("null");
    QStringList parts;
    for (const QVariant &value : result.toList())
        parts.append(numberText(value));
    return u'[' + parts.join(QStringLiteral(", ")) + u']';
}
} // namespace

void FavouriteController::setAuthBloc(AuthBloc *bloc)
{
    if (bloc != m_auth) {
        m_auth = bloc;
        Q_EMIT authBlocChanged();
    }
}

QString FavouriteController::liveAddress(const QVariant &streamId) const
{
    // An address needs a signed-in user; without one, or without a stream id, the result is empty.
    if (!m_auth || m_auth->state() != AuthBloc::AuthSuccess || !m_auth->user())
        return {};
    const QString id = streamId.isValid() && !streamId.isNull() ? streamId.toString() : QString();
    if (id.isEmpty())
        return {};
    return IpTvApi::liveStreamUrl(*m_auth->user(), id);
}

void CatchUpController::setWatching(WatchingCubit *cubit)
{
    if (cubit != m_watching) {
        m_watching = cubit;
        Q_EMIT watchingChanged();
    }
}

QString CatchUpController::playerTitle(bool series, int index, const QVariant &title)
{
    const QString text = title.isValid() && !title.isNull() ? title.toString() : QString();
    if (!series)
        return text;
    // The index counts from 0, so 2 and "Pilot" give "Episode 3: Pilot". The title goes in last,
    // so a "%1" inside it is not taken for a placeholder.
    return QStringLiteral("Episode %1: %2").arg(index + 1).arg(text);
}

void CatchUpController::opening(bool series, const QVariantMap &entry) const
{
    if (!series)
        qCDebug(lcUi).noquote() << "Opening Movie - Current SliderValue: "
                                       + numberText(entry.value(QStringLiteral("sliderValue")));
}

bool CatchUpController::closed(bool series, QVariantMap entry, const QVariant &result)
{
    if (!series)
        qCDebug(lcUi).noquote() << "Movie Closed - Result: " + resultText(result);
    // Only the first element is used, as the position. A null result gives an empty list, so
    // nothing is saved and the stored position stays.
    const QVariantList pair = result.toList();
    if (pair.isEmpty() || !m_watching)
        return false;
    bool ok = false;
    const double position = pair.first().toDouble(&ok);
    if (!ok)
        return false;
    // entry is a copy, so the caller's map keeps its old position. A result of 754 and 3600 stores
    // 754.
    entry.insert(QStringLiteral("sliderValue"), position);
    if (series)
        return m_watching->addSerie(entry);
    qCDebug(lcUi).noquote() << "Saving New SliderValue: " + numberText(position);
    return m_watching->addMovie(entry);
}

} // namespace orvane
