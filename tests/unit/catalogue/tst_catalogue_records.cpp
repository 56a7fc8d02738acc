// Catalogue records: the text each JSON value becomes, write-back and round
// trips, whole-list failures, and the detail and guide records' reading rules.
#include "core/models/category.h"
#include "core/models/channellive.h"
#include "core/models/channelmovie.h"
#include "core/models/channelserie.h"
#include "core/models/epg.h"
#include "core/json/jsontext.h"
#include "core/models/moviedetail.h"
#include "core/models/seriedetails.h"


#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace orvane;
using namespace Qt::StringLiterals;

namespace {

// Fixtures are written with single quotes so they read cleanly in C++.
QByteArray fx(const char *singleQuoted)
{
    // Each single quote is replaced, even one after a backslash: \\' in a C++ literal ends up as
    // \" inside the JSON text. A fixture therefore cannot contain an apostrophe.
    QByteArray text(singleQuoted);
    text.replace('\'', '"');
    return text;
}

// Wraps one element in a list, because records are read through the list reader. A failed read is
// only logged; callers take value(0), which then yields a default record, so the failure surfaces
// as a mismatch in the test.
template <typename T>
QList<T> readOne(const QByteArray &element)
{
    QByteArray body = "[" + element + "]";
    QList<T> out;
    QString error;
    if (!T::readList(body, out, &error))
        qWarning() << "read failed:" << error;
    return out;
}

// The value a record of kind holds for key (null QString = no value).
std::optional<QString> fieldOf(const QString &kind, const QByteArray &element, const char *key)
{
    // The position of a key in the record's Keys array is also the index that value() takes. A key
    // the record does not have gives -1.
    auto find = [&](const auto &keys) {
        for (size_t i = 0; i < keys.size(); ++i)
            if (keys[i] == key)
                return int(i);
        return -1;
    };
    if (kind == u"live")
        return readOne<ChannelLive>(element).value(0).value(find(ChannelLive::Keys));
    if (kind == u"movie")
        return readOne<ChannelMovie>(element).value(0).value(find(ChannelMovie::Keys));
    if (kind == u"serie")
        return readOne<ChannelSerie>(element).value(0).value(find(ChannelSerie::Keys));
    return readOne<CategoryModel>(element).value(0).value(find(CategoryModel::Keys));
}

} // namespace

class TstCatalogueRecords : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void numberText_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("text"); // empty: not a JSON number
        QTest::newRow("integer") << "1" << "1";
        // Integers and reals follow different rules: the integer -0 loses its sign, while a real
        // that happens to be whole keeps a decimal, as 5.0 does.
        QTest::newRow("minus zero integer") << "-0" << "0";
        QTest::newRow("real") << "7.5" << "7.5";
        QTest::newRow("whole real keeps its decimal") << "5.0" << "5.0";
        QTest::newRow("trailing zeros dropped") << "7.50" << "7.5";
        // There is no decimal point in 1e2, but the exponent makes it a real, so the text is 100.0
        // and not 100.
        QTest::newRow("exponent, whole") << "1e2" << "100.0";
        QTest::newRow("large real") << "1e21" << "1e+21";
        QTest::newRow("small real") << "1.5e-7" << "1.5e-7";
        QTest::newRow("shortest round trip") << "0.1" << "0.1";
        QTest::newRow("negative real") << "-2.25" << "-2.25";
        // The digits have to survive one by one; a detour through a double would keep only about
        // 17 of these 30.
        QTest::newRow("integer beyond 64 bits") << "123456789012345678901234567890"
                                                << "123456789012345678901234567890";
        QTest::newRow("overflow") << "1e400" << "Infinity";
        // From here on the tokens break the JSON number grammar and have to be refused, not
        // repaired: 01 must not become 1.
        QTest::newRow("leading zero") << "01" << "";
        QTest::newRow("bare point") << "1." << "";
        QTest::newRow("bare minus") << "-" << "";
        QTest::newRow("plus sign") << "+1" << "";
    }
    void numberText()
    {
        QFETCH(QString, token);
        QFETCH(QString, text);
        const auto got = json::numberText(token.toStdString());
        if (text.isEmpty())
            QVERIFY(!got);
        else
            QCOMPARE(QString::fromStdString(got.value_or("<invalid>")), text);
    }

    void fieldText_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("element");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QString>("expected"); // "<none>": no value
        // For live, serie and category records, a missing field and a JSON null both become the
        // four-letter text null, which is a value and not an absence.
        QTest::newRow("live: missing tv_archive") << "live" << fx("{'name':'A'}") << QByteArray("tv_archive") << "null";
        QTest::newRow("live: null name") << "live" << fx("{'name':null}") << QByteArray("name") << "null";
        QTest::newRow("live: integer id") << "live" << fx("{'stream_id':77}") << QByteArray("stream_id") << "77";
        QTest::newRow("live: boolean") << "live" << fx("{'is_adult':true}") << QByteArray("is_adult") << "true";
        // A nested value is kept as compact JSON text: the blank after the comma goes, but 2.0
        // keeps its decimal.
        QTest::newRow("live: nested object as text") << "live" << fx("{'direct_source':{'a':[1, 2.0]}}")
                                                     << QByteArray("direct_source") << "{\"a\":[1,2.0]}";
        QTest::newRow("live: escapes") << "live" << QByteArray("{\"name\":\"a\\\"b\\u00e9\\n\"}") << QByteArray("name")
                                       << QString::fromUtf8("a\"b\xc3\xa9\n");
        // This field keeps the JSON form of what was received, so a text retains its quotes,
        // unlike name. That is how a text of digits can still be told from a number when the
        // record is written back.
        QTest::newRow("live: epg id text kept as JSON") << "live" << fx("{'epg_channel_id':'bbc.uk'}")
                                                        << QByteArray("epg_channel_id") << "\"bbc.uk\"";
        QTest::newRow("live: epg id number") << "live" << fx("{'epg_channel_id':5.0}")
                                             << QByteArray("epg_channel_id") << "5.0";
        // A movie's rating is truly optional. Missing, empty, null and the word NULL in capitals
        // all give no value, where the other kinds would hold the text null.
        QTest::newRow("movie: missing rating") << "movie" << fx("{'name':'M'}") << QByteArray("rating") << "<none>";
        QTest::newRow("movie: empty rating") << "movie" << fx("{'rating':''}") << QByteArray("rating") << "<none>";
        QTest::newRow("movie: NULL rating") << "movie" << fx("{'rating':'NULL'}") << QByteArray("rating") << "<none>";
        QTest::newRow("movie: null rating") << "movie" << fx("{'rating':null}") << QByteArray("rating") << "<none>";
        QTest::newRow("movie: real rating") << "movie" << fx("{'rating':7.5}") << QByteArray("rating") << "7.5";
        QTest::newRow("movie: integer num") << "movie" << fx("{'num':1}") << QByteArray("num") << "1";
        QTest::newRow("serie: integer rating") << "serie" << fx("{'rating':8}") << QByteArray("rating") << "8";
        QTest::newRow("serie: whole real") << "serie" << fx("{'rating_5based':4.0}") << QByteArray("rating_5based") << "4.0";
        QTest::newRow("serie: missing plot") << "serie" << fx("{}") << QByteArray("plot") << "null";
        QTest::newRow("category: number id") << "category" << fx("{'category_id':3}") << QByteArray("category_id") << "3";
        QTest::newRow("category: null parent") << "category" << fx("{'parent_id':null}") << QByteArray("parent_id") << "null";
        QTest::newRow("category: unicode name") << "category" << QByteArray("{\"category_name\":\"Sport \xe2\x9a\xbd\"}")
                                                << QByteArray("category_name") << QString::fromUtf8("Sport \xe2\x9a\xbd");
        QTest::newRow("later duplicate key wins") << "category" << fx("{'category_id':'1','category_id':'2'}")
                                                  << QByteArray("category_id") << "2";
    }
    void fieldText()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, element);
        QFETCH(QByteArray, key);
        QFETCH(QString, expected);
        const auto value = fieldOf(kind, element, key.constData());
        QCOMPARE(value.value_or(QStringLiteral("<none>")), expected);
    }

    void writeBack()
    {
        const auto live = readOne<ChannelLive>(fx("{'num':1,'name':'A','epg_channel_id':null}")).value(0);
        QJsonObject written = live.toJson();
        // The absent field comes back as the string null, whereas epg_channel_id, which keeps its
        // JSON type, is written as a real JSON null. The number 1 in num is written as a string.
        QCOMPARE(written.value("tv_archive").toString(), QStringLiteral("null"));
        QVERIFY(written.value("epg_channel_id").isNull());
        QCOMPARE(written.value("num").toString(), QStringLiteral("1"));

        const auto numbered = readOne<ChannelLive>(fx("{'epg_channel_id':42}")).value(0);
        // The type survives as well: 42 is written as a number, not as the string that num would
        // become.
        QCOMPARE(numbered.toJson().value("epg_channel_id"), QJsonValue(42));
        QCOMPARE(numbered.epgChannelId(), QJsonValue(42));

        const auto movie = readOne<ChannelMovie>(fx("{'name':'M','rating':'null'}")).value(0);
        // Here the word null in the answer means no rating, so it is written as a JSON null and
        // not as a string.
        QVERIFY(movie.toJson().value("rating").isNull());
        QCOMPARE(movie.toJson().value("name").toString(), QStringLiteral("M"));

        // The text form keeps the written key order (Qt's objects sort theirs).
        const auto serie = readOne<ChannelSerie>(fx("{'name':'S','rating_5based':4.0}")).value(0);
        // All eight keys are written, including those the answer did not have, and 4.0 keeps its
        // decimal inside the quotes.
        QCOMPARE(serie.toJsonText(),
                 fx("{'num':'null','name':'S','series_id':'null','cover':'null','plot':'null',"
                      "'rating':'null','rating_5based':'4.0','category_id':'null'}"));
    }

    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("element");
        QTest::addColumn<bool>("viaQt"); // Qt's JSON holds no infinite numbers
        // The element carries keys of all four record kinds, so one row can serve every check
        // below; each kind picks out its own keys. The values mix escapes, a backslash, numbers,
        // empty text and null.
        QTest::newRow("full") << fx("{'num':1,'name':'Ça va \\\"x\\\"','stream_type':'live','stream_id':77,"
                                      "'stream_icon':'http://h/i.png','epg_channel_id':'a\\\\b','added':'1700000000',"
                                      "'is_adult':0,'category_id':'3','custom_sid':'','tv_archive':1,"
                                      "'direct_source':'','tv_archive_duration':7.5,'rating':5.0,"
                                      "'rating_5based':2.5,'series_id':9,'cover':null,'plot':'p',"
                                      "'category_name':'N','parent_id':0,'container_extension':'mkv'}") << true;
        QTest::newRow("empty object") << fx("{}") << true;
        QTest::newRow("null words") << fx("{'name':'NULL','rating':'null','epg_channel_id':[1,{'b':null}]}") << true;
        // Found by fuzzing: an overflowing number inside a kept-as-received value.
        QTest::newRow("overflow in kept value") << fx("{'epg_channel_id':{'a':[9990077E0000000999,-1e400]},'num':1e400}") << false;
    }
    void roundTrip()
    {
        QFETCH(QByteArray, element);
        QFETCH(bool, viaQt);
        // The argument is passed for its type alone, and its value is not used. A failed QCOMPARE
        // returns from the lambda only, so the remaining record kinds are still checked.
        auto check = [&](auto tag) {
            using T = decltype(tag);
            const T record = readOne<T>(element).value(0);
            // Through the stored (Qt JSON) form and through the ordered text form.
            if (viaQt)
                QCOMPARE(T::fromJson(record.toJson()), record);
            QCOMPARE(readOne<T>(record.toJsonText()).value(0), record);
        };
        check(CategoryModel{});
        check(ChannelLive{});
        check(ChannelMovie{});
        check(ChannelSerie{});
    }

    void wholeList_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("count"); // -1: the list fails
        QTest::newRow("empty list") << QByteArray("[]") << 0;
        QTest::newRow("blanks around") << QByteArray(" \n[ {} ]\n ") << 1;
        QTest::newRow("element not an object") << QByteArray("[{},null]") << -1;
        QTest::newRow("number element") << QByteArray("[1]") << -1;
        QTest::newRow("object instead of list") << fx("{'a':1}") << -1;
        // One complete record before the cut does not rescue the list: reading is all or nothing,
        // so a broken transfer cannot pass for a shorter catalogue.
        QTest::newRow("cut off") << fx("[{'name':'a'},{'name':'b") << -1;
        QTest::newRow("cut off after element") << fx("[{'name':'a'},") << -1;
        QTest::newRow("garbage") << QByteArray("<html>502 Bad Gateway</html>") << -1;
        QTest::newRow("trailing garbage") << fx("[{'name':'a'}] x") << -1;
        // The text up to the first closing bracket is a valid list by itself, so the reader has to
        // look at what follows it.
        QTest::newRow("list closed early") << fx("[{'name':'a'}],{'name':'b'}]") << -1;
        QTest::newRow("missing comma") << fx("[{'name':'a'} {'name':'b'}]") << -1;
        QTest::newRow("bad literal") << fx("[{'name':tru}]") << -1;
        QTest::newRow("bad number") << fx("[{'name':01}]") << -1;
        QTest::newRow("bad escape") << QByteArray("[{\"name\":\"a\\x\"}]") << -1;
        QTest::newRow("invalid utf-8") << QByteArray("[{\"name\":\"\xff\xfe\"}]") << -1;
        // No bytes at all is a failure, unlike [], which is a valid list of 0 records.
        QTest::newRow("empty body") << QByteArray() << -1;
    }
    void wholeList()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, count);
        // The output starts with one record in it, so the empty list row, which expects 0, also
        // shows that readList() replaces the old content instead of adding to it.
        QList<ChannelMovie> out{ChannelMovie{}};
        QString error;
        const bool ok = ChannelMovie::readList(body, out, &error);
        QCOMPARE(ok, count >= 0);
        if (ok)
            QCOMPARE(out.size(), count);
        else
            QVERIFY(!error.isEmpty());
    }

    void longListsReadInHalves_data()
    {
        QTest::addColumn<QByteArray>("element");
        QTest::addColumn<QByteArray>("bad"); // put in place of one element past the middle
        // A smaller piece size makes the cuts between pieces land in many more places, which is
        // what the boundary rows need.
        QTest::addColumn<qsizetype>("pieceBytes");
        QTest::newRow("plain") << fx("{'num':1,'name':'Channel'}") << QByteArray() << qsizetype(1 << 20);
        QTest::newRow("many short pieces") << fx("{'num':1,'name':'Channel'}") << QByteArray() << qsizetype(4096);
        // Record boundaries inside texts and inside nested values must not cut the list.
        QTest::newRow("boundary in a text") << fx("{'name':'a},{\\'b'}") << QByteArray() << qsizetype(4096);
        // The characters },{ inside the inner list look just like the border between two records,
        // yet cutting there would split one record in two.
        QTest::newRow("boundary in a nested value")
            << fx("{'epg_channel_id':[{'x':1},{'y':2}],'name':'n'}") << QByteArray() << qsizetype(4096);
        QTest::newRow("one bad element") << fx("{'name':'a'}") << QByteArray("null") << qsizetype(1 << 20);
        // The replacement closes the list and goes on with another object. Pieces read one at a
        // time might each look well formed, so the reader has to notice that the list as a whole
        // is not.
        QTest::newRow("list closed early inside")
            << fx("{'name':'a'}") << fx("{'name':'b'}],{'name':'c'}") << qsizetype(4096);
    }
    void longListsReadInHalves()
    {
        QFETCH(QByteArray, element);
        QFETCH(QByteArray, bad);
        QFETCH(qsizetype, pieceBytes);
        const bool ok = bad.isEmpty();
        QByteArray body = "[";
        // Makes the body slightly longer than 5 MiB whatever the element. For {"name":"a"}, 12
        // bytes plus a comma, 5242880 / 13 gives 403298, and adding 1 gives 403299 records.
        const int count = 5 * 1024 * 1024 / int(element.size() + 1) + 1;
        for (int i = 0; i < count; ++i) {
            if (i)
                body += ',';
            // The bad element sits at three quarters of the list, so a reader that handles the
            // second half separately must still report it for the whole.
            body += (!ok && i == count * 3 / 4) ? bad : element;
        }
        body += ']';
        const QByteArray original = body;
        QByteArray serialCopy = body;
        // The overload used for the comparison takes the capacity as well as the length. Reserving
        // ahead gives it at least 64 allocated bytes beyond the text.
        serialCopy.reserve(serialCopy.size() + 64);
        QList<ChannelLive> halves, serial;
        ChannelLive::setPieceBytesForTesting(pieceBytes);
        const bool halvesOk = ChannelLive::readList(body, halves, nullptr);
        // The piece size is a static setting that outlives this test. It is put back before the
        // first QCOMPARE, since a failing one returns at once and would leave the small size to
        // the tests that follow.
        ChannelLive::setPieceBytesForTesting(1 << 20);
        QCOMPARE(halvesOk, ok);
        // The body is handed over as a modifiable array, but must hold the same bytes afterwards.
        QCOMPARE(body, original);
        // The same text read through the other overload has to give the same verdict and, when it
        // succeeds, equal records in the same order.
        QCOMPARE(ChannelLive::readList(std::string_view(serialCopy.constData(), size_t(serialCopy.size())),
                                       size_t(serialCopy.capacity()), serial, nullptr),
                 ok);
        if (ok) {
            QCOMPARE(halves.size(), count);
            QVERIFY(halves == serial);
        }
    }

    // Records read from a list share blocks of text; one copied out of the list
    // must stay whole once the list is gone.
    void copiedRecordOutlivesItsList()
    {
        QByteArray body = fx("[{'name':'first','stream_id':1},{'name':'second','stream_id':2}]");
        std::optional<ChannelLive> kept;
        {
            QList<ChannelLive> list;
            QVERIFY(ChannelLive::readList(body, list, nullptr));
            kept = list.at(1);
        }
        // Reading another list after the first is gone gives its freed memory a chance to be
        // filled with different text. A copy that still pointed into the old block could then show
        // x characters in place of second.
        QByteArray other = fx("[{'name':'xxxxxxxxxxxx','stream_id':9}]");
        QList<ChannelLive> overwrite;
        QVERIFY(ChannelLive::readList(other, overwrite, nullptr));
        QCOMPARE(kept->name(), QStringLiteral("second"));
        // Comparing the whole text form covers the fields that name() does not touch, such as
        // stream_id.
        QCOMPARE(kept->toJsonText(), readOne<ChannelLive>(fx("{'name':'second','stream_id':2}")).value(0).toJsonText());
    }

    void movieDetail_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::newRow("backdrop list filtered") << fx("{'info':{'backdrop_path':['a','',null,'b']}}") << true;
        QTest::newRow("backdrop text fails") << fx("{'info':{'backdrop_path':'a'}}") << false;
        // An empty list is accepted where a video object belongs and means no video. The same
        // leniency does not hold for movie_data, nor for the answer as a whole.
        QTest::newRow("video empty list") << fx("{'info':{'video':[]}}") << true;
        QTest::newRow("video text fails") << fx("{'info':{'video':'x'}}") << false;
        QTest::newRow("info text fails") << fx("{'info':'x'}") << false;
        QTest::newRow("movie_data list fails") << fx("{'movie_data':[]}") << false;
        QTest::newRow("tags number fails") << fx("{'info':{'video':{'tags':1}}}") << false;
        QTest::newRow("empty list is not an object") << QByteArray("[]") << false;
        QTest::newRow("empty object") << QByteArray("{}") << true;
    }
    void movieDetail()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        const auto detail = MovieDetail::fromJsonBytes(body, nullptr);
        QCOMPARE(detail.has_value(), ok);
    }

    void movieDetailValues()
    {
        QByteArray body = fx("{'info':{'backdrop_path':['a','',null,'NULL','b'],'rating':7,"
                               "'releasedate':'2020-01-01','video':{'codec_name':'h264','width':1920,"
                               "'tags':{'language':'eng'}}},"
                               "'movie_data':{'stream_id':123,'container_extension':'mkv','name':''}}");
        const auto detail = MovieDetail::fromJsonBytes(body, nullptr);
        QVERIFY(detail);
        // Empty text, null and the word NULL are dropped from the middle of the list, and the
        // order of the rest is kept.
        QCOMPARE(detail->info->backdropPath, (QStringList{"a", "b"}));
        QCOMPARE(detail->info->rating, QStringLiteral("7"));
        QCOMPARE(detail->info->video->value("width"), QStringLiteral("1920"));
        QCOMPARE(detail->info->video->tags->language, QStringLiteral("eng"));
        QCOMPARE(detail->movieData->streamId, QStringLiteral("123"));
        // An empty name counts as no value, so the optional is unset instead of holding an empty
        // string.
        QVERIFY(!detail->movieData->name);

        QByteArray noVideo = fx("{'info':{'video':[]}}");
        // Only the video is missing; the info around it is still there, so the arrow on info is
        // valid here.
        QVERIFY(!MovieDetail::fromJsonBytes(noVideo, nullptr)->info->video);
    }

    void serieDetails_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("seasons"); // the keys offered; {"<fails>"} when it fails
        // An answer without seasons gives an empty list of keys, so a failure needs its own
        // marker. With <fails> the two cannot be mixed up.
        QTest::newRow("two seasons in order")
            << fx("{'episodes':{'1':[{'id':'11'}],'2':[{'id':'21'},{'id':'22'}]}}") << QStringList{"1", "2"};
        // A numeric sort would give 2, 10. The keys must come back as the answer lists them.
        QTest::newRow("answer order, not sorted")
            << fx("{'episodes':{'10':[],'2':[]}}") << QStringList{"10", "2"};
        QTest::newRow("episodes as list fails") << fx("{'episodes':[]}") << QStringList{"<fails>"};
        QTest::newRow("no episodes fails") << fx("{'info':{}}") << QStringList{"<fails>"};
        QTest::newRow("null episodes fails") << fx("{'episodes':null}") << QStringList{"<fails>"};
        QTest::newRow("season entry not a list fails") << fx("{'episodes':{'1':{}}}") << QStringList{"<fails>"};
        QTest::newRow("episode not an object fails") << fx("{'episodes':{'1':[1]}}") << QStringList{"<fails>"};
        // The key seasons is not what fills the season list; the keys offered come from episodes.
        QTest::newRow("seasons under another key")
            << fx("{'seasons':[{'id':1}],'episodes':{'1':[]}}") << QStringList{"1"};
        // Text in place of the backdrop list is tolerated for a series, although the same text
        // makes movie details fail. A number is refused, as the next row shows.
        QTest::newRow("backdrop text means none")
            << fx("{'info':{'backdrop_path':'x'},'episodes':{}}") << QStringList{};
        QTest::newRow("backdrop number fails")
            << fx("{'info':{'backdrop_path':3},'episodes':{}}") << QStringList{"<fails>"};
        QTest::newRow("season list of non-objects fails")
            << fx("{'season':[1],'episodes':{}}") << QStringList{"<fails>"};
    }
    void serieDetails()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, seasons);
        const auto details = SerieDetails::fromJsonBytes(body, nullptr);
        QCOMPARE(details ? details->seasonKeys() : QStringList{"<fails>"}, seasons);
        if (details)
            QVERIFY(details->season.isEmpty() || details->season.size() == 1);
    }

    void episodeInfo()
    {
        QByteArray body = fx("{'season':[{'id':1,'name':'S1'}],'episodes':{'1':["
                               "{'id':'11','container_extension':'mkv','info':[]},"
                               "{'id':12,'info':{'duration':'00:42:00','rating':8.0}}]}}");
        const auto details = SerieDetails::fromJsonBytes(body, nullptr);
        QVERIFY(details);
        QCOMPARE(details->season.value(0).name, QStringLiteral("S1"));
        // Episodes are looked up by the season's key as text, the same text that seasonKeys()
        // returns.
        const auto episodes = details->episodesOf("1");
        QCOMPARE(episodes.size(), 2);
        // An empty list for info means that this episode has none, and it does not spoil the
        // episode or its neighbour.
        QVERIFY(!episodes[0].info);
        QCOMPARE(episodes[0].containerExtension, QStringLiteral("mkv"));
        // The id was sent as the number 12 here and as text in the first episode; both end up as
        // text. The rating 8.0 keeps its decimal in the same way.
        QCOMPARE(episodes[1].id, QStringLiteral("12"));
        QCOMPARE(episodes[1].info->duration, QStringLiteral("00:42:00"));
        QCOMPARE(episodes[1].info->rating, QStringLiteral("8.0"));
    }

    void epg_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("count"); // -1: fails
        QTest::newRow("two entries") << fx("{'epg_listings':[{'title':'VA=='},{'id':1}]}") << 2;
        QTest::newRow("no listings fails") << fx("{}") << -1;
        QTest::newRow("listings object fails") << fx("{'epg_listings':{}}") << -1;
        QTest::newRow("entry not an object fails") << fx("{'epg_listings':[null]}") << -1;
        QTest::newRow("list answer fails") << QByteArray("[]") << -1;
        // A failure is counted as -1, so it stays apart from a guide that was read and has 0
        // entries.
        QTest::newRow("empty body fails") << QByteArray() << -1;
    }
    void epg()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, count);
        const auto list = EpgModel::listFromJsonBytes(body, nullptr);
        QCOMPARE(list ? int(list->size()) : -1, count);
        // These checks describe the entries of the two entries row, the only one with a positive
        // count. Another row with a positive count would need the same content. The title stays
        // exactly as received, and the missing description becomes the text null.
        if (count > 0) {
            QCOMPARE(list->at(0).title, QStringLiteral("VA=="));
            QCOMPARE(list->at(0).description, QStringLiteral("null"));
            QCOMPARE(list->at(1).id, QStringLiteral("1"));
        }
    }

    // Every answer has an element budget as well as a byte limit: an answer
    // over it is refused whole, with the neutral value, however few bytes its
    // elements take; real answers stay far inside it.
    void elementBudget_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("read");
        // Joins n copies of an item between head and tail. The item has to end in a comma, since
        // the last character is cut off: head [, item {}, and n = 2 give [{},{}].
        const auto repeated = [](const QByteArray &head, const QByteArray &item, int n, const QByteArray &tail) {
            QByteArray list = item.repeated(n);
            list.chop(1); // the last comma
            return head + list + tail;
        };
        // The repeated items alone reach MaxNodes, before the objects and lists around them are
        // counted.
        const int over = int(json::MaxNodes);
        QTest::newRow("details of zeros") << u"movie"_s << repeated("{'info':{'x':[", "0,", over, "]}}") << false;
        QTest::newRow("details of empty objects") << u"movie"_s << repeated("{'info':{'x':[", "{},", over, "]}}") << false;
        QTest::newRow("details of tiny texts") << u"movie"_s << repeated("{'info':{'x':[", "'a',", over, "]}}") << false;
        // This one has few elements; it is the 200 nested lists that have to be refused.
        QTest::newRow("details nested too deep") << u"movie"_s << "{'info':{'x':" + QByteArray(200, '[') + QByteArray(200, ']') + "}}" << false;
        QTest::newRow("guide of empty entries") << u"guide"_s << repeated("{'epg_listings':[", "{},", over, "]}") << false;
        QTest::newRow("guide within budget") << u"guide"_s << repeated("{'epg_listings':[", "{},", 1000, "]}") << true;
        QTest::newRow("details within budget") << u"movie"_s << repeated("{'info':{'backdrop_path':[", "'http://h/b.jpg',", 5000, "]}}") << true;
        // A list of empty records: each costs far more memory than its 3 bytes.
        const int records = 1000000; // 3 MB
        // Guards the row below. If the budget for a body of this size ever grew to a million
        // records, the list would no longer be over it and the row would test nothing.
        QVERIFY(records > ChannelMovie::recordBudget(3 * records));
        QTest::newRow("list of empty records") << u"list"_s << repeated("[", "{},", records, "]") << false;
        // The budget depends on the size of the body but has a floor, so this many records are
        // accepted even at 3 bytes each.
        QTest::newRow("list of empty records at the floor") << u"list"_s << repeated("[", "{},", int(ChannelMovie::kRecordFloor), "]") << true;
        // A single record is far below the record budget; the elements inside its one field must
        // still be counted.
        QTest::newRow("list record with a huge field") << u"list"_s << repeated("[{'name':[", "0,", over, "]}]") << false;
    }
    void elementBudget()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, body);
        QFETCH(bool, read);
        // The bodies in this table are written with single quotes but do not pass through fx(), so
        // the quotes are swapped here.
        body.replace('\'', '"');
        QString error;
        bool ok = false;
        if (kind == u"movie")
            ok = MovieDetail::fromJsonBytes(body, &error).has_value();
        else if (kind == u"serie")
            ok = SerieDetails::fromJsonBytes(body, &error).has_value();
        else if (kind == u"guide")
            ok = EpgModel::listFromJsonBytes(body, &error).has_value();
        else {
            QList<ChannelMovie> out;
            ok = ChannelMovie::readList(body, out, &error);
            // A refused list must leave nothing behind, not even the records read before the
            // budget ran out.
            QVERIFY(ok || out.isEmpty());
        }
        QVERIFY2(ok == read, qPrintable(error));
    }

    // A slideshow keeps at most twenty backdrops, whatever the provider lists.
    void backdropsKeptAtMostTwenty()
    {
        QByteArray body = "{\"info\":{\"backdrop_path\":[" + QByteArray("\"http://h/b.jpg\",").repeated(1000);
        // Removes the comma after the last repeated address, which would make the JSON invalid.
        body.chop(1);
        body += "]}}";
        const auto movie = MovieDetail::fromJsonBytes(body, nullptr);
        QVERIFY(movie && movie->info);
        // The 980 addresses beyond the limit are dropped without making the answer fail.
        QCOMPARE(movie->info->backdropPath.size(), 20);
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The moc file has to be
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TstCatalogueRecords)
#include "tst_catalogue_records.moc"
