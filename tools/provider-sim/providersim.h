#pragma once

// A local provider that answers like a real player_api.php service: the login and
// catalogue actions, the server-name directory, live (HLS), movie and episode streams,
// posters and logos. Faults can be switched on per action or path so clients can be
// tested against the ways real providers misbehave. Listens on 127.0.0.1 only.

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <QTimeZone>
#include <QUrl>

#include <memory>

class QTcpSocket;
class QHttpServerRequest;
class QUrlQuery;

namespace orvane::sim {

struct Fault {
    int delayMs{0};            // answer after this delay
    int status{0};             // 0 = normal status, else send this HTTP status
    // Garbage: bytes that are not JSON; Truncated: the full length announced, half the body
    // sent, then the connection closed;
    // Empty: no body; WrongKind: an object where a list belongs and the reverse;
    // Drop: the connection is closed without an answer;
    // Endless: the head, then a body that never ends (64 KB every 10 ms, no length);
    // Stall: the head, then silence with the connection left open.
    // Hostile guides, each gzip-compressed as providers serve xmltv.php files:
    // AbsurdLength: the answer's own body under a Content-Length of 2^60, then the
    // connection closed; DeepNest: 16 million nested elements (about 47 KB sent);
    // LongComment: one 64 MB comment inside the guide (about 65 KB sent).
    enum class Body {
        Normal, Garbage, Truncated, Empty, WrongKind, Drop, Endless, Stall, AbsurdLength, DeepNest, LongComment
    } body{Body::Normal};
    int rateKBps{0};           // 0 = at once, else the body at this many kilobytes a second
    int rateBps{0};            // the same in bytes a second, for a trickle (rateKBps wins)
};

// Parses the executable's fault option value "KEY:status=500,delay=200,body=garbage"
// (the parts after the key may also be separated by ':'). False on a malformed text.
bool parseFaultOption(const QString &text, QString *key, Fault *fault);

class HttpFrontend;
class Catalogue;
class Streams;
struct Reply;

class ProviderSim : public QObject
{
    Q_OBJECT
public:
    explicit ProviderSim(QObject *parent = nullptr);   // built-in demo catalogue, user "demo", password "demo"
    ~ProviderSim() override;

    bool start(quint16 port = 0);                       // listens on 127.0.0.1 only
    [[nodiscard]] quint16 port() const;
    [[nodiscard]] QUrl baseUrl() const;                 // http://127.0.0.1:PORT
    void setCredentials(const QString &user, const QString &password);
    bool loadCatalogueFile(const QString &path);        // JSON fixture
    void setCatalogue(const QJsonObject &catalogue);
    void generate(int n);                               // n movies, n series, n live channels over categories
    // The guide xmltv.php serves. By default: the catalogue's guide ids plus one id no
    // catalogue knows, three days from yesterday. setGeneratedGuide(CHANNELS, DAYS) serves
    // generatedGuideChannelIds(CHANNELS) instead (CHANNELS < 0: back to the default).
    void setGeneratedGuide(int channels, int days);
    // File: the body is a gzip file (as providers serve "xmltv.php" saved as .gz, no
    // Content-Encoding); Encoding: gzip sent with "Content-Encoding: gzip".
    enum class GuideGzip { None, File, Encoding };
    void setGuideGzip(GuideGzip gzip);
    // The guide as served, without compression (made once per setting).
    [[nodiscard]] QByteArray guideBody() const;
    void setMediaDir(const QString &dir);
    [[nodiscard]] QString mediaDir() const;
    // key: an action name ("get_vod_streams", "login" for the bare login request,
    // "directory") or a path prefix ("/movie/", "/series/", "/live/", "/hls/", "/images/",
    // "/timeshift/"),
    // applied to matching requests. "/live/" stands for the live stream addresses
    // /{user}/{pass}/{id}, which have no prefix of their own.
    void setFault(const QString &key, const Fault &fault);
    void clearFaults();
    void setMovedTo(const QUrl &otherProvider);         // the directory answers this address instead of our own
    // The provider's zone: its login answer names it (server_info.timezone) and archive
    // addresses give their start in it. Default: the system's zone. False for a zone this
    // system does not know (the zone is then unchanged).
    bool setTimeZone(const QByteArray &ianaId);
    [[nodiscard]] QTimeZone timeZone() const { return m_zone; }
    // Every request's path + query, in arrival order, as received (query order and
    // encoding kept; only percent-encoded unreserved characters such as %41 read decoded).
    [[nodiscard]] QStringList requests() const;
    void clearRequests();
    // What --print writes: the answer to player_api.php?action=ACTION&EXTRA for the current
    // catalogue ("login" or an empty action gives the login answer).
    [[nodiscard]] QByteArray answerFor(const QString &action, const QString &extraQuery = {}) const;

    // The demo catalogue's well-known ids, for tests and the demo.
    static constexpr int kMovieId = 1001;          // two audio tracks (eng, fra), one subtitle, mkv
    static constexpr int kMovieMp4Id = 1002;       // the same movie as MP4 (mov_text subtitle)
    static constexpr int kSeriesId = 2001;
    static constexpr int kEpisodeId = 30011;       // season "1", episode 1, mkv
    static constexpr int kLiveId = 101;            // live HLS, picture within a second
    static constexpr int kLiveId2 = 102;           // second live HLS channel
    static constexpr int kLiveStallId = 199;       // answers 200 and never delivers a byte
    static constexpr int kLiveMissingId = 198;     // answers 404
    static constexpr int kLiveNoPictureId = 197;   // a declared 320x180 video track that never decodes
    static constexpr int kLiveNamelessId = 196;    // no name, no logo; plays; its guide answer is no list
    static constexpr int kArchiveId = 104;         // live with a 3-day archive ("tv_archive" as numbers)
    static constexpr int kArchiveTextId = 102;     // live with a 7-day archive ("tv_archive" as texts)

Q_SIGNALS:
    void requestReceived(const QString &pathAndQuery);

private:
    struct Route;
    void handle(const QHttpServerRequest &request, QTcpSocket *socket);
    [[nodiscard]] Route routeRequest(const QHttpServerRequest &request);
    [[nodiscard]] bool credentialsOk(const QString &user, const QString &password) const;
    [[nodiscard]] bool queryCredentialsOk(const QUrlQuery &query) const;
    [[nodiscard]] Reply apiReply(const QUrlQuery &query) const;
    [[nodiscard]] Reply directoryReply(const QUrlQuery &query) const;
    [[nodiscard]] Reply playlistReply(const QUrlQuery &query) const;
    [[nodiscard]] Reply guideReply(const QUrlQuery &query) const;
    [[nodiscard]] static Reply imageReply(const QString &kind, const QString &fileName);
    [[nodiscard]] Reply episodeOrMovieReply(const QStringList &segments, const QByteArray &range) const;
    [[nodiscard]] Reply liveReply(const QStringList &segments, const QByteArray &range) const;
    [[nodiscard]] Reply archiveReply(const QStringList &segments, const QByteArray &range) const;
    [[nodiscard]] static Reply withFault(Reply reply, const Fault &fault);
    [[nodiscard]] Fault faultFor(const QString &path, const QString &action) const;

    std::unique_ptr<HttpFrontend> m_http;
    std::unique_ptr<Streams> m_streams;
    std::unique_ptr<Catalogue> m_catalogue;
    QString m_user{QStringLiteral("demo")};
    QString m_password{QStringLiteral("demo")};
    QUrl m_movedTo;
    QTimeZone m_zone{QTimeZone::systemTimeZone()};
    int m_guideChannels{-1};
    int m_guideDays{3};
    GuideGzip m_guideGzip{GuideGzip::None};
    mutable QByteArray m_guide; // made on first request
    QHash<QString, Fault> m_faults;
    QStringList m_requests;
    quint16 m_port{0};
};

QString defaultMediaDir();   // where the build puts generated media (compile definition from CMake)

} // namespace orvane::sim
