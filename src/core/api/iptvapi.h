#pragma once

#include "core/api/httpclient.h"
#include "core/models/category.h"
#include "core/models/channellive.h"
#include "core/models/channelmovie.h"
#include "core/models/channelserie.h"
#include "core/models/epg.h"
#include "core/models/moviedetail.h"
#include "core/models/seriedetails.h"
#include "core/models/usermodel.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>
#include <utility>

namespace orvane {

// One provider answer as it arrived, before decoding. sequence orders all
// answers by arrival, so holders can publish in that order even when decoding
// (off the UI thread) finishes in another.
struct ApiAnswer
{
    quint64 sequence{0};
    bool ok{false}; // a 200 answer whose body is worth decoding
    QByteArray body;
    // Why the request failed, for the operation's log line; empty for a
    // failure that wrote its own line ("User Is Null").
    QString error;
};

// A decoded list: the records, or the reason the whole list failed.
template <typename T>
struct ApiList
{
    QList<T> records;
    QString error; // empty on success
};

// The provider's catalogue (player_api.php), always with the stored account,
// read anew for every request. Every operation catches its own failures, logs
// one line and returns its neutral value (empty list / nothing). Lives on the
// UI thread; list answers are decoded on a worker thread.
// The provider's catalogue interface for the stored account. An object (not a
// value) so that screens are handed it as they are handed the holders.
class IpTvApi : public QObject
{
    Q_OBJECT
public:
    explicit IpTvApi(QObject *parent = nullptr) : QObject(parent) {}
    ~IpTvApi() override = default;

    static QCoro::Task<std::optional<MovieDetail>> getMovieDetails(std::optional<QString> vodId);
    static QCoro::Task<std::optional<SerieDetails>> getSerieDetails(std::optional<QString> seriesId);
    static QCoro::Task<QList<EpgModel>> getEPGbyStreamId(std::optional<QString> streamId);

    // The list operations in two halves, for the holders, which publish in
    // order of arrival: the answer (read off the UI thread), then the records
    // decoded on a worker; the holder logs a failure under the operation's label.
    // "get_live_categories", "get_vod_categories" or "get_series_categories".
    QCoro::Task<ApiAnswer> fetchCategories(QString action);
    QCoro::Task<ApiAnswer> fetchLiveChannels(std::optional<QString> categoryId);
    QCoro::Task<ApiAnswer> fetchMovieChannels(std::optional<QString> categoryId);
    QCoro::Task<ApiAnswer> fetchSeriesChannels(std::optional<QString> categoryId);
    template <typename T>
    static ApiList<T> decodeList(ApiAnswer answer);
    // Writes the operation's failure line ("Error Channel 12: …"); nothing
    // without an error.
    static void logFailure(const QString &label, const QString &error);
    static QString channelLabel(const std::optional<QString> &categoryId);
    static QString seriesLabel(const std::optional<QString> &categoryId);

    // Query text in the provider's order with each name and value encoded as a
    // query component (blank as "+"); a parameter without value is its bare name.
    static QByteArray encodeQuery(const QList<std::pair<QString, std::optional<QString>>> &params);

    // Stream addresses, from the signed-in account (see liveStreamAddress and
    // its siblings): every part after the server is one encoded path segment;
    // a missing part is left empty (the player then fails to open the address).
    [[nodiscard]] static QString liveStreamUrl(const UserModel &user, const QString &streamId);
    [[nodiscard]] static QString movieStreamUrl(const UserModel &user, const MovieDetail &movie);
    [[nodiscard]] static QString episodeStreamUrl(const UserModel &user, const Episode &episode);
    [[nodiscard]] static QString liveStreamUrl(const QString &server, const QString &user,
                                               const QString &password, const QString &streamId);
    [[nodiscard]] static QString movieStreamUrl(const QString &server, const QString &user,
                                                const QString &password, const QString &streamId,
                                                const QString &extension);
    [[nodiscard]] static QString episodeStreamUrl(const QString &server, const QString &user,
                                                  const QString &password, const QString &episodeId,
                                                  const QString &extension);

private:
    static QCoro::Task<ApiAnswer> fetch(QString action, std::optional<std::pair<QString, std::optional<QString>>> extra,
                                        bool logServer, QByteArray emptyBody, AnswerSize size);
};

template <typename T>
ApiList<T> IpTvApi::decodeList(ApiAnswer answer)
{
    ApiList<T> out;
    if (!answer.ok) {
        out.error = answer.error;
        return out;
    }
    if (!T::readList(answer.body, out.records, &out.error) && out.error.isEmpty())
        out.error = QStringLiteral("unreadable answer");
    return out;
}

} // namespace orvane
