/*
 * Talks to the provider's player_api.php and builds the addresses the player opens. Requests meet
 * in fetch(), which reads the stored account, writes the query, awaits HttpClient and turns the
 * outcome into an ApiAnswer carrying an arrival number. The list fetches hand that raw answer back
 * for the caller to decode, while the detail calls decode it on a worker thread and the short EPG
 * is decoded where it arrives. The sequence counter is the one piece of shared state and has no
 * lock, so fetch() has to run on the UI thread.
 */
#include "core/api/iptvapi.h"

#include "core/api/httpclient.h"
#include "core/api/localeapi.h"
#include "core/api/urltext.h"
#include "core/util/background.h"
#include "core/util/logging.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QUrl>

#include <QCoro/QCoroFuture>

namespace orvane {

namespace {

// Numbers start at 1, so an ApiAnswer still holding its default 0 sorts before every stamped one.
quint64 nextSequence()
{
    // UI thread only; a plain counter orders arrivals.
    static quint64 sequence = 0;
    return ++sequence;
}

struct Credentials
{
    QString server, user, password;
};

// A missing part becomes an empty string, so the result cannot tell "absent" from "blank". fetch()
// therefore checks serverInfo and userInfo itself first; the address builders accept the empty
// parts.
Credentials credentialsOf(const UserModel &account)
{
    Credentials c;
    if (account.serverInfo)
        c.server = account.serverInfo->serverUrl.value_or(QString());
    if (account.userInfo) {
        c.user = account.userInfo->username.value_or(QString());
        c.password = account.userInfo->password.value_or(QString());
    }
    return c;
}

// Blocking decodes go to a worker thread; the coroutine resumes on the UI
// thread. The futures are made outside the coroutines: GCC 12 mis-compiles
// lambdas with init-captures inside a co_await expression (double free).
template <typename Detail>
QFuture<std::pair<std::optional<Detail>, QString>> decodeDetailAsync(QByteArray body)
{
    return QtConcurrent::run(
        [](QByteArray bytes) {
            // Set before the decode starts, so that a long parse competes less with the UI thread
            // for the processor.
            lowerThisThreadPriority();
            QString error;
            auto detail = Detail::fromJsonBytes(bytes, &error);
            // The text counts only when the first half is empty: the callers look at it in no
            // other case.
            return std::pair{std::move(detail), error};
        },
        std::move(body));
}

} // namespace

// For example {"a b", "c"} followed by {"x", no value} gives "a+b=c&x", while a value that is
// present but empty gives "x=".
QByteArray IpTvApi::encodeQuery(const QList<std::pair<QString, std::optional<QString>>> &params)
{
    QByteArray query;
    for (const auto &[name, value] : params) {
        if (!query.isEmpty())
            query += '&';
        query += encodeQueryValue(name);
        if (value) {
            query += '=';
            query += encodeQueryValue(*value);
        }
    }
    return query;
}

// The parameters are taken by value because the coroutine still uses them after it has suspended,
// when a caller's temporaries would be gone. Each way out stamps the answer, failures included, so
// a holder can also place a failed answer in the order.
QCoro::Task<ApiAnswer> IpTvApi::fetch(QString action,
                                      std::optional<std::pair<QString, std::optional<QString>>> extra,
                                      bool logServer, QByteArray emptyBody, AnswerSize size)
{
    ApiAnswer answer;
    const std::optional<UserModel> account = LocaleApi().getUser();
    // The error stays empty here on purpose: the line is already written, and logFailure() prints
    // nothing for an empty text.
    if (!account) {
        qCDebug(lcApi).noquote() << "User Is Null";
        answer.sequence = nextSequence();
        co_return answer;
    }
    // Both halves are dereferenced further down, so this check has to come first. When both are
    // missing, the server is the one reported.
    if (!account->serverInfo || !account->userInfo) {
        answer.sequence = nextSequence();
        answer.error = !account->serverInfo ? QStringLiteral("the account has no \"server_info\"")
                                            : QStringLiteral("the account has no \"user_info\"");
        co_return answer;
    }
    const Credentials c = credentialsOf(*account);
    if (logServer)
        qCDebug(lcApi).noquote() << "Server: " + redactValues(c.server, {c.user, c.password});

    // The account's own optionals are passed, not the copies in c: a password that is absent then
    // goes out as the bare name "password", where the empty copy would give "password=".
    QList<std::pair<QString, std::optional<QString>>> params{
        {QStringLiteral("password"), account->userInfo->password},
        {QStringLiteral("username"), account->userInfo->username},
        {QStringLiteral("action"), action},
    };
    if (extra)
        params.append(*extra);
    const QByteArray address = c.server.toUtf8() + "/player_api.php?" + encodeQuery(params);
    const QUrl url = QUrl::fromEncoded(address, QUrl::StrictMode);
    // Stops before anything is sent. The error text leaves the address out, since it holds the
    // password.
    if (!isWebAddress(url)) {
        answer.sequence = nextSequence();
        answer.error = QStringLiteral("the server address is not a valid address");
        co_return answer;
    }

    QStringList secrets{c.user, c.password};
    HttpResponse response = co_await HttpClient::instance().get(url, size, std::move(secrets));
    // Stamped after the wait, not before it: if request A is sent before B but answered after it,
    // B gets the lower number. Moving this line above the co_await would order answers by sending
    // time.
    answer.sequence = nextSequence();
    if (!response.error.isEmpty()) {
        answer.error = response.error;
        co_return answer;
    }
    // Stricter than HttpResponse::isSuccess(): a 204 also ends here, as "HTTP status 204".
    if (response.status != 200) {
        answer.error = QStringLiteral("HTTP status %1").arg(response.status);
        co_return answer;
    }
    answer.ok = true;
    answer.body = response.body.isEmpty() ? emptyBody : std::move(response.body);
    co_return answer;
}

// The one operation that asks fetch() to log the server line, so loading single categories does
// not repeat it.
QCoro::Task<ApiAnswer> IpTvApi::fetchCategories(QString action)
{
    return fetch(action, std::nullopt, true, QByteArrayLiteral("[]"), AnswerSize::List);
}

// Without a category the parameter is still sent, as the bare name "category_id".
QCoro::Task<ApiAnswer> IpTvApi::fetchLiveChannels(std::optional<QString> categoryId)
{
    return fetch(QStringLiteral("get_live_streams"), std::pair{QStringLiteral("category_id"), categoryId},
                 false, QByteArrayLiteral("[]"), AnswerSize::List);
}

QCoro::Task<ApiAnswer> IpTvApi::fetchMovieChannels(std::optional<QString> categoryId)
{
    return fetch(QStringLiteral("get_vod_streams"), std::pair{QStringLiteral("category_id"), categoryId},
                 false, QByteArrayLiteral("[]"), AnswerSize::List);
}

QCoro::Task<ApiAnswer> IpTvApi::fetchSeriesChannels(std::optional<QString> categoryId)
{
    return fetch(QStringLiteral("get_series"), std::pair{QStringLiteral("category_id"), categoryId}, false,
                 QByteArrayLiteral("[]"), AnswerSize::List);
}

// Only the error goes through redactForLog(), which reads the stored account again; the label is
// written as given and must hold nothing secret.
void IpTvApi::logFailure(const QString &label, const QString &error)
{
    if (error.isEmpty())
        return;
    // The error texts never hold the request address (HttpClient redacts its own).
    qCDebug(lcApi).noquote() << label + QStringLiteral(": ") + redactForLog(error);
}

// Category 12 gives "Error Channel 12", no category "Error Channel null".
QString IpTvApi::channelLabel(const std::optional<QString> &categoryId)
{
    return QStringLiteral("Error Channel ") + categoryId.value_or(QStringLiteral("null"));
}

QString IpTvApi::seriesLabel(const std::optional<QString> &categoryId)
{
    return QStringLiteral("Error Channel Series ") + categoryId.value_or(QStringLiteral("null"));
}

// Fetches, then decodes on a worker and resumes with the pair it returns. A failed request and an
// unreadable body both end as no value; the log line tells them apart.
QCoro::Task<std::optional<MovieDetail>> IpTvApi::getMovieDetails(std::optional<QString> vodId)
{
    const QString label = QStringLiteral("Error Movie ") + vodId.value_or(QStringLiteral("null"));
    ApiAnswer answer = co_await fetch(QStringLiteral("get_vod_info"), std::pair{QStringLiteral("vod_id"), vodId},
                                      false, QByteArrayLiteral("[]"), AnswerSize::Detail);
    if (!answer.ok) {
        logFailure(label, answer.error);
        co_return std::nullopt;
    }
    auto decoding = decodeDetailAsync<MovieDetail>(std::move(answer.body));
    auto result = co_await decoding;
    if (!result.first)
        logFailure(label, result.second);
    // The explicit move is needed because a member of a local is not moved on return by itself.
    co_return std::move(result.first);
}

// Same course as getMovieDetails(), except that an empty body reaches the decoder as it is instead
// of as "[]".
QCoro::Task<std::optional<SerieDetails>> IpTvApi::getSerieDetails(std::optional<QString> seriesId)
{
    const QString label = QStringLiteral("Error Serie ") + seriesId.value_or(QStringLiteral("null"));
    ApiAnswer answer = co_await fetch(QStringLiteral("get_series_info"),
                                      std::pair{QStringLiteral("series_id"), seriesId}, false, QByteArray(),
                                      AnswerSize::Detail);
    if (!answer.ok) {
        logFailure(label, answer.error);
        co_return std::nullopt;
    }
    auto decoding = decodeDetailAsync<SerieDetails>(std::move(answer.body));
    auto result = co_await decoding;
    if (!result.first)
        logFailure(label, result.second);
    co_return std::move(result.first);
}

// An empty list can mean a failure as well as no programmes; only the log shows which.
QCoro::Task<QList<EpgModel>> IpTvApi::getEPGbyStreamId(std::optional<QString> streamId)
{
    const QString label = QStringLiteral("Error EPG ") + streamId.value_or(QStringLiteral("null"));
    ApiAnswer answer = co_await fetch(QStringLiteral("get_short_epg"),
                                      std::pair{QStringLiteral("stream_id"), streamId}, false, QByteArray(),
                                      AnswerSize::Small);
    if (!answer.ok) {
        logFailure(label, answer.error);
        co_return {};
    }
    QString error;
    // Decoded directly on the calling thread: this answer falls under the Small limit, so no
    // worker is started.
    auto listings = EpgModel::listFromJsonBytes(answer.body, &error);
    if (!listings) {
        logFailure(label, error);
        co_return {};
    }
    qCDebug(lcApi).noquote() << QStringLiteral("EPG Length : %1").arg(listings->size());
    co_return std::move(*listings);
}

QString IpTvApi::liveStreamUrl(const QString &server, const QString &user, const QString &password,
                               const QString &streamId)
{
    return liveStreamAddress(server, user, password, streamId);
}

QString IpTvApi::movieStreamUrl(const QString &server, const QString &user, const QString &password,
                                const QString &streamId, const QString &extension)
{
    return movieStreamAddress(server, user, password, streamId, extension);
}

QString IpTvApi::episodeStreamUrl(const QString &server, const QString &user, const QString &password,
                                  const QString &episodeId, const QString &extension)
{
    return episodeStreamAddress(server, user, password, episodeId, extension);
}

// A missing user name or password leaves its segment empty but keeps the slashes, so the parts
// stay in their places.
QString IpTvApi::liveStreamUrl(const UserModel &account, const QString &streamId)
{
    const Credentials c = credentialsOf(account);
    return liveStreamUrl(c.server, c.user, c.password, streamId);
}

// Stream 5 with extension "mp4" ends in "/5.mp4". Without movieData both parts are empty and the
// address ends in "/.".
QString IpTvApi::movieStreamUrl(const UserModel &account, const MovieDetail &movie)
{
    const Credentials c = credentialsOf(account);
    const QString id = movie.movieData ? movie.movieData->streamId.value_or(QString()) : QString();
    const QString ext = movie.movieData ? movie.movieData->containerExtension.value_or(QString()) : QString();
    return movieStreamUrl(c.server, c.user, c.password, id, ext);
}

// The id and the extension are each optional on their own: id 7 without an extension ends in
// "/7.".
QString IpTvApi::episodeStreamUrl(const UserModel &account, const Episode &episode)
{
    const Credentials c = credentialsOf(account);
    return episodeStreamUrl(c.server, c.user, c.password, episode.id.value_or(QString()),
                            episode.containerExtension.value_or(QString()));
}

} // namespace orvane
