/*
 * Produces the bodies of a provider's player API and its M3U playlist, either from a JSON fixture
 * or by formula for a catalogue of a given size. Callers pick the source through one of two
 * factory functions and then work with the common interface alone. Neither source changes after
 * construction, so an answer depends on the request, the base address passed along with it and,
 * for guides, the clock. The fixture source replaces "{base}" in its texts, while the generated
 * one writes the address straight into its JSON. Both fall back on the same half-hour programme
 * guide.
 */
#include "catalogue.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace orvane::sim {

namespace {

// The text a provider's value stands for, whatever JSON kind it was sent as.
QString textOf(const QJsonValue &v)
{
    // Providers send the same field as a number or a string, so ids, categories and flags are
    // compared as text: 101 and "101" both give "101". Null, missing values, arrays and objects
    // give an empty string.
    switch (v.type()) {
    case QJsonValue::String: return v.toString();
    case QJsonValue::Double: {
        const double d = v.toDouble();
        // Whole values go through an integer to keep all their digits; the 15-digit form below
        // would turn 1234567890123456 into 1.23456789012346e+15.
        if (d == static_cast<double>(static_cast<qint64>(d)))
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', 15);
    }
    case QJsonValue::Bool: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default: return {};
    }
}

// A JSON document can hold only an array or an object, so anything else, including a key that the
// fixture lacks, becomes an empty list.
QByteArray compact(const QJsonValue &v)
{
    if (v.isArray())
        return QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact);
    if (v.isObject())
        return QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
    return "[]";
}

// Works on its own copy and replaces each occurrence, so the fixture keeps its placeholder and can
// be served under another address.
QByteArray withBase(QByteArray body, const QByteArray &base)
{
    return body.replace("{base}", base);
}

// A fixture value given as a JSON text is an answer's exact bytes: the way to serve key
// orders, duplicate keys or malformed JSON that a parsed object cannot hold.
QByteArray serialised(const QJsonValue &v, const QByteArray &base)
{
    // Text is not parsed or checked on the way out; the placeholder is the only thing replaced in
    // it.
    return withBase(v.isString() ? v.toString().toUtf8() : compact(v), base);
}

// Encodes the UTF-8 bytes. The result is plain ASCII, which is why the guide can read it back as
// Latin-1 without loss.
QByteArray b64(const QString &s)
{
    return s.toUtf8().toBase64();
}

// The base address written the way PHP providers escape it in JSON ("http:\/\/h:p").
QByteArray escapedBase(const QByteArray &base)
{
    QByteArray out = base;
    return out.replace("/", "\\/");
}

// Builds the two lines of one playlist entry, the description and then the address. The -1 is the
// usual M3U length for a stream of unknown duration.
QByteArray m3uEntry(const QByteArray &tvgId, const QByteArray &name, const QByteArray &logo,
                    const QByteArray &group, const QByteArray &url)
{
    // A double quote would end the attribute early, so tvg-name gets single quotes. The display
    // name after the comma keeps the original: A "B" appears there unchanged and as A 'B' in the
    // attribute.
    QByteArray clean = name;
    clean.replace('"', '\'');
    return "#EXTINF:-1 tvg-id=\"" + tvgId + "\" tvg-name=\"" + clean + "\" tvg-logo=\"" + logo
        + "\" group-title=\"" + group + "\"," + name + '\n' + url + '\n';
}

// ---------------------------------------------------------------------------------------

class JsonCatalogue final : public Catalogue
{
public:
    // Gathers the playable ids once, so that media requests are answered by a look-up without
    // walking the JSON again.
    explicit JsonCatalogue(const QJsonObject &fixture)
        : m_fixture(fixture)
    {
        for (const auto &v : fixture.value(u"vod_streams").toArray())
            m_movies.insert(textOf(v.toObject().value(u"stream_id")));
        // Movies known only by their details count as playable too. This also helps when
        // vod_streams is given as exact text, since toArray() then yields nothing for the loop
        // above.
        const QJsonObject vodInfo = fixture.value(u"vod_info").toObject();
        for (auto it = vodInfo.begin(); it != vodInfo.end(); ++it)
            m_movies.insert(it.key());
        const QJsonObject seriesInfo = fixture.value(u"series_info").toObject();
        for (auto it = seriesInfo.begin(); it != seriesInfo.end(); ++it) {
            // Exact-bytes answers are read too (best effort) so their episodes can play.
            const QJsonObject answer = it.value().isString()
                ? QJsonDocument::fromJson(it.value().toString().toUtf8()).object()
                : it.value().toObject();
            // Episodes are expected as an object with season numbers as keys and arrays as values;
            // in any other shape they add no ids.
            const QJsonObject episodes = answer.value(u"episodes").toObject();
            for (auto season = episodes.begin(); season != episodes.end(); ++season) {
                for (const auto &e : season.value().toArray())
                    m_episodes.insert(textOf(e.toObject().value(u"id")));
            }
        }
        // Maps a channel id to a media folder or to one of the words that live() understands:
        // "missing", "stall" and "nopicture".
        const QJsonObject media = fixture.value(u"sim_live_media").toObject();
        // Counts all channels, also those with an entry of their own, so the folder follows from
        // the position in the list: the fourth channel gets "a" again whatever the three before it
        // use.
        int n = 0;
        for (const auto &v : fixture.value(u"live_streams").toArray()) {
            const QString id = textOf(v.toObject().value(u"stream_id"));
            // Channels without an explicit entry take the three generated channels in turn.
            const QString folder = media.contains(id) ? media.value(id).toString()
                                                      : QString(QChar(u'a' + (n % 3)));
            // If an id appears twice, the later channel replaces the earlier one.
            m_live.insert(id, folder);
            const QJsonObject o = v.toObject();
            // Going through text accepts both 1 and "1"; a missing or unreadable value becomes 0
            // and so means no archive.
            const double archive = textOf(o.value(u"tv_archive")).toDouble();
            const double days = textOf(o.value(u"tv_archive_duration")).toDouble();
            // A channel has an archive only if the flag is set and at least one day is kept.
            // Others stay out of the map, and archiveDays() then gives 0.
            if (archive != 0 && days >= 1)
                m_archiveDays.insert(id, int(std::min(days, 3650.0)));
            ++n;
        }
    }

    // Picks the fixture part by action name. Details and guides try an explicit fixture entry
    // first, and only then something derived or empty.
    QByteArray answer(const QString &action, const QUrlQuery &query,
                      const QByteArray &base) const override
    {
        const auto listOf = [&](const char *key) {
            return serialised(m_fixture.value(QLatin1String(key)), base);
        };
        // Without a category the whole list goes out. With one, only entries of that category are
        // kept, in fixture order, and an unknown category gives an empty list.
        const auto filtered = [&](const char *key) {
            const QString category = query.queryItemValue(QStringLiteral("category_id"));
            const QJsonValue value = m_fixture.value(QLatin1String(key));
            // A list given as exact text cannot be filtered without parsing it, so it is sent
            // whole even when a category is asked for.
            if (category.isEmpty() || value.isString())
                return serialised(value, base);
            const QJsonArray all = value.toArray();
            QJsonArray out;
            for (const auto &v : all) {
                if (textOf(v.toObject().value(u"category_id")) == category)
                    out.append(v);
            }
            return withBase(compact(out), base);
        };

        if (action == u"get_live_categories")
            return listOf("live_categories");
        if (action == u"get_vod_categories")
            return listOf("vod_categories");
        if (action == u"get_series_categories")
            return listOf("series_categories");
        if (action == u"get_live_streams")
            return filtered("live_streams");
        if (action == u"get_vod_streams")
            return filtered("vod_streams");
        if (action == u"get_series")
            return filtered("series");
        if (action == u"get_vod_info") {
            const QString id = query.queryItemValue(QStringLiteral("vod_id"));
            const QJsonObject info = m_fixture.value(u"vod_info").toObject();
            if (info.contains(id))
                return serialised(info.value(id), base);
            // Without an entry of its own, a listed movie gets details built from its list entry,
            // so a fixture needs vod_info only for special cases.
            for (const auto &v : m_fixture.value(u"vod_streams").toArray()) {
                const QJsonObject o = v.toObject();
                if (textOf(o.value(u"stream_id")) == id) {
                    // The values are copied as they are, so an id sent as a string stays a string.
                    // A field that the list entry lacks is left out here too, because Qt does not
                    // store undefined values in an object.
                    QJsonObject data{{u"stream_id"_s, o.value(u"stream_id")},
                                     {u"name"_s, o.value(u"name")},
                                     {u"added"_s, o.value(u"added")},
                                     {u"category_id"_s, o.value(u"category_id")},
                                     {u"container_extension"_s, o.value(u"container_extension")},
                                     {u"custom_sid"_s, o.value(u"custom_sid")},
                                     {u"direct_source"_s, o.value(u"direct_source")}};
                    // The length is a fixed 15 seconds, given in both notations; the two must be
                    // changed together.
                    QJsonObject movieInfo{{u"movie_image"_s, o.value(u"stream_icon")},
                                          {u"rating"_s, o.value(u"rating")},
                                          {u"plot"_s, QString()},
                                          {u"duration_secs"_s, 15},
                                          {u"duration"_s, u"00:00:15"_s}};
                    return withBase(compact(QJsonObject{{u"info"_s, movieInfo},
                                                        {u"movie_data"_s, data}}), base);
                }
            }
            // What real panels send for an id they do not know.
            return R"({"info":[],"movie_data":[]})";
        }
        // Unlike movies, a series that is only listed gets no derived details: without an entry in
        // series_info the answer is the empty one.
        if (action == u"get_series_info") {
            const QString id = query.queryItemValue(QStringLiteral("series_id"));
            const QJsonObject info = m_fixture.value(u"series_info").toObject();
            if (info.contains(id))
                return serialised(info.value(id), base);
            return R"({"seasons":[],"info":[],"episodes":[]})";
        }
        if (action == u"get_short_epg") {
            const QString id = query.queryItemValue(QStringLiteral("stream_id"));
            const QJsonObject epg = m_fixture.value(u"epg").toObject();
            if (epg.contains(id)) {
                const QJsonValue listings = epg.value(id);
                // Text is the complete answer and must bring its own epg_listings wrapper, whereas
                // an array holds just the listings and is wrapped here.
                return listings.isString() ? serialised(listings, base)
                                           : withBase(compact(QJsonObject{{u"epg_listings"_s, listings}}), base);
            }
            // Only known channels get the built-in guide; for others the listings are empty.
            if (!m_live.contains(id))
                return R"({"epg_listings":[]})";
            QString channel;
            // The loop runs to the end on purpose of agreement with the constructor: for a
            // repeated id the last channel counts in both.
            for (const auto &v : m_fixture.value(u"live_streams").toArray()) {
                const QJsonObject o = v.toObject();
                if (textOf(o.value(u"stream_id")) == id)
                    channel = textOf(o.value(u"epg_channel_id"));
            }
            // A missing or unreadable limit becomes 0, which shortEpgAnswer takes as no limit.
            const int limit = query.queryItemValue(QStringLiteral("limit")).toInt();
            return shortEpgAnswer(id, channel, limit);
        }
        // An unknown action gets an empty list and not an error.
        return "[]";
    }

    // Tells how a channel behaves when it is played. The folder is written only together with
    // Live::Hls, so callers must not read it for the other results.
    Live live(const QString &id, QString *folder) const override
    {
        // An unknown channel, an empty folder name and the word "missing" all come to the same
        // result.
        const auto it = m_live.constFind(id);
        if (it == m_live.cend() || it->isEmpty() || *it == u"missing")
            return Live::Missing;
        if (*it == u"stall")
            return Live::Stall;
        if (*it == u"nopicture")
            return Live::NoPicture;
        *folder = *it;
        return Live::Hls;
    }

    // Yields 0 for channels without an archive, the default value of the map look-up.
    int archiveDays(const QString &id) const override { return m_archiveDays.value(id); }
    bool hasMovie(const QString &id) const override { return m_movies.contains(id); }
    bool hasEpisode(const QString &id) const override { return m_episodes.contains(id); }

    // Lists the live channels first and then the movies. Lists given as exact text add nothing,
    // because toArray() is empty for them.
    QByteArray m3u(const QByteArray &base, const QByteArray &user,
                   const QByteArray &password) const override
    {
        // Maps category ids to names for group-title; a channel whose category is not listed gets
        // an empty group.
        const auto groups = [&](const char *key) {
            QHash<QString, QByteArray> names;
            for (const auto &v : m_fixture.value(QLatin1String(key)).toArray()) {
                const QJsonObject o = v.toObject();
                names.insert(textOf(o.value(u"category_id")), textOf(o.value(u"category_name")).toUtf8());
            }
            return names;
        };
        QByteArray out = "#EXTM3U\n";
        const auto liveGroups = groups("live_categories");
        for (const auto &v : m_fixture.value(u"live_streams").toArray()) {
            const QJsonObject o = v.toObject();
            const QByteArray id = textOf(o.value(u"stream_id")).toUtf8();
            out += m3uEntry(textOf(o.value(u"epg_channel_id")).toUtf8(), textOf(o.value(u"name")).toUtf8(),
                            textOf(o.value(u"stream_icon")).toUtf8(),
                            liveGroups.value(textOf(o.value(u"category_id"))),
                            base + '/' + user + '/' + password + '/' + id);
        }
        // Kept apart from the live groups, since the same category id may stand for different
        // names in the two kinds.
        const auto vodGroups = groups("vod_categories");
        for (const auto &v : m_fixture.value(u"vod_streams").toArray()) {
            const QJsonObject o = v.toObject();
            // Movies have no guide id, and their address carries a file extension: movie 1001 with
            // "mkv" ends in /1001.mkv.
            out += m3uEntry({}, textOf(o.value(u"name")).toUtf8(), textOf(o.value(u"stream_icon")).toUtf8(),
                            vodGroups.value(textOf(o.value(u"category_id"))),
                            base + "/movie/" + user + '/' + password + '/'
                                + textOf(o.value(u"stream_id")).toUtf8() + '.'
                                + textOf(o.value(u"container_extension")).toUtf8());
        }
        // The addresses already hold the real base; this last pass is for placeholders inside
        // fixture values such as icons.
        return withBase(out, base);
    }

private:
    // Gives the distinct guide ids in the order of the channels. Blank ones are skipped, but an id
    // with spaces around it is kept exactly as sent, because it must match what the channel list
    // says.
    QStringList guideChannelIds() const override
    {
        QStringList ids;
        for (const auto &v : m_fixture.value(u"live_streams").toArray()) {
            const QString id = textOf(v.toObject().value(u"epg_channel_id"));
            if (!id.trimmed().isEmpty() && !ids.contains(id))
                ids.append(id);
        }
        return ids;
    }

    // Kept whole, as the answers are cut from it on demand; the sets and maps below are only
    // indexes into it.
    QJsonObject m_fixture;
    QSet<QString> m_movies;
    QSet<QString> m_episodes;
    // Channel id to media folder or behaviour word, as live() reads it.
    QHash<QString, QString> m_live;
    QHash<QString, int> m_archiveDays;
};

// ---------------------------------------------------------------------------------------

// Ids of the generated catalogue: each kind has its own range so that a wrong id in a
// request never finds content of another kind.
constexpr qint64 kMovieBase = 1000000;
// Ids start one after the base, so the ranges stay apart up to a million entries of a kind: the
// last movie is then 2000000 and the first series 2000001.
constexpr qint64 kSeriesBase = 2000000;
constexpr qint64 kLiveBase = 3000000;
// Must stay below ten, as an episode's place is the last decimal digit of its id, and must match
// the loops in seriesInfo.
constexpr int kEpisodesPerSeries = 6; // two seasons of three

// Stores nothing but two counts. An entry is computed from its zero-based position i whenever it
// is asked for, so even a large catalogue costs memory only while an answer is built, and repeated
// requests agree.
class GeneratedCatalogue final : public Catalogue
{
public:
    // A negative size counts as 0. There is about one category for 200 entries, within 1 to 100:
    // 50 entries give 1, 1000 give 5 and 50000 give 100. m_categories is computed from m_n, so m_n
    // must stay declared first.
    explicit GeneratedCatalogue(int n)
        : m_n(std::max(0, n))
        , m_categories(std::clamp(m_n / 200, 1, 100))
    {
    }

    QByteArray answer(const QString &action, const QUrlQuery &query,
                      const QByteArray &rawBase) const override
    {
        // Escaped once for the whole answer; the entry writers put it into JSON text as it is and
        // add their own escaped slashes.
        const QByteArray base = escapedBase(rawBase);
        // A missing or non-numeric category becomes -1, which means no filter. A 0 is a valid
        // number but matches nothing, as categories count from 1.
        const auto category = [&] {
            bool ok = false;
            const int c = query.queryItemValue(QStringLiteral("category_id")).toInt(&ok);
            return ok ? c : -1;
        };
        if (action == u"get_live_categories")
            return categories("Live");
        if (action == u"get_vod_categories")
            return categories("Movies");
        if (action == u"get_series_categories")
            return categories("Series");
        if (action == u"get_live_streams")
            return list(category(), base, &GeneratedCatalogue::liveEntry);
        if (action == u"get_vod_streams")
            return list(category(), base, &GeneratedCatalogue::movieEntry);
        if (action == u"get_series")
            return list(category(), base, &GeneratedCatalogue::seriesEntry);
        // An unreadable id converts to 0, which lies outside the generated ranges and so leads to
        // the empty answer.
        if (action == u"get_vod_info")
            return vodInfo(query.queryItemValue(QStringLiteral("vod_id")).toLongLong(), base);
        if (action == u"get_series_info")
            return seriesInfo(query.queryItemValue(QStringLiteral("series_id")).toLongLong(), base);
        if (action == u"get_short_epg") {
            const QString id = query.queryItemValue(QStringLiteral("stream_id"));
            if (index(id.toLongLong(), kLiveBase) < 0)
                return R"({"epg_listings":[]})";
            return shortEpgAnswer(id, QStringLiteral("gen.%1").arg(id),
                                  query.queryItemValue(QStringLiteral("limit")).toInt());
        }
        return "[]";
    }

    Live live(const QString &id, QString *folder) const override
    {
        // Three channels in a row use folders a, b and c, then it starts again; the range check
        // also keeps a negative position out of the modulo.
        const qint64 i = index(id.toLongLong(), kLiveBase);
        if (i < 0)
            return Live::Missing;
        *folder = QString(QChar(u'a' + int(i % 3)));
        return Live::Hls;
    }

    // Agrees with liveEntry, which announces tv_archive 0 for the generated channels.
    int archiveDays(const QString &) const override { return 0; }

    bool hasMovie(const QString &id) const override
    {
        return index(id.toLongLong(), kMovieBase) >= 0;
    }

    // Undoes the numbering of seriesInfo: 20000015 splits into place 5 and series 2000001, which
    // exists if there is at least one series. 20000016 fails, because places run from 0 to 5.
    bool hasEpisode(const QString &id) const override
    {
        const qint64 e = id.toLongLong();
        return e % 10 < kEpisodesPerSeries && index(e / 10, kSeriesBase) >= 0;
    }

    QStringList guideChannelIds() const override
    {
        QStringList ids;
        for (int i = 0; i < m_n; ++i) {
            // Skips the channels for which liveEntry sends a null epg_channel_id. The two
            // conditions must be changed together, or the guide and the channel list would
            // disagree.
            if (i % 3 != 2)
                ids.append(QStringLiteral("gen.%1").arg(kLiveBase + i + 1));
        }
        return ids;
    }

    // Lists live channels only. The base is used unescaped, as this is plain text and not JSON.
    QByteArray m3u(const QByteArray &base, const QByteArray &user,
                   const QByteArray &password) const override
    {
        QByteArray out = "#EXTM3U\n";
        for (int i = 0; i < m_n; ++i) {
            const QByteArray id = QByteArray::number(kLiveBase + i + 1);
            // The group number follows the same formula as category_id in liveEntry, so both ways
            // of loading put a channel in the same category.
            out += m3uEntry("gen." + id, "Channel " + QByteArray::number(i + 1), base + "/images/logo/" + id + ".png",
                            "Live " + QByteArray::number(i % m_categories + 1),
                            base + '/' + user + '/' + password + '/' + id);
        }
        return out;
    }

private:
    // Position of ID in the generated range starting after BASE, or -1.
    qint64 index(qint64 id, qint64 base) const
    {
        // For 1000 movies, 1000001 gives 0 and 1001000 gives 999, while 1000000 and 1001001 give
        // -1.
        const qint64 i = id - base - 1;
        return (i >= 0 && i < m_n) ? i : -1;
    }

    QByteArray categories(const char *label) const
    {
        QByteArray out = "[";
        // Goes one past m_categories to add the empty one: for 1000 entries the ids 1 to 5 are
        // filled and 6 is not, since list() assigns no entry to it.
        for (int c = 1; c <= m_categories + 1; ++c) {
            if (c > 1)
                out += ',';
            // The last category stays empty, as real providers often have one.
            const QByteArray name = c <= m_categories ? QByteArray(label) + ' ' + QByteArray::number(c)
                                                      : QByteArray(label) + " (empty)";
            out += "{\"category_id\":\"" + QByteArray::number(c) + "\",\"category_name\":\"" + name
                + "\",\"parent_id\":0}";
        }
        return out + ']';
    }

    using EntryWriter = void (GeneratedCatalogue::*)(QByteArray &, qint64, const QByteArray &) const;

    // Writes the JSON text by hand, entry by entry, with no object tree in between. The member
    // function passed in decides the kind of entry; this function handles selection, commas and
    // brackets.
    QByteArray list(int category, const QByteArray &base, EntryWriter write) const
    {
        QByteArray out;
        // Room for about 330 bytes an entry, so that the text seldom has to move while it grows.
        // It is only an estimate and longer entries still fit; the + 1 covers the uneven remainder
        // of the division.
        out.reserve(category < 0 ? qsizetype(m_n) * 330 : qsizetype(m_n / m_categories + 1) * 330);
        out += '[';
        bool first = true;
        for (qint64 i = 0; i < m_n; ++i) {
            // Entries are dealt out to the categories in turn: with five of them, category 3 holds
            // the positions 2, 7, 12 and so on.
            if (category >= 0 && i % m_categories + 1 != category)
                continue;
            // The comma depends on what was written and not on i, because with a filter the first
            // entry need not be at position 0.
            if (!first)
                out += ',';
            first = false;
            (this->*write)(out, i, base);
        }
        out += ']';
        return out;
    }

    // Runs from 5.0 to 9.9 and repeats after 50 entries: position 23 gives 7.3 and position 50
    // gives 5.0 again.
    static QByteArray rating(qint64 i) { return QByteArray::number(5.0 + double(i % 50) / 10.0, 'f', 1); }

    // Appends one movie and varies its fields by position, so that a client meets the different
    // shapes in one list: accents, a null icon and ratings of several JSON kinds.
    void movieEntry(QByteArray &out, qint64 i, const QByteArray &base) const
    {
        const QByteArray id = QByteArray::number(kMovieBase + i + 1);
        // The double backslash puts the escape itself into the JSON, so the client's parser has to
        // turn it into the accented letter.
        out += "{\"num\":" + QByteArray::number(i + 1) + ",\"name\":\"Movie " + QByteArray::number(i + 1)
            + (i % 5 == 0 ? " \\u00e9t\\u00e9" : "") + " (" + QByteArray::number(1980 + i % 45)
            + ")\",\"stream_type\":\"movie\",\"stream_id\":" + id + ",\"stream_icon\":";
        if (i % 11 == 10)
            out += "null";
        else
            out += "\"" + base + "\\/images\\/poster\\/" + id + ".png\"";
        out += ",\"rating\":";
        // The rating is an empty string, a bare number or a quoted decimal. The order matters
        // where two rules meet: position 90 fits both the first and the second and gets the empty
        // string, while position 12 gets the number 7.
        if (i % 7 == 6)
            out += "\"\"";
        else if (i % 13 == 12)
            out += QByteArray::number(5 + i % 5);
        else
            out += "\"" + rating(i) + "\"";
        // Half of the ten-point rating, sent as a number: position 23 has 7.3 and so 3.65. The
        // container alternates, mkv at even positions and mp4 at odd ones.
        out += ",\"rating_5based\":" + QByteArray::number((5.0 + double(i % 50) / 10.0) / 2.0, 'f', 2)
            + ",\"added\":\"" + QByteArray::number(1600000000 + i * 37) + "\",\"is_adult\":\"0\",\"category_id\":\""
            + QByteArray::number(i % m_categories + 1) + "\",\"container_extension\":\""
            + (i % 2 ? "mp4" : "mkv") + "\",\"custom_sid\":\"\",\"direct_source\":\"\"}";
    }

    // More regular than movieEntry: the cover is always present and the rating always a quoted
    // decimal. The backdrop is an array with one address.
    void seriesEntry(QByteArray &out, qint64 i, const QByteArray &base) const
    {
        const QByteArray id = QByteArray::number(kSeriesBase + i + 1);
        out += "{\"num\":" + QByteArray::number(i + 1) + ",\"name\":\"Series " + QByteArray::number(i + 1)
            + "\",\"series_id\":" + id + ",\"cover\":\"" + base + "\\/images\\/poster\\/" + id
            + ".png\",\"plot\":\"A generated series for load tests.\",\"cast\":\"\",\"director\":\"\","
              "\"genre\":\"Drama\",\"releaseDate\":\"2020-01-01\",\"last_modified\":\""
            + QByteArray::number(1600000000 + i * 41) + "\",\"rating\":\"" + rating(i)
            + "\",\"rating_5based\":" + QByteArray::number((5.0 + double(i % 50) / 10.0) / 2.0, 'f', 1)
            + ",\"backdrop_path\":[\"" + base + "\\/images\\/backdrop\\/" + id
            + ".png\"],\"youtube_trailer\":\"\",\"episode_run_time\":\"8\",\"category_id\":\""
            + QByteArray::number(i % m_categories + 1) + "\"}";
    }

    void liveEntry(QByteArray &out, qint64 i, const QByteArray &base) const
    {
        const QByteArray id = QByteArray::number(kLiveBase + i + 1);
        // Without an icon the field is an empty string, without a guide id it is null. Positions
        // with i % 9 == 8 also have i % 3 == 2, so a channel that lacks an icon, such as position
        // 8, lacks the guide id as well.
        out += "{\"num\":" + QByteArray::number(i + 1) + ",\"name\":\"Channel " + QByteArray::number(i + 1)
            + (i % 4 == 0 ? " HD" : "") + "\",\"stream_type\":\"live\",\"stream_id\":" + id
            + ",\"stream_icon\":\"" + (i % 9 == 8 ? QByteArray() : base + "\\/images\\/logo\\/" + id + ".png")
            + "\",\"epg_channel_id\":" + (i % 3 == 2 ? QByteArray("null") : "\"gen." + id + "\"")
            + ",\"added\":\"" + QByteArray::number(1600000000 + i * 13)
            + "\",\"is_adult\":\"0\",\"category_id\":\"" + QByteArray::number(i % m_categories + 1)
            + "\",\"custom_sid\":\"\",\"tv_archive\":0,\"direct_source\":\"\",\"tv_archive_duration\":0}";
    }

    QByteArray vodInfo(qint64 id, const QByteArray &base) const
    {
        // Getting back to the position lets the category and the container follow the same
        // formulas as in movieEntry, so details and list agree on them.
        const qint64 i = index(id, kMovieBase);
        if (i < 0)
            return R"({"info":[],"movie_data":[]})";
        const QByteArray sid = QByteArray::number(id);
        return "{\"info\":{\"movie_image\":\"" + base + "\\/images\\/poster\\/" + sid
            + ".png\",\"tmdb_id\":\"" + QByteArray::number(500 + i) + "\",\"backdrop\":\"\",\"youtube_trailer\":\"\","
              "\"genre\":\"Drama\",\"plot\":\"A generated movie for load tests.\",\"cast\":\"\",\"rating\":\""
            + rating(i) + "\",\"director\":\"\",\"releasedate\":\"" + QByteArray::number(1980 + i % 45)
            + "-01-01\",\"backdrop_path\":[\"" + base + "\\/images\\/backdrop\\/" + sid
            + ".png\"],\"duration_secs\":15,\"duration\":\"00:00:15\",\"video\":[],\"bitrate\":300},"
              "\"movie_data\":{\"stream_id\":" + sid + ",\"name\":\"Movie " + QByteArray::number(i + 1)
            + "\",\"added\":\"1600000000\",\"category_id\":\"" + QByteArray::number(i % m_categories + 1)
            + "\",\"container_extension\":\"" + (i % 2 ? "mp4" : "mkv")
            + "\",\"custom_sid\":\"\",\"direct_source\":\"\"}}";
    }

    QByteArray seriesInfo(qint64 id, const QByteArray &base) const
    {
        const qint64 i = index(id, kSeriesBase);
        if (i < 0)
            return R"({"seasons":[],"info":[],"episodes":[]})";
        const QByteArray sid = QByteArray::number(id);
        QByteArray out = "{\"seasons\":[],\"info\":{\"name\":\"Series " + QByteArray::number(i + 1)
            + "\",\"cover\":\"" + base + "\\/images\\/poster\\/" + sid
            + ".png\",\"plot\":\"A generated series.\",\"cast\":\"\",\"director\":\"\",\"genre\":\"Drama\","
              "\"releaseDate\":\"2020-01-01\",\"last_modified\":\"1600000000\",\"rating\":\"" + rating(i)
            + "\",\"rating_5based\":3.5,\"backdrop_path\":[],\"youtube_trailer\":\"\",\"episode_run_time\":\"8\","
              "\"category_id\":\"" + QByteArray::number(i % m_categories + 1) + "\"},\"episodes\":{";
        // Two seasons of three episodes. The season numbers are written as object keys and
        // therefore as strings, though the season field inside an episode is a number.
        for (int season = 1; season <= 2; ++season) {
            if (season > 1)
                out += ',';
            out += "\"" + QByteArray::number(season) + "\":[";
            for (int e = 1; e <= 3; ++e) {
                // The episode's place is appended to the series id as one more digit: season 2,
                // episode 3 of series 2000001 gives 20000010 + 3 + 2 = 20000015. hasEpisode takes
                // this apart again, so both must change together.
                const QByteArray eid = QByteArray::number(id * 10 + (season - 1) * 3 + (e - 1));
                if (e > 1)
                    out += ',';
                out += "{\"id\":\"" + eid + "\",\"episode_num\":" + QByteArray::number(e)
                    + ",\"title\":\"Series " + QByteArray::number(i + 1) + " - S0" + QByteArray::number(season)
                    + "E0" + QByteArray::number(e) + "\",\"container_extension\":\"mkv\",\"info\":{\"duration_secs\":8,"
                      "\"duration\":\"00:00:08\"},\"custom_sid\":\"\",\"added\":\"1600000000\",\"season\":"
                    + QByteArray::number(season) + ",\"direct_source\":\"\"}";
            }
            out += ']';
        }
        return out + "}}";
    }

    // Entries of each kind: there are as many movies as series and as live channels.
    int m_n;
    // Filled categories only; the empty one that categories() adds is not counted.
    int m_categories;
};

} // namespace

std::unique_ptr<Catalogue> Catalogue::fromJson(const QJsonObject &fixture)
{
    return std::make_unique<JsonCatalogue>(fixture);
}

// With 0 or less the lists are empty, but the category answers still hold one named category and
// the empty one.
std::unique_ptr<Catalogue> Catalogue::generated(int n)
{
    return std::make_unique<GeneratedCatalogue>(n);
}

QByteArray shortEpgAnswer(const QString &streamId, const QString &channelId, int limit)
{
    // Half-hour programmes on the half hour; the third one is on air now.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // In seconds, like the times below.
    const qint64 slot = 30 * 60;
    // Rounds down to the start of the running slot: 5000 would give 5000 - 1400 = 3600. Slots are
    // counted from the epoch, so they fall on half hours in zones whose offset is a multiple of 30
    // minutes.
    const qint64 current = now - now % slot;
    // The two flags vary the shape of a listing: a title may go out unencoded, and a description
    // may be left out altogether.
    struct Programme { QString title; QString description; bool plainTitle; bool hasDescription; };
    const Programme programmes[] = {
        {u"Morning News"_s, u"Headlines and weather."_s, false, true},
        {u"Café du matin — édition spéciale"_s, u"Invités, musique et météo de la journée."_s, false, true},
        {u"Le Journal de l'Été"_s, u"L'actualité en direct, à l'heure où vous êtes là. Ça commence !"_s, false, true},
        {u"Late Movie Night"_s, u"A title sent as plain text, the way some providers do."_s, true, true},
        {u"Forêts du Nord"_s, QString(), false, false},
    };
    // A limit of 0 or less means all five, and a larger one is cut to five. Counting begins with
    // the earliest programme, so the one on air is included from a limit of 3.
    const int count = limit > 0 ? std::min<int>(limit, std::size(programmes)) : int(std::size(programmes));
    QJsonArray list;
    for (int k = 0; k < count; ++k) {
        const Programme &p = programmes[k];
        // Index 2 starts at the current slot, index 0 an hour before it and index 4 an hour after
        // it; the end of one listing is the start of the next.
        const qint64 start = current + (k - 2) * slot;
        const qint64 end = start + slot;
        // The start and end texts are in the machine's local time, whereas the timestamp fields
        // carry the same moments as seconds since the epoch.
        const auto local = [](qint64 secs) {
            return QDateTime::fromSecsSinceEpoch(secs).toString(u"yyyy-MM-dd HH:mm:ss"_s);
        };
        // The listing ids depend only on the index and repeat from channel to channel. Timestamps
        // are sent as strings, and an empty channel id becomes JSON null.
        QJsonObject e{{u"id"_s, QString::number(900000 + k)},
                      {u"epg_id"_s, u"1"_s},
                      {u"title"_s, p.plainTitle ? p.title : QString::fromLatin1(b64(p.title))},
                      {u"lang"_s, k % 2 ? u"fr"_s : u"en"_s},
                      {u"start"_s, local(start)},
                      {u"end"_s, local(end)},
                      {u"channel_id"_s, channelId.isEmpty() ? QJsonValue() : QJsonValue(channelId)},
                      {u"start_timestamp"_s, QString::number(start)},
                      {u"stop_timestamp"_s, QString::number(end)},
                      {u"stream_id"_s, streamId}};
        // Without a description the key is missing, which is different from sending an empty one.
        if (p.hasDescription)
            e.insert(u"description"_s, QString::fromLatin1(b64(p.description)));
        list.append(e);
    }
    return QJsonDocument(QJsonObject{{u"epg_listings"_s, list}}).toJson(QJsonDocument::Compact);
}

} // namespace orvane::sim
