/*
 * Plays an IPTV provider on the local machine: accounts, catalogue, guide, pictures and streams,
 * with faults laid over the answers. A request enters at handle, which logs it, has routeRequest
 * build the normal Reply, looks up a fault by action or path, lets withFault alter the Reply and
 * passes it to the HTTP front end with the fault's delay. The catalogue and the stream store
 * supply the content, while this class checks credentials and shapes the replies. The guide text
 * is built on first use and kept until the catalogue or the guide's plan changes.
 */
#include "providersim.h"

#include "catalogue.h"
#include "guide.h"
#include "httpwire.h"
#include "png.h"
#include "streams.h"

#include <QDateTime>
#include <QFile>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSize>
#include <QTimeZone>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

// Stands outside the namespaces because Q_INIT_RESOURCE declares the resource's init function,
// which would otherwise be looked for inside the surrounding namespace. It has to run before the
// first read of a ":/orvane/" path.
static void initDemoResources()
{
    // The demo catalogue lives in the static library's resources.
    Q_INIT_RESOURCE(providersim);
}

namespace orvane::sim {

Q_LOGGING_CATEGORY(lcSim, "orvane.sim")

namespace {

// The flag is cleared first, so every early return reports failure: a file that does not open,
// text that does not parse, or a top level that is not an object. It is needed because a valid
// "{}" gives the same empty object as an error.
QJsonObject readJsonFile(const QString &path, bool *ok)
{
    QFile f(path);
    *ok = false;
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QJsonParseError error{};
    const auto doc = QJsonDocument::fromJson(f.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return {};
    *ok = true;
    return doc.object();
}

} // namespace

// Splits "/movie/:status=500,delay=200" into the key "/movie/" and a Fault with status 500 and
// delayMs 200. The fault is written only when every part is good, but the key may already be set
// when false is returned, so callers must not use it then.
bool parseFaultOption(const QString &text, QString *key, Fault *fault)
{
    // The key may itself hold ':' only as part of a path, never before "status=" etc., so
    // split at the first ':' followed by a known option name.
    static const QRegularExpression split(u":(?=(status|delay|body|rate|bps)=)"_s);
    const auto m = split.match(text);
    // A match at position 0 means there is no key in front of the colon, as in ":status=500".
    if (!m.hasMatch() || m.capturedStart() == 0)
        return false;
    *key = text.left(m.capturedStart());
    Fault f;
    // Parts may be separated by a comma or a colon, and empty ones are skipped, so
    // "login:status=500:delay=200" reads the same as with a comma. When a name is repeated, the
    // later value stands.
    const QStringList parts = text.mid(m.capturedStart() + 1).split(QRegularExpression(u"[,:]"_s), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        const QString name = part.section(u'=', 0, 0).trimmed();
        const QString value = part.section(u'=', 1).trimmed();
        bool ok = true;
        if (name == u"status") {
            // Text that is no number clears ok, which the range check keeps cleared; the other
            // numeric options work the same way.
            f.status = value.toInt(&ok);
            ok = ok && f.status >= 100 && f.status <= 599;
        } else if (name == u"delay") {
            f.delayMs = value.toInt(&ok);
            ok = ok && f.delayMs >= 0;
        } else if (name == u"rate") {
            f.rateKBps = value.toInt(&ok);
            ok = ok && f.rateKBps > 0;
        } else if (name == u"bps") {
            f.rateBps = value.toInt(&ok);
            ok = ok && f.rateBps > 0;
        } else if (name == u"body") {
            static const QHash<QString, Fault::Body> bodies{
                {u"normal"_s, Fault::Body::Normal},     {u"garbage"_s, Fault::Body::Garbage},
                {u"truncated"_s, Fault::Body::Truncated}, {u"empty"_s, Fault::Body::Empty},
                {u"wrongkind"_s, Fault::Body::WrongKind}, {u"drop"_s, Fault::Body::Drop},
                {u"endless"_s, Fault::Body::Endless},     {u"stall"_s, Fault::Body::Stall},
                {u"absurdlength"_s, Fault::Body::AbsurdLength}, {u"deepnest"_s, Fault::Body::DeepNest},
                {u"longcomment"_s, Fault::Body::LongComment}};
            // Checked apart from the lookup, because value() returns a default body for an unknown
            // word and a typing mistake would pass unnoticed.
            ok = bodies.contains(value);
            f.body = bodies.value(value);
        } else {
            ok = false;
        }
        if (!ok)
            return false;
    }
    *fault = f;
    return true;
}

// The handler captures this, but requests can arrive only once start has made the front end
// listen, when construction is long complete. If the built-in demo does not read, a warning is
// logged and the catalogue is made from an empty object.
ProviderSim::ProviderSim(QObject *parent)
    : QObject(parent)
    , m_http(std::make_unique<HttpFrontend>(
          [this](const QHttpServerRequest &request, QTcpSocket *socket) { handle(request, socket); }))
    , m_streams(std::make_unique<Streams>(defaultMediaDir()))
{
    initDemoResources();
    bool ok = false;
    const QJsonObject demo = readJsonFile(u":/orvane/provider-sim/demo-catalogue.json"_s, &ok);
    if (!ok)
        qCWarning(lcSim) << "the built-in demo catalogue does not read as a JSON object";
    m_catalogue = Catalogue::fromJson(demo);
}

ProviderSim::~ProviderSim() = default;

// Port 0 asks the system for a free port. listen returns the port really opened, or 0 on failure,
// so m_port doubles as the sign that the simulator is running.
bool ProviderSim::start(quint16 port)
{
    m_port = m_http->listen(QHostAddress::LocalHost, port);
    return m_port != 0;
}

quint16 ProviderSim::port() const
{
    return m_port;
}

QUrl ProviderSim::baseUrl() const
{
    // Names a usable address only after a successful start; before that the port in it is 0.
    return QUrl(u"http://127.0.0.1:%1"_s.arg(m_port));
}

void ProviderSim::setCredentials(const QString &user, const QString &password)
{
    m_user = user;
    m_password = password;
}

// The cached guide is dropped because its channel ids may come from the catalogue. If the file
// does not read, the catalogue in use stays.
bool ProviderSim::loadCatalogueFile(const QString &path)
{
    m_guide.clear();
    bool ok = false;
    const QJsonObject fixture = readJsonFile(path, &ok);
    if (ok)
        m_catalogue = Catalogue::fromJson(fixture);
    return ok;
}

void ProviderSim::setCatalogue(const QJsonObject &catalogue)
{
    m_guide.clear();
    m_catalogue = Catalogue::fromJson(catalogue);
}

void ProviderSim::generate(int n)
{
    m_guide.clear();
    m_catalogue = Catalogue::generated(n);
}

// A channel count of 0 or more makes guideBody use generated ids instead of the catalogue's. The
// cached text is dropped, since it was written for the former plan.
void ProviderSim::setGeneratedGuide(int channels, int days)
{
    m_guideChannels = channels;
    m_guideDays = days;
    m_guide.clear();
}

// The cache can stay, as it holds the plain text; guideReply compresses it for each request.
void ProviderSim::setGuideGzip(GuideGzip gzip)
{
    m_guideGzip = gzip;
}

// The first call builds the guide and later ones return the kept text. The start day is fixed at
// that moment, so a simulator left running past midnight goes on serving the same days until a
// setter clears the cache.
QByteArray ProviderSim::guideBody() const
{
    if (m_guide.isEmpty()) {
        GuidePlan plan;
        if (m_guideChannels >= 0) {
            plan.channelIds = generatedGuideChannelIds(m_guideChannels);
        } else {
            plan.channelIds = m_catalogue->guideChannelIds();
            // One id is added to those of the catalogue, so even a catalogue without guide ids
            // yields a guide with a channel in it.
            plan.channelIds.append(u"elsewhere.tv"_s);
        }
        plan.days = m_guideDays;
        plan.startUtc = guideStartUtc();
        m_guide = xmltvGuide(plan);
    }
    return m_guide;
}

Reply ProviderSim::guideReply(const QUrlQuery &query) const
{
    if (!queryCredentialsOk(query))
        return statusReply(401);
    const QByteArray body = guideBody();
    Reply reply{200, "application/xml", body, {}, Reply::Delivery::Whole};
    // A guide that never ends keeps sending the programmes of its first channel.
    const qsizetype first = body.indexOf("  <programme ");
    // The search starts at the first programme, so the two positions enclose one complete element.
    const qsizetype firstEnd = body.indexOf("</programme>\n", first);
    if (first > 0 && firstEnd > first) {
        reply.endlessHead = body.left(first);
        // The 13 is the length of "</programme>" plus its newline. The chunk is that one element
        // 200 times over, so repeating it after endlessHead keeps the XML well formed for as long
        // as it runs. A guide without programmes leaves both fields empty.
        reply.endlessChunk = body.mid(first, firstEnd + 13 - first).repeated(200);
    }
    switch (m_guideGzip) {
    case GuideGzip::None:
        break;
    // The client gets no header that mentions compression and has to recognise gzip from the
    // bytes; in the Encoding case the header announces it and the content type stays XML.
    case GuideGzip::File:
        reply.contentType = "application/octet-stream";
        reply.body = gzipped(body);
        break;
    case GuideGzip::Encoding:
        reply.headers.append(qMakePair(QByteArray("Content-Encoding"), QByteArray("gzip")));
        reply.body = gzipped(body);
        break;
    }
    return reply;
}

void ProviderSim::setMediaDir(const QString &dir)
{
    m_streams->setMediaDir(dir);
}

QString ProviderSim::mediaDir() const
{
    return m_streams->mediaDir();
}

// A fault already set under this key is replaced as a whole, not merged.
void ProviderSim::setFault(const QString &key, const Fault &fault)
{
    m_faults.insert(key, fault);
}

// Affects requests handled from now on; an answer still waiting out its delay already has its
// fault worked in.
void ProviderSim::clearFaults()
{
    m_faults.clear();
}

void ProviderSim::setMovedTo(const QUrl &otherProvider)
{
    m_movedTo = otherProvider;
}

// An unknown name leaves the present zone in place. The zone shapes the login answer and the
// reading of archive start times.
bool ProviderSim::setTimeZone(const QByteArray &ianaId)
{
    const QTimeZone zone(ianaId);
    if (!zone.isValid())
        return false;
    m_zone = zone;
    return true;
}

QStringList ProviderSim::requests() const
{
    return m_requests;
}

void ProviderSim::clearRequests()
{
    m_requests.clear();
}

// Gives the body for an action without checking credentials or applying faults. apiReply uses it
// for the login once the credentials are checked, and --print calls it directly.
QByteArray ProviderSim::answerFor(const QString &action, const QString &extraQuery) const
{
    // Before start there is no port, so a plain address is used rather than one ending in ":0".
    const QByteArray base = (m_port ? baseUrl() : QUrl(u"http://127.0.0.1"_s)).toString().toUtf8();
    if (action.isEmpty() || action == u"login") {
        // The account expires 180 days after the moment of asking, so it never runs out in a demo
        // or test.
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        QJsonObject user{{u"username"_s, m_user},
                         {u"password"_s, m_password},
                         {u"message"_s, u"Welcome to the Orvane demo provider"_s},
                         {u"auth"_s, 1},
                         {u"status"_s, u"Active"_s},
                         {u"exp_date"_s, QString::number(now + 180LL * 24 * 3600)},
                         {u"is_trial"_s, u"0"_s},
                         {u"active_cons"_s, 0},
                         {u"created_at"_s, u"1700000000"_s},
                         {u"max_connections"_s, u"2"_s},
                         {u"allowed_output_formats"_s, QJsonArray{u"m3u8"_s, u"ts"_s}}};
        // timestamp_now is in epoch seconds and independent of the zone, while time_now is the
        // same moment on the provider's clock; a client can compare the two to find the offset.
        QJsonObject server{{u"url"_s, u"127.0.0.1"_s},
                           {u"port"_s, QString::number(m_port)},
                           {u"https_port"_s, u""_s},
                           {u"server_protocol"_s, u"http"_s},
                           {u"rtmp_port"_s, u"0"_s},
                           {u"timezone"_s, QString::fromUtf8(m_zone.id())},
                           {u"timestamp_now"_s, now},
                           {u"time_now"_s, QDateTime::currentDateTime().toTimeZone(m_zone).toString(u"yyyy-MM-dd HH:mm:ss"_s)},
                           {u"process"_s, true}};
        return QJsonDocument(QJsonObject{{u"user_info"_s, user}, {u"server_info"_s, server}})
            .toJson(QJsonDocument::Compact);
    }
    return m_catalogue->answer(action, QUrlQuery(extraQuery), base);
}

// A fault set for the action beats any path prefix. Otherwise only keys that begin with a slash
// are compared with the path, so a name such as "login" cannot match one. With no match the
// default Fault is returned.
Fault ProviderSim::faultFor(const QString &path, const QString &action) const
{
    if (!action.isEmpty() && m_faults.contains(action))
        return m_faults.value(action);
    // The longest matching path prefix wins, so "/movie/" and "/movie/demo/demo/1001" can differ.
    QString best;
    for (auto it = m_faults.cbegin(); it != m_faults.cend(); ++it) {
        if (it.key().startsWith(u'/') && path.startsWith(it.key()) && it.key().size() > best.size())
            best = it.key();
    }
    return best.isEmpty() ? Fault{} : m_faults.value(best);
}

// What a request asks for, and the names its faults go by.
struct ProviderSim::Route
{
    Reply reply;
    QString faultKey;  // the action or pseudo name that faults may name
    QString faultPath; // the path that fault prefixes match
};

// The request is recorded and announced before the answer is worked out, so even one that is then
// dropped or stalled shows in requests(). A slot connected directly to the signal runs before the
// fault lookup and can still change what this request gets.
void ProviderSim::handle(const QHttpServerRequest &request, QTcpSocket *socket)
{
    const QUrl url = request.url();
    const QString rawQuery = url.query(QUrl::FullyEncoded);
    const QString target = rawQuery.isEmpty() ? url.path() : url.path() + u'?' + rawQuery;
    m_requests.append(target);
    Q_EMIT requestReceived(target);

    Route route = routeRequest(request);
    const Fault fault = faultFor(route.faultPath, route.faultKey);
    m_http->respond(request, socket, withFault(std::move(route.reply), fault), fault.delayMs);
}

// The order of the tests matters. Paths under images and hls also have three segments, and must be
// taken before the bare {user}/{pass}/{id} form, which would read their first segment as a user
// name.
ProviderSim::Route ProviderSim::routeRequest(const QHttpServerRequest &request)
{
    const QUrl url = request.url();
    const QString path = url.path();
    const QUrlQuery query(url);
    const QStringList segments = path.split(u'/', Qt::SkipEmptyParts);

    if (path == u"/player_api.php") {
        const QString action = query.queryItemValue(u"action"_s);
        // A call without an action is the login, so a fault set for "login" reaches it.
        return {apiReply(query), action.isEmpty() ? u"login"_s : action, path};
    }
    if (path == u"/quesna/api.php")
        return {directoryReply(query), u"directory"_s, path};
    if (path == u"/xmltv.php")
        return {guideReply(query), u"xmltv"_s, path};
    if (path == u"/get.php")
        return {playlistReply(query), {}, path};
    if (segments.size() == 3 && segments[0] == u"images")
        return {imageReply(segments[1], segments[2]), {}, path};
    if (segments.size() == 3 && segments[0] == u"hls")
        return {m_streams->liveSegment(segments[1], segments[2]), {}, path};
    // The six segments are timeshift, user, password, minutes, start and file name; mid(1) drops
    // the first.
    if (segments.size() == 6 && segments[0] == u"timeshift")
        return {archiveReply(segments.mid(1), request.value("Range")), {}, path};
    if (segments.size() == 4 && (segments[0] == u"movie" || segments[0] == u"series"))
        return {episodeOrMovieReply(segments, request.value("Range")), {}, path};
    // The short form "/demo/demo/5" is given the fault path "/live/demo/demo/5", so one "/live/"
    // fault covers both ways of writing a live address.
    if (segments.size() == 3)
        return {liveReply(segments, request.value("Range")), {}, u"/live/"_s + path.mid(1)};
    if (segments.size() == 4 && segments[0] == u"live")
        return {liveReply(segments.mid(1), request.value("Range")), {}, path};
    // The path goes along even here, so a prefix fault works on addresses the simulator does not
    // know.
    return {statusReply(404), {}, path};
}

bool ProviderSim::credentialsOk(const QString &user, const QString &password) const
{
    return user == m_user && password == m_password;
}

// Decoded in full before comparing, so "a%20b" in the address matches the user "a b".
bool ProviderSim::queryCredentialsOk(const QUrlQuery &query) const
{
    return credentialsOk(query.queryItemValue(u"username"_s, QUrl::FullyDecoded),
                         query.queryItemValue(u"password"_s, QUrl::FullyDecoded));
}

Reply ProviderSim::apiReply(const QUrlQuery &query) const
{
    // Real panels answer 200 with auth 0 and nothing else, for the login and the actions.
    if (!queryCredentialsOk(query))
        return jsonReply(R"({"user_info":{"auth":0}})");
    const QString action = query.queryItemValue(u"action"_s);
    if (action.isEmpty())
        return jsonReply(answerFor(u"login"_s));
    // The catalogue receives only what is left, such as category_id=10, and never the credentials.
    QUrlQuery rest = query;
    rest.removeAllQueryItems(u"username"_s);
    rest.removeAllQueryItems(u"password"_s);
    rest.removeAllQueryItems(u"action"_s);
    return jsonReply(m_catalogue->answer(action, rest, baseUrl().toString().toUtf8()));
}

// Each outcome comes with status 200 and is told apart by the body: "demo" gives an address,
// "demo-nodomain" claims success without one, and any other name is an error. The address is this
// simulator's own unless setMovedTo named a valid one.
Reply ProviderSim::directoryReply(const QUrlQuery &query) const
{
    const QString name = query.queryItemValue(u"name"_s, QUrl::FullyDecoded);
    if (name == u"demo") {
        const QString domain = (m_movedTo.isValid() ? m_movedTo : baseUrl()).toString();
        return jsonReply(QJsonDocument(QJsonObject{{u"status"_s, u"SUCCESS"_s}, {u"domainName"_s, domain}})
                             .toJson(QJsonDocument::Compact));
    }
    if (name == u"demo-nodomain")
        return jsonReply(R"({"status":"SUCCESS"})");
    return jsonReply(R"({"status":"ERROR","message":"Server not found"})");
}

Reply ProviderSim::playlistReply(const QUrlQuery &query) const
{
    if (!queryCredentialsOk(query))
        return statusReply(403);
    // The credentials become part of the stream addresses in the list, so they are
    // percent-encoded: a password "a/b" is written "a%2Fb" and does not split the path.
    return Reply{200, "audio/x-mpegurl",
                 m_catalogue->m3u(baseUrl().toString().toUtf8(), QUrl::toPercentEncoding(m_user),
                                  QUrl::toPercentEncoding(m_password)),
                 {}, Reply::Delivery::Whole};
}

// The picture is drawn on request and any name is accepted. Its seed comes from the name and the
// kind, so the same address gives the same picture while a poster and a logo of one name differ.
// Kinds other than logo and backdrop get the 200 x 300 poster size.
Reply ProviderSim::imageReply(const QString &kind, const QString &fileName)
{
    // /images/{poster|logo|backdrop|cover}/{name}.png
    const QSize size = kind == u"logo" ? QSize(160, 160)
        : kind == u"backdrop"          ? QSize(640, 360)
                                       : QSize(200, 300);
    return Reply{200, "image/png", makePng(size.width(), size.height(), qHash(fileName) ^ qHash(kind)),
                 {{"Cache-Control", "max-age=86400"}}, Reply::Delivery::Whole};
}

Reply ProviderSim::episodeOrMovieReply(const QStringList &segments, const QByteArray &range) const
{
    // /{movie|series}/{user}/{pass}/{id}.{mkv|mp4}
    const bool movie = segments[0] == u"movie";
    const QString id = segments[3].section(u'.', 0, 0);
    // Takes everything after the first dot, so "1001.mkv" passes as "mkv", while "1001.a.mkv"
    // gives "a.mkv" and ends in 404.
    const QString ext = segments[3].section(u'.', 1);
    if (!credentialsOk(segments[1], segments[2]))
        return statusReply(401);
    if (!(movie ? m_catalogue->hasMovie(id) : m_catalogue->hasEpisode(id)) || (ext != u"mkv" && ext != u"mp4"))
        return statusReply(404);
    // The id only decides whether there is an answer; the media file depends on the kind and
    // extension alone, so all movies of one extension share a file.
    return m_streams->file((movie ? u"movie."_s : u"episode."_s) + ext, range);
}

Reply ProviderSim::liveReply(const QStringList &segments, const QByteArray &range) const
{
    // {user}/{pass}/{id}, the id with or without ".ts" / ".m3u8", as panels accept.
    if (!credentialsOk(segments[0], segments[1]))
        return statusReply(403);
    QString folder;
    // The id ends at the first dot, so "5", "5.ts" and "5.m3u8" name the same channel. The lookup
    // also fills in the folder, which the HLS playlist needs.
    switch (m_catalogue->live(segments[2].section(u'.', 0, 0), &folder)) {
    case Catalogue::Live::Missing:
        break;
    case Catalogue::Live::Stall:
        // The status is 200 although no byte of video follows, so the client has to notice the
        // silence by itself.
        return Reply{200, "video/mp2t", {}, {}, Reply::Delivery::Stall};
    case Catalogue::Live::NoPicture:
        return m_streams->file(u"nopicture.mkv"_s, range);
    case Catalogue::Live::Hls:
        return Streams::livePlaylist(baseUrl().toString().toUtf8(), folder);
    }
    return statusReply(404);
}

Reply ProviderSim::archiveReply(const QStringList &segments, const QByteArray &range) const
{
    // {user}/{pass}/{minutes}/{YYYY-MM-DD:HH-MM}/{id}.ts, the start on the provider's clock.
    if (!credentialsOk(segments[0], segments[1]))
        return statusReply(403);
    bool minutesOk = false;
    const int minutes = segments[2].toInt(&minutesOk);
    // Anchored at both ends, so extra text around the start time is refused rather than ignored.
    static const QRegularExpression startForm(u"^(\\d{4})-(\\d{2})-(\\d{2}):(\\d{2})-(\\d{2})$"_s);
    const auto m = startForm.match(segments[3]);
    // The pattern checks only the digits; QDate and QTime refuse values such as month 13 or hour
    // 25, which then lead to the 400 below.
    const QDate day = m.hasMatch() ? QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt())
                                   : QDate();
    const QTime time = m.hasMatch() ? QTime(m.captured(4).toInt(), m.captured(5).toInt()) : QTime();
    const QDateTime start = day.isValid() && time.isValid() ? QDateTime(day, time, m_zone) : QDateTime();
    // The length may be 1 to 10,080 minutes, a week. It is only checked: the stream is chosen by
    // folder and range.
    if (!minutesOk || minutes < 1 || minutes > 7 * 24 * 60 || !start.isValid())
        return statusReply(400, "bad archive request\n");

    // A name without ".ts" gives an empty id, which counts as 0 archive days and so ends in 404.
    const QString id = segments[4].endsWith(u".ts") ? segments[4].chopped(3) : QString();
    const int days = id.isEmpty() ? 0 : m_catalogue->archiveDays(id);
    QString folder;
    // The channel needs both an archive and a working HLS stream, whose folder the archive answer
    // is then made from.
    if (days <= 0 || m_catalogue->live(id, &folder) != Catalogue::Live::Hls)
        return statusReply(404);
    // A client writes the start to the minute: a programme that began in the window's
    // first minute may be asked for from the minute before it.
    const qint64 at = start.toSecsSinceEpoch();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // For a channel with 3 archive days the oldest accepted start is 3 * 86,400 + 60 = 259,260
    // seconds ago. A start equal to the present second is still accepted.
    if (at > now || at < now - qint64(days) * 24 * 3600 - 60)
        return statusReply(404);
    return m_streams->archive(folder, range);
}

namespace {

// Made once each: they are large before compression.
QByteArray hostileGuide(Fault::Body kind)
{
    if (kind == Fault::Body::DeepNest) {
        // 16,777,216 opening tags, about 50 MB of text, none of them closed: a parser that
        // recurses or keeps a stack entry per level is put to the test, while the compressed
        // answer stays small.
        static const QByteArray nest = gzipped("<?xml version=\"1.0\"?>\n<tv>" + QByteArray("<a>").repeated(16 << 20));
        return nest;
    }
    // A well-formed document whose one comment is 67,108,864 bytes long, which shows whether a
    // reader collects a whole token in memory.
    static const QByteArray comment =
        gzipped("<?xml version=\"1.0\"?>\n<tv><!--" + QByteArray(64 << 20, 'x') + "--></tv>\n");
    return comment;
}

} // namespace

// Works on the finished normal answer: first the status, then the pace, then the body or the way
// it is delivered. A default Fault leaves status, body and delivery as they were.
Reply ProviderSim::withFault(Reply reply, const Fault &fault)
{
    if (fault.status != 0)
        reply.status = fault.status;
    // A rate counts 1,000 bytes to the KB, so rate=20 gives 20,000 bytes a second. It wins over
    // bps when both are set; with neither the result is 0, which sends at once.
    reply.bytesPerSecond = fault.rateKBps > 0 ? qint64(fault.rateKBps) * 1000 : qint64(fault.rateBps);
    const auto deliverAs = [&reply](Reply::Delivery delivery) {
        // An answer that never sends its head's promise keeps doing so.
        if (reply.delivery == Reply::Delivery::Whole)
            reply.delivery = delivery;
    };
    bool replacedBody = false;
    switch (fault.body) {
    case Fault::Body::Normal:
        break;
    case Fault::Body::Garbage:
        // Neither JSON nor valid UTF-8, since the bytes 0xff and 0xfe cannot occur in it.
        reply.body = QByteArray("<html><b>502</b> \xff\xfe not json {[", 25);
        reply.contentType = "text/html";
        replacedBody = true;
        break;
    case Fault::Body::Empty:
        reply.body.clear();
        replacedBody = true;
        break;
    case Fault::Body::WrongKind:
        // A list is answered with an object and anything else with an empty list, so the JSON
        // parses but has the wrong shape.
        reply.body = reply.body.startsWith('[') ? QByteArray(R"({"user_info":{"auth":0}})") : QByteArray("[]");
        replacedBody = true;
        break;
    case Fault::Body::Truncated:
        deliverAs(Reply::Delivery::Half);
        break;
    case Fault::Body::Stall:
        // Set directly, not through deliverAs, so it applies whatever the delivery was; Drop does
        // the same.
        reply.delivery = Reply::Delivery::Stall;
        break;
    case Fault::Body::Endless:
        // An endless body has no range to state, so a partial answer is turned back into a plain
        // 200. Status 206 goes with Content-Range and would make no sense without it.
        reply.removeHeader("Content-Range");
        if (reply.status == 206)
            reply.status = 200;
        deliverAs(Reply::Delivery::Endless);
        break;
    case Fault::Body::Drop:
        reply.delivery = Reply::Delivery::Drop;
        break;
    case Fault::Body::AbsurdLength:
        // These two bytes open every gzip member, so a guide that is already compressed is not
        // wrapped a second time.
        if (!reply.body.startsWith("\x1f\x8b"))
            reply.body = gzipped(reply.body);
        reply.contentType = "application/gzip";
        replacedBody = true;
        deliverAs(Reply::Delivery::Overstated);
        break;
    case Fault::Body::DeepNest:
    case Fault::Body::LongComment:
        reply.body = hostileGuide(fault.body);
        reply.contentType = "application/gzip";
        replacedBody = true;
        break;
    }
    if (replacedBody) {
        // A replaced body is a whole answer of its own: a range header left
        // over from the media would promise bytes that never come.
        reply.removeHeader("Content-Range");
        // Runs after the fault's own status was set, so a 500 together with a replaced body stays
        // 500.
        if (reply.status == 206)
            reply.status = 200;
    }
    return reply;
}

// The folder is fixed at build time when the macro is defined. It is only the starting value,
// which setMediaDir, and so --media, replaces.
QString defaultMediaDir()
{
#ifdef ORVANE_SIM_MEDIA_DIR
    return QStringLiteral(ORVANE_SIM_MEDIA_DIR);
#else
    return QString();
#endif
}

} // namespace orvane::sim
