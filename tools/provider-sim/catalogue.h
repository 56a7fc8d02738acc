#pragma once

// The content the simulator serves: either a JSON fixture (the built-in demo catalogue or
// a test's own) or a generated catalogue of any size, whose answers are written as text
// directly so that hundreds of thousands of entries take well under a second.

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUrlQuery>

#include <memory>

namespace orvane::sim {

class Catalogue
{
public:
    virtual ~Catalogue() = default;

    static std::unique_ptr<Catalogue> fromJson(const QJsonObject &fixture);
    static std::unique_ptr<Catalogue> generated(int n);

    // The body of player_api.php for ACTION (one of the nine catalogue actions) with the
    // request's other parameters; "{base}" in texts becomes BASE. An unknown action gives
    // "[]", as real providers do.
    [[nodiscard]] virtual QByteArray answer(const QString &action, const QUrlQuery &query,
                                            const QByteArray &base) const = 0;

    enum class Live { Missing, Hls, Stall, NoPicture };
    // What the live address of stream ID plays; FOLDER receives the media/live/ sub-folder.
    [[nodiscard]] virtual Live live(const QString &id, QString *folder) const = 0;
    // Days of archive of live stream ID ("tv_archive" set and "tv_archive_duration"); 0: none.
    [[nodiscard]] virtual int archiveDays(const QString &id) const = 0;
    [[nodiscard]] virtual bool hasMovie(const QString &id) const = 0;
    [[nodiscard]] virtual bool hasEpisode(const QString &id) const = 0;

    // The live channels' guide ids ("epg_channel_id") as the catalogue gives them, in
    // order, each once; channels without one are left out.
    [[nodiscard]] virtual QStringList guideChannelIds() const = 0;

    // An M3U (m3u_plus) playlist of every live channel and movie, with stream addresses.
    [[nodiscard]] virtual QByteArray m3u(const QByteArray &base, const QByteArray &user,
                                         const QByteArray &password) const = 0;
};

// Short-guide entries around the present moment for one live stream: five programmes,
// one on air now; titles and descriptions Base64 (some with accented letters), one title
// in plain text that is not Base64.
QByteArray shortEpgAnswer(const QString &streamId, const QString &channelId, int limit);

} // namespace orvane::sim
