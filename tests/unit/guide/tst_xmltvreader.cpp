/*
 * Feeds XMLTV bodies held in memory to the reader and checks the outcome it reports and the
 * programmes the guide keeps. Small helpers build a body, readGuide() feeds it in pieces into a
 * GuideBuilder, finish() settles the outcome, and listing() turns the guide into short strings to
 * compare. Tests that need the builder's own counters or an announced size drive the reader by
 * hand, in that same order. The time parser is called directly, apart from this path. Tests share
 * no state, since each body gets its own builder and reader.
 */
#include "core/guide/guidestore.h"
#include "core/guide/xmltvreader.h"

#include "guide.h"
#include "providersim.h"

#include <QTest>

#include <algorithm>
#include <limits>

using orvane::Guide;
using orvane::GuideBuilder;
using orvane::XmltvReader;
using Outcome = orvane::XmltvReader::Outcome;

Q_DECLARE_METATYPE(orvane::XmltvReader::Outcome)

namespace {

// What one run of readGuide() leaves behind. The guide is shared and outlives the builder and
// reader, which are local to that function.
struct Read
{
    Outcome outcome{Outcome::Reading};
    QString problem;
    std::shared_ptr<const Guide> guide; // null when nothing was kept
};

// Reads body in pieces of `piece` bytes, as the network hands it over.
Read readGuide(const QByteArray &body, const QList<std::pair<QString, QString>> &catalogue = {},
               const QTimeZone &zone = {}, qsizetype piece = 7, QByteArray contentEncoding = {},
               qint64 maxBytes = 0)
{
    // The builder is declared before the reader that is given its address, so it is destroyed
    // after it.
    GuideBuilder builder;
    // With no list the builder is left without a catalogue, and the tests then expect channels
    // such as "news" to be kept without being announced first.
    if (!catalogue.isEmpty())
        builder.setCatalogue(catalogue);
    XmltvReader reader(&builder, zone, std::move(contentEncoding));
    // Zero leaves the reader's own limit in force.
    if (maxBytes > 0)
        reader.setMaxXmlBytes(maxBytes);
    // The last piece is whatever remains: 20 bytes in pieces of 7 go in as 7, 7 and 6. An empty
    // body is never fed at all, so finish() alone has to judge it. A piece of 0 would never
    // advance.
    for (qsizetype at = 0; at < body.size(); at += piece) {
        // A false return means the reader wants no more input; the reason is then taken from
        // finish() and problem().
        if (!reader.feed(body.constData() + at, std::min(piece, body.size() - at)))
            break;
    }
    Read out;
    // finish() has to run before the problem and the programme count are read: only the end of the
    // input shows that a body was cut off, or that a programme without a stop has no follower.
    out.outcome = reader.finish();
    out.problem = reader.problem();
    if (builder.programmeCount() > 0)
        out.guide = Guide::fromBlock(builder.finish(0, 0));
    return out;
}

// The declaration says UTF-8, so rows about another encoding or a DOCTYPE write out their own
// document instead.
QByteArray tv(const QByteArray &inner)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv>\n" + inner + "</tv>\n";
}

// Title and extra go in unescaped, which lets a row put markup, entities or damaged bytes there. A
// null stop leaves the attribute out altogether, which is not the same as an empty one.
QByteArray programme(const char *channel, const char *start, const char *stop, const QByteArray &title,
                     const QByteArray &extra = {})
{
    QByteArray out = QByteArray("<programme channel=\"") + channel + "\" start=\"" + start + '"';
    if (stop)
        out += QByteArray(" stop=\"") + stop + '"';
    return out + "><title>" + title + "</title>" + extra + "</programme>\n";
}

// "title start-stop" of each programme of the channel, times as UTC hh:mm.
QStringList listing(const std::shared_ptr<const Guide> &guide, const QString &id)
{
    // No guide gives an empty list, so a refused body and a guide without the channel compare
    // alike here; the outcome tells them apart. Entries keep the guide's own order, so comparing
    // the list checks the sorting too.
    QStringList out;
    if (!guide)
        return out;
    const int channel = guide->channelOfId(id);
    for (const Guide::Entry &e : guide->programmesOf(channel)) {
        // Only the time of day is shown: programmes exactly a day apart would look the same.
        const auto hhmm = [](quint32 secs) {
            return QDateTime::fromSecsSinceEpoch(secs, Qt::UTC).toString(QStringLiteral("hh:mm"));
        };
        out << guide->text(e.title) + QLatin1Char(' ') + hhmm(e.start) + QLatin1Char('-') + hhmm(e.stop);
    }
    return out;
}

} // namespace

class TestXmltvReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void times_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("zone");
        QTest::addColumn<qint64>("expected"); // -1: no value
        // Most rows write this one instant in different ways: 14:00 at +0200 and 06:30 at -0530
        // are both 12:00 UTC.
        const qint64 noon = QDateTime(QDate(2026, 7, 1), QTime(12, 0), Qt::UTC).toSecsSinceEpoch();
        QTest::newRow("offset +0200") << QByteArray("20260701140000 +0200") << QString() << noon;
        QTest::newRow("offset -0530") << QByteArray("20260701063000 -0530") << QString() << noon;
        QTest::newRow("no seconds") << QByteArray("202607011200 +0000") << QString() << noon;
        QTest::newRow("Z") << QByteArray("20260701120000 Z") << QString() << noon;
        QTest::newRow("no offset: UTC") << QByteArray("20260701120000") << QString() << noon;
        // Paris is two hours ahead of UTC in July and one hour in January, so 14:00 and 13:00 both
        // come out as 12:00 UTC. A fixed offset for the zone would fail one of the two rows.
        QTest::newRow("no offset: the provider's zone, summer time")
            << QByteArray("20260701140000") << QStringLiteral("Europe/Paris") << noon;
        QTest::newRow("no offset: the provider's zone, winter time")
            << QByteArray("20260101130000") << QStringLiteral("Europe/Paris")
            << QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC).toSecsSinceEpoch();
        QTest::newRow("surrounding spaces") << QByteArray("  20260701120000 +0000 ") << QString() << noon;
        QTest::newRow("month 13") << QByteArray("20261301120000 +0000") << QString() << qint64(-1);
        // The fifth character is the letter O, not a zero.
        QTest::newRow("letters") << QByteArray("2026O701120000") << QString() << qint64(-1);
        QTest::newRow("bad offset") << QByteArray("20260701120000 +2500") << QString() << qint64(-1);
        QTest::newRow("offset written +02:00") << QByteArray("20260701140000 +02:00") << QString() << noon;
        QTest::newRow("offset written -05:30") << QByteArray("20260701063000 -05:30") << QString() << noon;
        // Every field is within its own range here (month 2, day 31), so only a check against the
        // calendar can turn it down. The three rows ask for that check without an offset, with
        // one, and with a zone.
        QTest::newRow("31 February, no offset") << QByteArray("20260231120000") << QString() << qint64(-1);
        QTest::newRow("31 February, offset") << QByteArray("20260231120000 +0000") << QString() << qint64(-1);
        QTest::newRow("31 February, the provider's zone")
            << QByteArray("20260231120000") << QStringLiteral("Europe/Paris") << qint64(-1);
        // The counterpart of the 31 February rows: 2028 is divisible by 4, so the day exists and
        // must not be turned down.
        QTest::newRow("29 February of a leap year")
            << QByteArray("20280229120000 +0000") << QString()
            << QDateTime(QDate(2028, 2, 29), QTime(12, 0), Qt::UTC).toSecsSinceEpoch();
        // 29 March 2026, Paris: 02:00 becomes 03:00. A skipped time keeps the
        // offset before the change, landing as far past it as written.
        QTest::newRow("skipped by the clocks: the offset before the change")
            << QByteArray("20260329023000") << QStringLiteral("Europe/Paris")
            << QDateTime(QDate(2026, 3, 29), QTime(1, 30), Qt::UTC).toSecsSinceEpoch();
        // 01:59 is still at +1, so it is 00:59 UTC, one minute before the clocks move at 01:00
        // UTC.
        QTest::newRow("just before the change")
            << QByteArray("20260329015900") << QStringLiteral("Europe/Paris")
            << QDateTime(QDate(2026, 3, 29), QTime(0, 59), Qt::UTC).toSecsSinceEpoch();
        // 03:00 is at +2, which is 01:00 UTC, the very instant of the change. The skipped 02:30
        // above, taken at +1, is 01:30 UTC and so falls after this one.
        QTest::newRow("just after the change")
            << QByteArray("20260329030000") << QStringLiteral("Europe/Paris")
            << QDateTime(QDate(2026, 3, 29), QTime(1, 0), Qt::UTC).toSecsSinceEpoch();
        // 25 October 2026, Paris: 03:00 becomes 02:00 again; the first 02:30 counts.
        QTest::newRow("shown twice by the clocks: the first occurrence")
            << QByteArray("20261025023000") << QStringLiteral("Europe/Paris")
            << QDateTime(QDate(2026, 10, 25), QTime(0, 30), Qt::UTC).toSecsSinceEpoch();
        // 03:00 is shown only once that night, already at +1, so it is 02:00 UTC. The first 02:30
        // above is still at +2, hence 00:30 UTC, two and a half hours of clock change and time
        // earlier than the written half hour suggests.
        QTest::newRow("after the second 03:00")
            << QByteArray("20261025030000") << QStringLiteral("Europe/Paris")
            << QDateTime(QDate(2026, 10, 25), QTime(2, 0), Qt::UTC).toSecsSinceEpoch();
        QTest::newRow("empty") << QByteArray() << QString() << qint64(-1);
    }

    void times()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, zone);
        QFETCH(qint64, expected);
        // The parser takes a view on the bytes, not a copy, so text has to stay alive during the
        // call.
        const std::optional<qint64> got =
            orvane::parseXmltvTime({text.constData(), size_t(text.size())}, QTimeZone(zone.toUtf8()));
        // A missing value is mapped to -1 so that one column covers both results. -1 is also a
        // real time, the last second of 1969, so no row may expect that one.
        QCOMPARE(got.value_or(-1), expected);
    }

    // A small guide, read in pieces of every size from one byte: the same listing.
    void piecesOfAnySize()
    {
        // The second programme is written at +0100, so its 14:00 to 15:30 is listed as 13:00 to
        // 14:30.
        const QByteArray body = tv(programme("news", "20260701120000 +0000", "20260701130000 +0000", "Midi")
                                   + programme("news", "20260701140000 +0100", "20260701153000 +0100",
                                               "Le Journal de l'\xc3\x89t\xc3\xa9"));
        const QStringList expected{QStringLiteral("Midi 12:00-13:00"),
                                   QStringLiteral("Le Journal de l'Été 13:00-14:30")};
        // Pieces of one byte split tags, attributes and the two-byte letters of the second title
        // between calls of feed(); the last size hands over the whole body at once.
        for (const qsizetype piece : {qsizetype(1), qsizetype(2), qsizetype(13), body.size()}) {
            const Read r = readGuide(body, {}, {}, piece);
            QCOMPARE(r.outcome, Outcome::Complete);
            QCOMPARE(listing(r.guide, QStringLiteral("news")), expected);
        }
    }

    // Faults and odd guides: the outcome, and what is kept of channel "news".
    void cases_data()
    {
        // The outcome travels as an int, and cases() compares it as one.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QStringList>("kept");
        // a and b follow each other without a gap, 12:00 to 13:00 and 13:00 to 14:00, and most
        // rows are built from them.
        const QByteArray a = programme("news", "20260701120000 +0000", "20260701130000 +0000", "A");
        const QByteArray b = programme("news", "20260701130000 +0000", "20260701140000 +0000", "B");

        // The wrong closing tag stands inside B, after A has been closed, so A is complete when
        // the error is met.
        QTest::newRow("broken in the middle: what came before is kept")
            << QByteArray(tv(a + b)).replace("<title>B</title>", "<title>B</oops>")
            << int(Outcome::Broken) << QStringList{QStringLiteral("A 12:00-13:00")};
        // The cut falls just before B's title. All the bytes up to there are well formed, so the
        // fault only shows when the input ends.
        QTest::newRow("cut off in the middle: what came before is kept")
            << tv(a + b).left(tv(a + b).indexOf("<title>B")) << int(Outcome::Broken)
            << QStringList{QStringLiteral("A 12:00-13:00")};
        // A takes its end from B's start at 12:30. B has neither a stop nor a follower, so there
        // is no end to give it.
        QTest::newRow("without stop: ends at the next one's start, the last one is left out")
            << tv(programme("news", "20260701120000 +0000", nullptr, "A")
                  + programme("news", "20260701123000 +0000", nullptr, "B"))
            << int(Outcome::Complete) << QStringList{QStringLiteral("A 12:00-12:30")};
        // A claims to run until 14:00 but B starts at 13:00, so A is cut back to 13:00 and the
        // entries never overlap.
        QTest::newRow("overlapping: each ends where the next begins")
            << tv(programme("news", "20260701120000 +0000", "20260701140000 +0000", "A") + b)
            << int(Outcome::Complete) << QStringList{QStringLiteral("A 12:00-13:00"), QStringLiteral("B 13:00-14:00")};
        // Read in the order B, A, "A again", B. The two at 12:00 share a start, so the one read
        // first wins, and the list comes out sorted by start although B came first.
        QTest::newRow("duplicates and any order: one per start, the first read")
            << tv(b + a + programme("news", "20260701120000 +0000", "20260701130000 +0000", "A again") + b)
            << int(Outcome::Complete) << QStringList{QStringLiteral("A 12:00-13:00"), QStringLiteral("B 13:00-14:00")};
        // X would last minus one hour and Y has no usable start. Both are dropped without spoiling
        // the outcome.
        QTest::newRow("ends before it starts, or has no start: left out")
            << tv(programme("news", "20260701130000 +0000", "20260701120000 +0000", "X")
                  + programme("news", "garbage", "20260701120000 +0000", "Y") + a)
            << int(Outcome::Complete) << QStringList{QStringLiteral("A 12:00-13:00")};
        // The b element is dropped but its text stays, while the escaped i tags become literal
        // characters of the title and are not parsed a second time.
        QTest::newRow("markup in a title is plain text")
            << tv(programme("news", "20260701120000 +0000", "20260701130000 +0000",
                            "Big <b>bold</b> &lt;i&gt;news&lt;/i&gt; &amp; more"))
            << int(Outcome::Complete) << QStringList{QStringLiteral("Big bold <i>news</i> & more 12:00-13:00")};
        // The guide is asked for "news", so the spaces and capitals of the body have to be gone by
        // then.
        QTest::newRow("ids trimmed and without letter case")
            << tv(programme("  NEWS ", "20260701120000 +0000", "20260701130000 +0000", "A"))
            << int(Outcome::Complete) << QStringList{QStringLiteral("A 12:00-13:00")};
        QTest::newRow("unknown encoding: refused")
            << QByteArray("<?xml version=\"1.0\" encoding=\"x-klingon\"?><tv>" + a + "</tv>")
            << int(Outcome::Refused) << QStringList{};
        // These two letters are single bytes in Latin-1 and would not be valid UTF-8, so the row
        // only passes if the declared encoding is used.
        QTest::newRow("Latin-1 is read")
            << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><tv>"
                          + programme("news", "20260701120000 +0000", "20260701130000 +0000", "\xc9t\xe9")
                          + "</tv>")
            << int(Outcome::Complete) << QStringList{QStringLiteral("Été 12:00-13:00")};
        // Each level repeats the one below ten times: a is 10 characters, b 100, c 1,000 and d
        // 10,000, so the title would grow to 30,000.
        QTest::newRow("entity expansion bomb: refused, nothing expanded")
            << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE tv [<!ENTITY a \"aaaaaaaaaa\">"
                          "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                          "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]><tv>"
                          + programme("news", "20260701120000 +0000", "20260701130000 +0000", "&d;&d;&d;")
                          + "</tv>")
            << int(Outcome::Refused) << QStringList{};
        QTest::newRow("external entity: refused")
            << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE tv [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><tv>"
                          + programme("news", "20260701120000 +0000", "20260701130000 +0000", "&x;") + "</tv>")
            << int(Outcome::Refused) << QStringList{};
        // Unlike the row above, no entity is declared or used; the DOCTYPE merely names a file, so
        // the guide itself can be read in full.
        QTest::newRow("an external DTD is named, never read") << QByteArray(
            "<?xml version=\"1.0\"?><!DOCTYPE tv SYSTEM \"file:///etc/passwd\"><tv>" + a + "</tv>")
                                                              << int(Outcome::Complete)
                                                              << QStringList{QStringLiteral("A 12:00-13:00")};
        // Nothing arrived, which counts as not being a guide rather than as a broken one.
        QTest::newRow("empty") << QByteArray() << int(Outcome::NotAGuide) << QStringList{};
        QTest::newRow("JSON") << QByteArray("[]") << int(Outcome::NotAGuide) << QStringList{};
        // This page happens to be well-formed XML, so it is the elements, not a parse error, that
        // show it is no guide.
        QTest::newRow("an HTML error page") << QByteArray("<html><body><b>502</b> Bad gateway</body></html>")
                                            << int(Outcome::NotAGuide) << QStringList{};
        QTest::newRow("XML but no guide") << QByteArray("<?xml version=\"1.0\"?><rss><item/></rss>")
                                          << int(Outcome::NotAGuide) << QStringList{};
        // With b's place taken by a damaged programme, A and C remain with an hour's gap between
        // them; neither is stretched to fill it.
        const QByteArray c = programme("news", "20260701140000 +0000", "20260701150000 +0000", "C");
        // The tv element is itself one level, so kMaxDepth elements inside it go one past the
        // limit. The programme comes after them and is therefore never reached.
        QTest::newRow("nested deeper than the limit: refused")
            << tv(QByteArray("<a>").repeated(XmltvReader::kMaxDepth) + QByteArray("</a>").repeated(XmltvReader::kMaxDepth)
                  + a)
            << int(Outcome::Refused) << QStringList{};
        // One element fewer, plus tv, makes exactly kMaxDepth. Together with the row above this
        // pins the limit to the exact level.
        QTest::newRow("nested as deep as the limit: read")
            << tv(QByteArray("<a>").repeated(XmltvReader::kMaxDepth - 1)
                  + QByteArray("</a>").repeated(XmltvReader::kMaxDepth - 1) + a)
            << int(Outcome::Complete) << QStringList{QStringLiteral("A 12:00-13:00")};
        // The oversized token stands before the programme, so nothing has been collected when the
        // reader gives up. The attribute row below is laid out the same way.
        QTest::newRow("a comment over the token limit: refused")
            << tv("<!--" + QByteArray(XmltvReader::kMaxTokenBytes + 1000, 'x') + "-->" + a) << int(Outcome::Refused)
            << QStringList{};
        QTest::newRow("an attribute over the token limit: refused")
            << tv("<channel id=\"" + QByteArray(XmltvReader::kMaxTokenBytes + 1000, 'x') + "\"/>" + a)
            << int(Outcome::Refused) << QStringList{};
        // Needs the limits to leave room for 200,000 bytes of text in one element; lowering them
        // below that breaks this row.
        QTest::newRow("a long description under the limit: read")
            << tv(programme("news", "20260701120000 +0000", "20260701130000 +0000", "A",
                            "<desc>" + QByteArray(200000, 'd') + "</desc>"))
            << int(Outcome::Complete) << QStringList{QStringLiteral("A 12:00-13:00")};
        // The title holds two bytes that never occur in UTF-8 and ends on a lead byte whose second
        // byte is missing. The outcome stays Complete: the loss is one programme, not the guide.
        QTest::newRow("bytes that are not UTF-8 cost their programme only")
            << tv(a + programme("news", "20260701130000 +0000", "20260701140000 +0000", "B\xff\xfe caf\xc3")
                  + c)
            << int(Outcome::Complete) << QStringList{QStringLiteral("A 12:00-13:00"), QStringLiteral("C 14:00-15:00")};
        // This byte is valid UTF-8, but XML 1.0 does not allow the character, so a check of the
        // encoding alone would let it through to the parser.
        QTest::newRow("a control character costs its programme only")
            << tv(a + programme("news", "20260701130000 +0000", "20260701140000 +0000", "B\x01") + c)
            << int(Outcome::Complete) << QStringList{QStringLiteral("A 12:00-13:00"), QStringLiteral("C 14:00-15:00")};
        // The declaration uses single quotes and small letters, and has to be recognised all the
        // same; otherwise the last byte of the title would count as damage and cost the programme.
        QTest::newRow("a guide declared Latin-1 is not checked as UTF-8")
            << QByteArray("<?xml version='1.0' encoding='iso-8859-1'?><tv>"
                          + programme("news", "20260701120000 +0000", "20260701130000 +0000", "Caf\xe9") + "</tv>")
            << int(Outcome::Complete) << QStringList{QStringLiteral("Café 12:00-13:00")};
    }

    void cases()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, outcome);
        QFETCH(QStringList, kept);
        const Read r = readGuide(body);
        QCOMPARE(int(r.outcome), outcome);
        QCOMPARE(listing(r.guide, QStringLiteral("news")), kept);
        // A problem text is given exactly when the outcome is not Complete, so callers may go by
        // either.
        QCOMPARE(r.problem.isEmpty(), outcome == int(Outcome::Complete));
        // A passwd file normally has such an entry; finding it here would mean that a file named
        // in the DOCTYPE had been opened and quoted.
        QVERIFY(!r.problem.contains(QStringLiteral("root:")));
    }

    // Each kind of fault, at each of 32 places in turn (every place in a block
    // of 16 bytes, twice), between valid sequences of 2, 3 and 4 bytes: the
    // damaged programme alone is lost, its neighbours keep every character.
    void utf8FaultsAtEveryPlace()
    {
        // Some entries break off in the middle of a sequence. They stay incomplete because the
        // text placed after them starts with a lead byte, not a continuation byte. The last two
        // are valid UTF-8 but are characters that XML 1.0 forbids.
        const QByteArray faults[] = {"\xff", "\xc0\xaf", "\xe0\x80\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80",
                                     "\xf8\x88\x80\x80\x80", "\xc3", "\xe2\x82", "\xf0\x9f\x93", "\x80\x80", "\x01",
                                     "\x0b"};
        // 17 bytes long, so it never fits inside one block of 16 and some part of it always
        // crosses a boundary.
        const QByteArray mixed = "\xce\xb1\xe2\x82\xac\xf0\x9f\x93\xba\xd8\xb3 \xc3\xa9t\xc3\xa9";
        const QString mixedText = QString::fromUtf8(mixed);
        for (const QByteArray &fault : faults) {
            for (int shift = 0; shift < 32; ++shift) {
                const QByteArray before = QByteArray(shift, 'x') + mixed;
                const QByteArray body =
                    tv(programme("news", "20260701120000 +0000", "20260701130000 +0000", before)
                       + programme("news", "20260701130000 +0000", "20260701140000 +0000",
                                   QByteArray(shift, 'y') + fault + mixed)
                       + programme("news", "20260701140000 +0000", "20260701150000 +0000", mixed + mixed));
                const Read r = readGuide(body);
                // The loops run 12 faults at 32 shifts, 384 bodies in all, without data rows, so
                // the message has to say which one failed.
                const QByteArray where = fault.toHex() + " after " + QByteArray::number(shift);
                QVERIFY2(r.outcome == Outcome::Complete, where.constData());
                // The middle programme is gone, and the first still ends at 13:00 and the last
                // still starts at 14:00.
                QCOMPARE(listing(r.guide, QStringLiteral("news")),
                         (QStringList{QString(shift, QLatin1Char('x')) + mixedText + QStringLiteral(" 12:00-13:00"),
                                      mixedText + mixedText + QStringLiteral(" 14:00-15:00")}));
            }
        }
    }

    // Only the catalogue's channels are kept; a programme of another channel is skipped.
    void catalogueChannelsOnly()
    {
        // Built by hand instead of through readGuide(), because skippedUnknown() is asked of the
        // builder itself.
        GuideBuilder builder;
        // Each pair is a stream id and a guide id. "News" and " news " are equal once trimmed and
        // without letter case, so streams 101 and 102 share a channel.
        builder.setCatalogue({{QStringLiteral("101"), QStringLiteral("News")},
                              {QStringLiteral("102"), QStringLiteral(" news ")},
                              {QStringLiteral("103"), QStringLiteral("films")}});
        XmltvReader reader(&builder);
        const QByteArray body = tv(programme("NEWS", "20260701120000 +0000", "20260701130000 +0000", "A")
                                   + programme("elsewhere", "20260701120000 +0000", "20260701130000 +0000", "Z"));
        QVERIFY(reader.feed(body.constData(), body.size()));
        QCOMPARE(reader.finish(), Outcome::Complete);
        QCOMPARE(builder.skippedUnknown(), 1);
        const auto guide = Guide::fromBlock(builder.finish(0, 0));
        QVERIFY(guide);
        QCOMPARE(guide->programmeCount(), 1);
        QCOMPARE(guide->channelOfStream(QStringLiteral("101")), guide->channelOfStream(QStringLiteral("102")));
        // The comparison above would also hold if both streams were unknown; the single programme
        // shows that they were found.
        QCOMPARE(guide->programmesOf(guide->channelOfStream(QStringLiteral("101"))).size(), size_t(1));
        QVERIFY(guide->programmesOf(guide->channelOfStream(QStringLiteral("103"))).empty());
        QCOMPARE(guide->channelOfStream(QStringLiteral("999")), -1);
    }

    // gzip told by its first bytes or by the header; concatenated members;
    // a cut-off compressed body keeps what came before.
    void gzip()
    {
        const QByteArray body = tv(programme("news", "20260701120000 +0000", "20260701130000 +0000", "A")
                                   + programme("news", "20260701130000 +0000", "20260701140000 +0000", "B"));
        const QByteArray packed = orvane::sim::gzipped(body);
        // These two bytes open every gzip stream; the run without an encoding has nothing else to
        // go by.
        QVERIFY(packed.startsWith("\x1f\x8b"));
        for (const QByteArray &encoding : {QByteArray(), QByteArray("gzip")}) {
            const Read r = readGuide(packed, {}, {}, 5, encoding);
            QCOMPARE(r.outcome, Outcome::Complete);
            QCOMPARE(listing(r.guide, QStringLiteral("news")).size(), 2);
        }
        // Finds the end of A and then the start of B. The first member thus holds the head and A,
        // the second B and the closing tag, and neither is a whole document alone.
        const qsizetype half = body.indexOf("<programme", body.indexOf("</programme>"));
        const QByteArray first = orvane::sim::gzipped(body.left(half));
        const QByteArray members = first + orvane::sim::gzipped(body.mid(half));
        // Pieces of every size, one of them ending exactly where the first member does.
        for (const qsizetype piece : {qsizetype(7), first.size(), first.size() - 1, qsizetype(1)}) {
            const Read two = readGuide(members, {}, {}, piece);
            QCOMPARE(two.outcome, Outcome::Complete);
            QCOMPARE(listing(two.guide, QStringLiteral("news")).size(), 2);
        }
        // Announced as gzip but sent plain: read as XML.
        QCOMPARE(readGuide(body, {}, {}, 5, "gzip").outcome, Outcome::Complete);
        // A gzip stream ends in 8 bytes of checksum and length, so cutting 20 also removes
        // compressed data.
        const Read cut = readGuide(packed.left(packed.size() - 20));
        QCOMPARE(cut.outcome, Outcome::Broken);
        // The first 10 bytes are the fixed gzip header, so the body is still taken for gzip and
        // fails while unpacking. Either outcome will do.
        const Read damaged = readGuide(packed.left(10) + QByteArray(packed.size() - 10, 'x'));
        QVERIFY(damaged.outcome == Outcome::NotAGuide || damaged.outcome == Outcome::Broken);
    }

    // An announced length is a hint: 2^60 (or anything past the budget,
    // negative, or overflowing once scaled for gzip) takes no room and never hangs.
    void absurdAnnouncedLength()
    {
        const QByteArray body = tv(programme("news", "20260701120000 +0000", "20260701130000 +0000", "A"));
        for (const qint64 announced : {qint64(1) << 60, std::numeric_limits<qint64>::max(), qint64(-5),
                                       XmltvReader::kMaxXmlBytes}) {
            // The plain and the packed body are both tried, since an announced gzip length is
            // scaled before use.
            for (const QByteArray &sent : {body, orvane::sim::gzipped(body)}) {
                GuideBuilder builder;
                XmltvReader reader(&builder);
                // The size is announced before the first piece, as a response header would be.
                reader.setExpectedSize(announced);
                QVERIFY(reader.feed(sent.constData(), sent.size()));
                QCOMPARE(reader.finish(), Outcome::Complete);
                QCOMPARE(builder.programmeCount(), 1);
            }
        }
        // Asks the builder directly, without the reader in between, so the builder has to bound
        // both extremes by itself.
        GuideBuilder direct;
        direct.reserveFor(std::numeric_limits<qint64>::min());
        direct.reserveFor(std::numeric_limits<qint64>::max());
        QVERIFY(direct.heldBytes() < 2LL * XmltvReader::kMaxXmlBytes);
    }

    // A body without end stops at the size limit, compressed or not, and keeps nothing.
    void sizeLimit()
    {
        // No closing tag is ever written, so without the limit this body would count as cut off.
        QByteArray endless = "<tv>";
        while (endless.size() < 200000)
            endless += programme("news", "20260701120000 +0000", "20260701130000 +0000", "A");
        // In pieces of 4096, 24 make 98,304 bytes and the 25th brings 102,400, past the limit of
        // 100,000.
        const Read plain = readGuide(endless, {}, {}, 4096, {}, 100000);
        QCOMPARE(plain.outcome, Outcome::Refused);
        // The same programme over and over packs to far less than 100,000 bytes, so the limit has
        // to count what comes out of the unpacking.
        const Read packed = readGuide(orvane::sim::gzipped(endless), {}, {}, 4096, {}, 100000);
        QCOMPARE(packed.outcome, Outcome::Refused);
    }

    // The simulator's generated guide: every programme read, ids partly matching.
    void generatedGuide()
    {
        orvane::sim::GuidePlan plan;
        plan.channelIds = orvane::sim::generatedGuideChannelIds(40);
        plan.days = 2;
        plan.startUtc = QDateTime(QDate(2026, 7, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
        const QByteArray body = plan.channelIds.isEmpty() ? QByteArray() : orvane::sim::xmltvGuide(plan);
        QList<std::pair<QString, QString>> catalogue;
        for (int i = 0; i < 40; ++i) {
            // Leaves out every third stream: 3000003, 3000006 and so on.
            if (i % 3 != 2)
                catalogue.append({QString::number(3000001 + i), QStringLiteral("gen.%1").arg(3000001 + i)});
        }
        const Read r = readGuide(body, catalogue, {}, 65536);
        QCOMPARE(r.outcome, Outcome::Complete);
        QVERIFY(r.guide);
        // Channels 7 and 14 are written "  GEN.300000x " and still match; 20 and 40 are unknown.
        QVERIFY(!r.guide->programmesOf(r.guide->channelOfStream(QStringLiteral("3000007"))).empty());
        // This stream is in the catalogue (i is 19, and 19 % 3 is 1), so the -1 comes from the
        // guide having no channel that matches it.
        QCOMPARE(r.guide->channelOfStream(QStringLiteral("3000020")), -1);
        QCOMPARE(r.guide->channelOfStream(QStringLiteral("3000003")), -1); // no guide id in the catalogue
        const auto day = r.guide->programmesOf(r.guide->channelOfStream(QStringLiteral("3000001")));
        // The first programme starts with the plan, and the last ends no earlier than two days,
        // 172,800 seconds, later.
        QCOMPARE(qint64(day.front().start), plan.startUtc);
        QVERIFY(qint64(day.back().stop) >= plan.startUtc + 2 * 86400);
        QVERIFY(r.guide->text(day.front().description).contains(QStringLiteral("Édition")));
        // Entities and character references arrive as the characters they stand for.
        QStringList titles;
        for (const auto &p : day)
            titles << r.guide->text(p.title);
        QVERIFY(titles.contains(QStringLiteral("Questions & réponses")));
        QVERIFY(titles.contains(QStringLiteral("Séries du soir")));
        // A Greek channel (3000013) and an Arabic one (3000005): texts outside Latin,
        // descriptions of 100 to 600 characters, first category kept.
        const std::pair<const char *, QChar::Script> scripts[] = {{"3000013", QChar::Script_Greek},
                                                                  {"3000005", QChar::Script_Arabic}};
        for (const auto &[stream, script] : scripts) {
            const auto programmes = r.guide->programmesOf(r.guide->channelOfStream(QString::fromLatin1(stream)));
            QVERIFY(programmes.size() > 40);
            for (const auto &p : programmes) {
                const QString title = r.guide->text(p.title);
                const QString description = r.guide->text(p.description);
                // One character of the script is enough, since spaces, digits and punctuation
                // belong to no single script.
                QVERIFY2(std::any_of(title.begin(), title.end(), [&](QChar c) { return c.script() == script; }),
                         qPrintable(title));
                QVERIFY2(description.size() >= 100 && description.size() <= 600, qPrintable(description));
                QVERIFY(!r.guide->text(p.category).isEmpty());
            }
        }
    }
};

// The reader needs no window, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestXmltvReader)
#include "tst_xmltvreader.moc"
