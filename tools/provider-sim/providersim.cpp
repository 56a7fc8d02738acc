#include "providersim.h"

#include "catalogue.h"
#include "png.h"

#include <QAbstractHttpServer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLoggingCategory>
#include <QPointer>
#include <QRegularExpression>
#include <QSize>
#include <QTcpSocket>
#include <QTimeZone>
#include <QTimer>
#include <QUrlQuery>

#include <optional>

using namespace Qt::StringLiterals;

static void initDemoResources()
{
    // The demo catalogue lives in the static library's resources.
    Q_INIT_RESOURCE(providersim);
}

namespace orvane::sim {

Q_LOGGING_CATEGORY(lcSim, "orvane.sim")

namespace {

// Length of the sliding live playlist and of the pre-generated segment loop.
constexpr int kWindowSegments = 4;
constexpr int kLoopSegments = 8; // 8 s: a whole number of 1024-sample audio frames at 48 kHz

struct Reply
{
    int status{200};
    QByteArray contentType{"application/json"};
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    bool stall{false}; // send the head and then nothing, keeping the connection open
};

Reply json(QByteArray body)
{
    return Reply{200, "application/json", std::move(body), {}, false};
}

Reply status(int code, QByteArray text = {})
{
    return Reply{code, "text/plain", std::move(text), {}, false};
}

QByteArray mediaType(const QString &ext)
{
    if (ext == u"mp4")
        return "video/mp4";
    if (ext == u"ts")
        return "video/mp2t";
    return "video/x-matroska";
}

// A byte range of the file answering RANGE ("bytes=a-b", "bytes=a-", "bytes=-n").
Reply fileReply(const QString &path, const QByteArray &contentType, const QByteArray &range)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return status(404, "media not generated: run the media script\n");
    const qint64 size = file.size();
    Reply r{200, contentType, {}, {{"Accept-Ranges", "bytes"}}, false};
    if (range.isEmpty()) {
        r.body = file.readAll();
        return r;
    }
    static const QRegularExpression re(u"^\\s*bytes\\s*=\\s*(\\d*)\\s*-\\s*(\\d*)\\s*$"_s);
    const auto m = re.match(QString::fromLatin1(range));
    qint64 first = -1;
    qint64 last = size - 1;
    if (m.hasMatch() && !(m.capturedView(1).isEmpty() && m.capturedView(2).isEmpty())) {
        if (m.capturedView(1).isEmpty()) { // suffix: the last N bytes
            first = std::max<qint64>(0, size - m.capturedView(2).toLongLong());
        } else {
            first = m.capturedView(1).toLongLong();
            if (!m.capturedView(2).isEmpty())
                last = std::min(last, m.capturedView(2).toLongLong());
        }
    }
    if (first < 0 || first >= size || last < first) {
        Reply bad = status(416);
        bad.headers = {{"Content-Range", "bytes */" + QByteArray::number(size)}};
        return bad;
    }
    file.seek(first);
    r.status = 206;
    r.body = file.read(last - first + 1);
    r.headers.append({"Content-Range", "bytes " + QByteArray::number(first) + '-' + QByteArray::number(last)
                                           + '/' + QByteArray::number(size)});
    return r;
}

// Payload-carrying packets per PID in TS data: how far each continuity counter advances.
QHash<int, int> countPackets(const QByteArray &ts)
{
    QHash<int, int> counts;
    const auto *data = reinterpret_cast<const uchar *>(ts.constData());
    for (qsizetype at = 0; at + 188 <= ts.size(); at += 188) {
        const uchar *pkt = data + at;
        if (pkt[0] == 0x47 && (pkt[3] & 0x10))
            ++counts[((pkt[1] & 0x1F) << 8) | pkt[2]];
    }
    return counts;
}

// Moves every PTS, DTS and PCR of an MPEG-TS segment forward by OFFSET (90 kHz ticks) and
// each PID's continuity counter by CC_SHIFT, so a loop of pre-generated segments plays as
// one stream whose clock never jumps back and whose packets never look lost.
void shiftSegment(QByteArray &ts, qint64 offset, const QHash<int, int> &ccShift)
{
    constexpr quint64 wrap = quint64(1) << 33;
    const quint64 shift = quint64(offset) % wrap;
    const auto shiftPts = [&](uchar *p) {
        quint64 v = (quint64((p[0] >> 1) & 7) << 30) | (quint64(p[1]) << 22) | (quint64(p[2] >> 1) << 15)
            | (quint64(p[3]) << 7) | quint64(p[4] >> 1);
        v = (v + shift) % wrap;
        p[0] = uchar((p[0] & 0xF0) | ((v >> 29) & 0x0E) | 1);
        p[1] = uchar(v >> 22);
        p[2] = uchar(((v >> 14) & 0xFE) | 1);
        p[3] = uchar(v >> 7);
        p[4] = uchar(((v << 1) & 0xFE) | 1);
    };
    auto *data = reinterpret_cast<uchar *>(ts.data());
    for (qsizetype at = 0; at + 188 <= ts.size(); at += 188) {
        uchar *pkt = data + at;
        if (pkt[0] != 0x47)
            continue;
        const int pid = ((pkt[1] & 0x1F) << 8) | pkt[2];
        if (pkt[3] & 0x10)
            pkt[3] = uchar((pkt[3] & 0xF0) | ((pkt[3] + ccShift.value(pid)) & 0x0F));
        const bool unitStart = pkt[1] & 0x40;
        const int control = (pkt[3] >> 4) & 3;
        int payload = 4;
        if (control & 2) { // adaptation field
            const int length = pkt[4];
            if (length > 0 && (pkt[5] & 0x10) && length >= 7) { // PCR
                uchar *p = pkt + 6;
                quint64 base = (quint64(p[0]) << 25) | (quint64(p[1]) << 17) | (quint64(p[2]) << 9)
                    | (quint64(p[3]) << 1) | quint64(p[4] >> 7);
                base = (base + shift) % wrap;
                p[0] = uchar(base >> 25);
                p[1] = uchar(base >> 17);
                p[2] = uchar(base >> 9);
                p[3] = uchar(base >> 1);
                p[4] = uchar(((base & 1) << 7) | (p[4] & 0x7F));
            }
            payload = 5 + length;
        }
        if (!(control & 1) || !unitStart || payload + 14 > 188)
            continue;
        uchar *pes = pkt + payload;
        if (pes[0] != 0 || pes[1] != 0 || pes[2] != 1 || pes[3] < 0xC0 || pes[3] > 0xEF)
            continue;
        const int flags = pes[7] >> 6;
        if (flags & 2)
            shiftPts(pes + 9);
        if (flags == 3 && payload + 19 <= 188)
            shiftPts(pes + 14);
    }
}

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

// The HTTP side: Qt HttpServer parses requests and keeps connections; every request goes
// to ProviderSim::handle, which answers through a responder (immediately or later).
class HttpFrontend final : public QAbstractHttpServer
{
public:
    explicit HttpFrontend(ProviderSim *sim)
        : m_sim(sim)
    {
    }
    using QAbstractHttpServer::makeResponder;

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        m_sim->handle(request, socket);
        return true;
    }
    void missingHandler(const QHttpServerRequest &, QTcpSocket *) override {}

private:
    ProviderSim *m_sim;
};

bool parseFaultOption(const QString &text, QString *key, Fault *fault)
{
    // The key may itself hold ':' only as part of a path, never before "status=" etc., so
    // split at the first ':' followed by a known option name.
    static const QRegularExpression split(u":(?=(status|delay|body)=)"_s);
    const auto m = split.match(text);
    if (!m.hasMatch() || m.capturedStart() == 0)
        return false;
    *key = text.left(m.capturedStart());
    Fault f;
    const QStringList parts = text.mid(m.capturedStart() + 1).split(QRegularExpression(u"[,:]"_s), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        const QString name = part.section(u'=', 0, 0).trimmed();
        const QString value = part.section(u'=', 1).trimmed();
        bool ok = true;
        if (name == u"status") {
            f.status = value.toInt(&ok);
            ok = ok && f.status >= 100 && f.status <= 599;
        } else if (name == u"delay") {
            f.delayMs = value.toInt(&ok);
            ok = ok && f.delayMs >= 0;
        } else if (name == u"body") {
            static const QHash<QString, Fault::Body> bodies{
                {u"normal"_s, Fault::Body::Normal},     {u"garbage"_s, Fault::Body::Garbage},
                {u"truncated"_s, Fault::Body::Truncated}, {u"empty"_s, Fault::Body::Empty},
                {u"wrongkind"_s, Fault::Body::WrongKind}, {u"drop"_s, Fault::Body::Drop},
                {u"endless"_s, Fault::Body::Endless},     {u"stall"_s, Fault::Body::Stall}};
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

ProviderSim::ProviderSim(QObject *parent)
    : QObject(parent)
    , m_http(std::make_unique<HttpFrontend>(this))
    , m_mediaDir(defaultMediaDir())
{
    initDemoResources();
    bool ok = false;
    const QJsonObject demo = readJsonFile(u":/orvane/provider-sim/demo-catalogue.json"_s, &ok);
    if (!ok)
        qCWarning(lcSim) << "the built-in demo catalogue does not read as a JSON object";
    m_catalogue = Catalogue::fromJson(demo);
}

ProviderSim::~ProviderSim() = default;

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
    return QUrl(u"http://127.0.0.1:%1"_s.arg(m_port));
}

void ProviderSim::setCredentials(const QString &user, const QString &password)
{
    m_user = user;
    m_password = password;
}

bool ProviderSim::loadCatalogueFile(const QString &path)
{
    bool ok = false;
    const QJsonObject fixture = readJsonFile(path, &ok);
    if (ok)
        m_catalogue = Catalogue::fromJson(fixture);
    return ok;
}

void ProviderSim::setCatalogue(const QJsonObject &catalogue)
{
    m_catalogue = Catalogue::fromJson(catalogue);
}

void ProviderSim::generate(int n)
{
    m_catalogue = Catalogue::generated(n);
}

void ProviderSim::setMediaDir(const QString &dir)
{
    m_mediaDir = dir;
    m_loopPackets.clear();
}

QString ProviderSim::mediaDir() const
{
    return m_mediaDir;
}

void ProviderSim::setFault(const QString &key, const Fault &fault)
{
    m_faults.insert(key, fault);
}

void ProviderSim::clearFaults()
{
    m_faults.clear();
}

void ProviderSim::setMovedTo(const QUrl &otherProvider)
{
    m_movedTo = otherProvider;
}

QStringList ProviderSim::requests() const
{
    return m_requests;
}

void ProviderSim::clearRequests()
{
    m_requests.clear();
}

QByteArray ProviderSim::answerFor(const QString &action, const QString &extraQuery) const
{
    const QByteArray base = (m_port ? baseUrl() : QUrl(u"http://127.0.0.1"_s)).toString().toUtf8();
    if (action.isEmpty() || action == u"login") {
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
        QJsonObject server{{u"url"_s, u"127.0.0.1"_s},
                           {u"port"_s, QString::number(m_port)},
                           {u"https_port"_s, u""_s},
                           {u"server_protocol"_s, u"http"_s},
                           {u"rtmp_port"_s, u"0"_s},
                           {u"timezone"_s, QString::fromUtf8(QDateTime::currentDateTime().timeZone().id())},
                           {u"timestamp_now"_s, now},
                           {u"time_now"_s, QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s)},
                           {u"process"_s, true}};
        return QJsonDocument(QJsonObject{{u"user_info"_s, user}, {u"server_info"_s, server}})
            .toJson(QJsonDocument::Compact);
    }
    return m_catalogue->answer(action, QUrlQuery(extraQuery), base);
}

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

void ProviderSim::handle(const QHttpServerRequest &request, QTcpSocket *socket)
{
    const QUrl url = request.url();
    const QString path = url.path();
    const QString rawQuery = url.query(QUrl::FullyEncoded);
    const QString target = rawQuery.isEmpty() ? path : path + u'?' + rawQuery;
    m_requests.append(target);
    Q_EMIT requestReceived(target);

    const QUrlQuery query(url);
    const QByteArray base = baseUrl().toString().toUtf8();
    const auto credentialsOk = [&](const QString &user, const QString &password) {
        return user == m_user && password == m_password;
    };

    QString faultKey; // the action or pseudo path that faults may name
    QString faultPath = path;
    Reply reply;
    const QStringList segments = path.split(u'/', Qt::SkipEmptyParts);

    if (path == u"/player_api.php") {
        const QString action = query.queryItemValue(u"action"_s);
        faultKey = action.isEmpty() ? u"login"_s : action;
        const bool ok = credentialsOk(query.queryItemValue(u"username"_s, QUrl::FullyDecoded),
                                      query.queryItemValue(u"password"_s, QUrl::FullyDecoded));
        if (!ok) {
            // Real panels answer 200 with auth 0 and nothing else, for the login and the actions.
            reply = json(R"({"user_info":{"auth":0}})");
        } else {
            QUrlQuery rest = query;
            rest.removeAllQueryItems(u"username"_s);
            rest.removeAllQueryItems(u"password"_s);
            rest.removeAllQueryItems(u"action"_s);
            reply = json(action.isEmpty() ? answerFor(u"login"_s)
                                          : m_catalogue->answer(action, rest, base));
        }
    } else if (path == u"/quesna/api.php") {
        faultKey = u"directory"_s;
        const QString name = query.queryItemValue(u"name"_s, QUrl::FullyDecoded);
        if (name == u"demo") {
            const QString domain = (m_movedTo.isValid() ? m_movedTo : baseUrl()).toString();
            reply = json(QJsonDocument(QJsonObject{{u"status"_s, u"SUCCESS"_s}, {u"domainName"_s, domain}})
                             .toJson(QJsonDocument::Compact));
        } else if (name == u"demo-nodomain") {
            reply = json(R"({"status":"SUCCESS"})");
        } else {
            reply = json(R"({"status":"ERROR","message":"Server not found"})");
        }
    } else if (path == u"/get.php") {
        if (!credentialsOk(query.queryItemValue(u"username"_s, QUrl::FullyDecoded),
                           query.queryItemValue(u"password"_s, QUrl::FullyDecoded))) {
            reply = status(403);
        } else {
            reply = Reply{200, "audio/x-mpegurl",
                          m_catalogue->m3u(base, QUrl::toPercentEncoding(m_user),
                                           QUrl::toPercentEncoding(m_password)), {}, false};
        }
    } else if (segments.size() == 3 && segments[0] == u"images") {
        // /images/{poster|logo|backdrop|cover}/{name}.png
        const QString kind = segments[1];
        const QSize size = kind == u"logo" ? QSize(160, 160)
            : kind == u"backdrop"          ? QSize(640, 360)
                                           : QSize(200, 300);
        reply = Reply{200, "image/png",
                      makePng(size.width(), size.height(), qHash(segments[2]) ^ qHash(kind)),
                      {{"Cache-Control", "max-age=86400"}}, false};
    } else if (segments.size() == 3 && segments[0] == u"hls") {
        // /hls/{folder}/{sequence}.ts: the sequence number of the sliding playlist, played
        // from the pre-generated loop.
        const QString folder = segments[1];
        bool ok = false;
        const qint64 seq = QStringView(segments[2]).chopped(3).toLongLong(&ok);
        if (!ok || !segments[2].endsWith(u".ts") || folder.contains(u'.'))
            reply = status(404);
        else {
            reply = fileReply(u"%1/live/%2/seg-%3.ts"_s.arg(m_mediaDir, folder).arg(seq % kLoopSegments, 3, 10, QChar(u'0')),
                              "video/mp2t", {});
            if (reply.status == 200) {
                const qint64 loop = seq / kLoopSegments;
                QHash<int, int> cc = loopPacketCounts(folder);
                for (auto it = cc.begin(); it != cc.end(); ++it)
                    it.value() = int((loop % 16) * it.value() % 16);
                shiftSegment(reply.body, loop * kLoopSegments * 90000, cc);
            }
        }
    } else if (segments.size() == 4 && (segments[0] == u"movie" || segments[0] == u"series")) {
        const bool movie = segments[0] == u"movie";
        const QString file = segments[3];
        const QString id = file.section(u'.', 0, 0);
        const QString ext = file.section(u'.', 1);
        if (!credentialsOk(segments[1], segments[2])) {
            reply = status(401);
        } else if (!(movie ? m_catalogue->hasMovie(id) : m_catalogue->hasEpisode(id))
                   || (ext != u"mkv" && ext != u"mp4")) {
            reply = status(404);
        } else {
            const QString name = (movie ? u"movie."_s : u"episode."_s) + ext;
            reply = fileReply(m_mediaDir + u'/' + name, mediaType(ext), request.value("Range"));
        }
    } else if ((segments.size() == 3) || (segments.size() == 4 && segments[0] == u"live")) {
        // Live: /{user}/{pass}/{id}, also /live/{user}/{pass}/{id}.{ts|m3u8} as panels accept.
        if (segments.size() == 3)
            faultPath = u"/live/"_s + path.mid(1);
        const int o = segments.size() == 4 ? 1 : 0;
        const QString id = segments[o + 2].section(u'.', 0, 0);
        QString folder;
        if (!credentialsOk(segments[o], segments[o + 1])) {
            reply = status(403);
        } else {
            switch (m_catalogue->live(id, &folder)) {
            case Catalogue::Live::Missing:
                reply = status(404);
                break;
            case Catalogue::Live::Stall:
                reply = Reply{200, "video/mp2t", {}, {}, true};
                break;
            case Catalogue::Live::NoPicture:
                reply = fileReply(m_mediaDir + u"/nopicture.mkv"_s, mediaType(u"mkv"_s), request.value("Range"));
                break;
            case Catalogue::Live::Hls: {
                // A live playlist computed from the wall clock: always the last few seconds,
                // never an end, so every client joins at "now" and keeps going.
                const qint64 now = QDateTime::currentSecsSinceEpoch();
                const qint64 firstSeq = now - kWindowSegments;
                QByteArray m3u8 = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n#EXT-X-MEDIA-SEQUENCE:"
                    + QByteArray::number(firstSeq) + '\n';
                for (qint64 s = firstSeq; s < now; ++s) {
                    m3u8 += "#EXTINF:1.000,\n" + base + "/hls/" + folder.toUtf8() + '/' + QByteArray::number(s) + ".ts\n";
                }
                reply = Reply{200, "application/vnd.apple.mpegurl", m3u8, {{"Cache-Control", "no-cache"}}, false};
                break;
            }
            }
        }
    } else {
        reply = status(404);
    }

    const Fault fault = faultFor(faultPath, faultKey);
    auto responder = std::make_shared<QHttpServerResponder>(HttpFrontend::makeResponder(request, socket));
    QPointer<QTcpSocket> guard(socket);
    const bool head = request.method() == QHttpServerRequest::Method::Head;
    auto send = [this, responder, guard, reply, fault, head]() mutable {
        if (!guard)
            return;
        if (fault.body == Fault::Body::Drop) {
            guard->abort();
            return;
        }
        if (fault.status != 0)
            reply.status = fault.status;
        bool cut = false;
        switch (fault.body) {
        case Fault::Body::Garbage:
            reply.body = QByteArray("<html><b>502</b> \xff\xfe not json {[", 25);
            reply.contentType = "text/html";
            break;
        case Fault::Body::Empty:
            reply.body.clear();
            break;
        case Fault::Body::WrongKind:
            reply.body = reply.body.startsWith('[') ? QByteArray(R"({"user_info":{"auth":0}})") : QByteArray("[]");
            break;
        case Fault::Body::Truncated:
            cut = true;
            break;
        case Fault::Body::Stall:
            reply.stall = true;
            break;
        case Fault::Body::Endless:
            reply.headers.removeIf([](const auto &h) { return h.first == "Content-Range"; });
            if (reply.status == 206)
                reply.status = 200;
            break;
        default:
            break;
        }
        if (fault.body == Fault::Body::Garbage || fault.body == Fault::Body::Empty
            || fault.body == Fault::Body::WrongKind) {
            // A replaced body is a whole answer of its own: a range header left
            // over from the media would promise bytes that never come.
            reply.headers.removeIf([](const auto &h) { return h.first == "Content-Range"; });
            if (reply.status == 206)
                reply.status = 200;
        }
        responder->writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(reply.status));
        responder->writeHeader("Content-Type", reply.contentType);
        for (const auto &h : std::as_const(reply.headers))
            responder->writeHeader(h.first, h.second);
        if (reply.stall) {
            // The head of an endless stream whose first byte never comes.
            responder->writeHeader("Connection", "close");
            responder->writeBody(QByteArray());
            m_stalled.removeIf([](const auto &kept) { return kept.first.isNull(); });
            m_stalled.append({guard, responder});
            return;
        }
        if (fault.body == Fault::Body::Endless) {
            // No length and no end: paced so the client sees a steady flow.
            responder->writeHeader("Connection", "close");
            responder->writeBody(QByteArray());
            auto *pump = new QTimer(guard);
            QObject::connect(pump, &QTimer::timeout, guard, [socket = guard.data()] {
                static const QByteArray chunk = QByteArray(R"({"stream_id":1,"name":"x"},)").repeated(2400);
                if (socket->bytesToWrite() < 4 * chunk.size())
                    socket->write(chunk);
            });
            pump->start(10);
            m_stalled.removeIf([](const auto &kept) { return kept.first.isNull(); });
            m_stalled.append({guard, responder});
            return;
        }
        responder->writeHeader("Content-Length", QByteArray::number(reply.body.size()));
        if (cut) {
            // Announce the whole body, send half of it and hang up.
            responder->writeBody(reply.body.left(reply.body.size() / 2));
            guard->disconnectFromHost();
            return;
        }
        // HEAD: the same head as GET, without the body.
        responder->writeBody(head ? QByteArray() : reply.body);
    };
    QTimer::singleShot(fault.delayMs, socket, std::move(send));
}

QHash<int, int> ProviderSim::loopPacketCounts(const QString &folder)
{
    auto it = m_loopPackets.find(folder);
    if (it == m_loopPackets.end()) {
        QHash<int, int> total;
        for (int k = 0; k < kLoopSegments; ++k) {
            QFile f(u"%1/live/%2/seg-%3.ts"_s.arg(m_mediaDir, folder).arg(k, 3, 10, QChar(u'0')));
            if (f.open(QIODevice::ReadOnly)) {
                const auto counts = countPackets(f.readAll());
                for (auto c = counts.begin(); c != counts.end(); ++c)
                    total[c.key()] += c.value();
            }
        }
        it = m_loopPackets.insert(folder, total);
    }
    return *it;
}

QString defaultMediaDir()
{
#ifdef ORVANE_SIM_MEDIA_DIR
    return QStringLiteral(ORVANE_SIM_MEDIA_DIR);
#else
    return QString();
#endif
}

} // namespace orvane::sim
