#include "librarycontrollers.h"

#include "core/api/iptvapi.h"
#include "core/api/urltext.h"
#include "core/util/logging.h"

#include <QJsonObject>
#include <QUrl>

#include <algorithm>
#include <tuple>

namespace orvane {

namespace {
// The text of a number as the diagnostic lines show positions: 754.0.
QString numberText(const QVariant &value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        return value.toString();
    QString text = QString::number(number, 'g', 15);
    if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(u'n') && !text.contains(u'i'))
        text += QStringLiteral(".0");
    return text;
}

int g_defaultUndoWindowMs = CatchUpController::kUndoWindowMs;

// Scheme, host and port of an address, the port filled in from the scheme.
std::optional<std::tuple<QString, QString, int>> originOf(const QString &address)
{
    const QUrl url(address);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    const int defaultPort = scheme == u"https" ? 443 : (scheme == u"http" ? 80 : -1);
    return std::tuple{scheme, url.host().toLower(), url.port(defaultPort)};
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
    if (!m_auth || m_auth->state() != AuthBloc::AuthSuccess || !m_auth->user())
        return {};
    const QString id = streamId.isValid() && !streamId.isNull() ? streamId.toString() : QString();
    if (id.isEmpty())
        return {};
    return IpTvApi::liveStreamUrl(*m_auth->user(), id);
}

CatchUpController::CatchUpController(QObject *parent)
    : QObject(parent)
    , m_undoWindowMs(g_defaultUndoWindowMs)
{
    m_undoTimer.setSingleShot(true);
    connect(&m_undoTimer, &QTimer::timeout, this, &CatchUpController::endUndoOffer);
}

CatchUpController::~CatchUpController()
{
    // Leaving the screen ends the offer; the holder need not keep the old
    // lists for an undo nobody can ask for any more.
    disconnect(m_undoConnection);
    if (m_undoOffered && m_watching)
        m_watching->forgetClear();
}

void CatchUpController::setWatching(WatchingCubit *cubit)
{
    if (cubit == m_watching)
        return;
    endUndoOffer();
    disconnect(m_undoConnection);
    m_watching = cubit;
    // Any other change of the lists (a load, a replay stored) ends the
    // offer: the old lists would overwrite it.
    if (cubit)
        m_undoConnection = connect(cubit, &WatchingCubit::canUndoClearChanged, this, [this] {
            if (m_watching && !m_watching->canUndoClear())
                endUndoOffer();
        });
    Q_EMIT watchingChanged();
}

void CatchUpController::setAuthBloc(AuthBloc *bloc)
{
    if (bloc != m_auth) {
        m_auth = bloc;
        Q_EMIT authBlocChanged();
    }
}

void CatchUpController::setUndoWindowMs(int ms)
{
    ms = std::max(1, ms);
    if (ms == m_undoWindowMs)
        return;
    m_undoWindowMs = ms;
    Q_EMIT undoWindowMsChanged();
}

void CatchUpController::setDefaultUndoWindowMs(int ms)
{
    g_defaultUndoWindowMs = std::max(1, ms);
}

void CatchUpController::clearHistory()
{
    if (!m_watching)
        return;
    m_watching->clearData();
    if (!m_watching->canUndoClear())
        return;
    // A second press restarts the window; the lists it brings back stay
    // those of the first.
    m_undoTimer.start(m_undoWindowMs);
    if (!m_undoOffered) {
        m_undoOffered = true;
        Q_EMIT undoOfferedChanged();
    }
}

bool CatchUpController::undoClear()
{
    if (!m_undoOffered || !m_watching)
        return false;
    const bool undone = m_watching->undoClear();
    endUndoOffer();
    return undone;
}

void CatchUpController::endUndoOffer()
{
    m_undoTimer.stop();
    if (!m_undoOffered)
        return;
    m_undoOffered = false;
    if (m_watching)
        m_watching->forgetClear();
    Q_EMIT undoOfferedChanged();
}

QString CatchUpController::playAddress(bool series, const QVariantMap &entry) const
{
    const QString stored = entry.value(QStringLiteral("stream")).toString();
    if (!m_auth || m_auth->state() != AuthBloc::AuthSuccess || !m_auth->user())
        return stored;
    return addressFor(*m_auth->user(), series, stored, entry.value(QStringLiteral("streamId")).toString());
}

QString CatchUpController::addressFor(const UserModel &account, bool series, const QString &stored,
                                      const QString &streamId)
{
    const QString server = account.serverInfo ? account.serverInfo->serverUrl.value_or(QString()) : QString();
    const auto current = originOf(server);
    const auto then = originOf(stored);
    if (!current || !then || *current == *then)
        return stored;
    // The stored form is SERVER/KIND/USER/PASSWORD/ID.EXTENSION, every part
    // after the server one encoded segment; the server may have a path of
    // its own, so the parts are counted from the end.
    const QStringList parts = stored.split(u'/');
    if (parts.size() < 7 || parts.at(parts.size() - 4) != QLatin1String(series ? "series" : "movie"))
        return stored;
    const QString last = parts.last();
    // The id is the entry's own; an extension may hold a dot, an id too.
    const QString encodedId = encodePathSegment(streamId);
    const qsizetype dot = last.startsWith(encodedId + u'.') ? encodedId.size() : last.lastIndexOf(u'.');
    if (dot < 0)
        return stored;
    const QString id = QUrl::fromPercentEncoding(last.left(dot).toUtf8());
    const QString extension = QUrl::fromPercentEncoding(last.mid(dot + 1).toUtf8());
    const QString user = account.userInfo ? account.userInfo->username.value_or(QString()) : QString();
    const QString password = account.userInfo ? account.userInfo->password.value_or(QString()) : QString();
    qCDebug(lcUi).noquote() << "Replay Follows The Account's Current Server";
    return series ? IpTvApi::episodeStreamUrl(server, user, password, id, extension)
                  : IpTvApi::movieStreamUrl(server, user, password, id, extension);
}

QString CatchUpController::playerTitle(bool series, int index, const QVariant &title)
{
    const QString text = title.isValid() && !title.isNull() ? title.toString() : QString();
    if (!series)
        return text;
    return QStringLiteral("Episode %1: %2").arg(index + 1).arg(text);
}

PlaybackRequest CatchUpController::playbackRequest(bool series, int index, const QVariantMap &entry) const
{
    if (!series)
        qCDebug(lcUi).noquote() << "Opening Movie - Current SliderValue: "
                                       + numberText(entry.value(QStringLiteral("sliderValue")));
    // The row read back as the entry it shows, by the entry's own rules.
    QString error;
    std::optional<WatchingModel> stored = WatchingModel::fromJson(QJsonObject::fromVariantMap(entry), &error);
    const QString address = playAddress(series, entry);
    const QString title = playerTitle(series, index, entry.value(QStringLiteral("title")));
    if (!stored) {
        qCDebug(lcState).noquote() << QString::fromLatin1(series ? "addSerie" : "addMovie") + QStringLiteral(" ignored: ") + error;
        bool ok = false;
        const double from = entry.value(QStringLiteral("sliderValue")).toDouble(&ok);
        PlaybackRequest plain = PlaybackRequest::media(address, title, ok ? from : 0);
        return plain;
    }
    return PlaybackRequest::catchUp(series, address, title, *stored);
}

} // namespace orvane
