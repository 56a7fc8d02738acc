// The display rules of the details and seasons screens, as tables: stars and
// rating text, shortening of long values, the slideshow's pictures, and the
// episode duration and rating texts.

#include "ui/details/detailtext.h"

#include <QTest>

using namespace orvane;
using namespace Qt::StringLiterals;
using detailtext::Star;

// Checks the text and picture rules as pure functions: a value goes in, and the result is compared
// with a table. Each slot ending in _data fills the table for the slot of the same name, which
// then runs once per row and fetches its columns by name. Column names and types must therefore
// agree between addColumn, the row and QFETCH. The declaration here makes an optional string
// usable as a column type, so that an absent value can be told from an empty one.
Q_DECLARE_METATYPE(std::optional<QString>)

class TestDetailText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void stars_data()
    {
        QTest::addColumn<QString>("rating");
        QTest::addColumn<QString>("row"); // F full, H half, E empty
        QTest::addColumn<QString>("label");
        // Two points make one star: 7.3 halves to 3.65, drawn as three full stars, a half and an
        // empty one.
        QTest::newRow("7.3") << u"7.3"_s << u"FFFHE"_s << u"7.3/10"_s;
        QTest::newRow("7.46 rounds") << u"7.46"_s << u"FFFHE"_s << u"7.5/10"_s;
        QTest::newRow("8") << u"8"_s << u"FFFFE"_s << u"8.0/10"_s;
        QTest::newRow("10") << u"10"_s << u"FFFFF"_s << u"10.0/10"_s;
        // The row stops at five stars although 12 would make six, while the label keeps the number
        // as sent.
        QTest::newRow("12 not limited") << u"12"_s << u"FFFFF"_s << u"12.0/10"_s;
        QTest::newRow("1") << u"1"_s << u"HEEEE"_s << u"1.0/10"_s;
        QTest::newRow("0") << u"0"_s << u"EEEEE"_s << u"0.0/10"_s;
        QTest::newRow("-1") << u"-1"_s << u"EEEEE"_s << u"-1.0/10"_s;
        QTest::newRow("abc") << u"abc"_s << u"EEEEE"_s << u"0.0/10"_s;
        QTest::newRow("empty") << QString() << u"EEEEE"_s << u"0.0/10"_s;
        QTest::newRow("nan") << u"nan"_s << u"EEEEE"_s << u"0.0/10"_s;
        QTest::newRow("inf") << u"inf"_s << u"EEEEE"_s << u"0.0/10"_s;
    }
    void stars()
    {
        QFETCH(QString, rating);
        QFETCH(QString, row);
        QFETCH(QString, label);
        QString drawn;
        // Writing the row as letters also checks its length: four or six stars would fail the
        // comparison.
        for (const Star star : detailtext::stars(rating))
            drawn += star == Star::Full ? u'F' : star == Star::Half ? u'H' : u'E';
        QCOMPARE(drawn, row);
        QCOMPARE(detailtext::ratingLabel(rating), label);
    }

    void shortened_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("toggle");
        // 49 letters, a blank and 50 letters make exactly 100 characters. The blank is there to
        // show that a value at the limit is not cut at it.
        const QString hundred = QString(u'a').repeated(49) + u' ' + QString(u'b').repeated(50);
        QTest::newRow("100 kept whole") << hundred << hundred << false;
        // With no blank to cut at, the first 100 characters stay and the dots come on top, so the
        // result has 103.
        QTest::newRow("101 without blank") << QString(u'c').repeated(101) << QString(u'c').repeated(100) + u"..."_s
                                            << true;
        QTest::newRow("250 without blank") << QString(u'p').repeated(250) << QString(u'p').repeated(100) + u"..."_s
                                            << true;
        // Cut at the last blank of the first 100: the blank and what follows go.
        const QString words = u"one two three "_s.repeated(20);
        // The text repeats every 14 characters, so the last blank within the first 100 is at index
        // 97. The result is 97 characters, ending in "three", plus the dots.
        QTest::newRow("cut at last blank") << words << words.left(words.left(100).lastIndexOf(u' ')) + u"..."_s
                                           << true;
        // Only the space character counts, not a tab or a line break.
        const QString tabs = QString(u'x').repeated(40) + u"\t\n"_s + QString(u'y').repeated(70);
        QTest::newRow("other white space") << tabs << tabs.left(100) + u"..."_s << true;
        // 99 letters then an emoji across units 100 and 101: never half a character.
        const QString emoji = QString(u'e').repeated(99) + u"\U0001F3AC"_s + u"tail"_s;
        // The emoji takes two UTF-16 units, at indexes 99 and 100. A plain cut after 100 units
        // would keep its first half, so the cut moves back to 99.
        QTest::newRow("surrogate pair at the cut") << emoji << QString(u'e').repeated(99) + u"..."_s << true;
    }
    void shortened()
    {
        QFETCH(QString, value);
        QFETCH(QString, shown);
        QFETCH(bool, toggle);
        QCOMPARE(detailtext::shortened(value), shown);
        // Both calls must use the same limit: the toggle is true just where the shown text differs
        // from the value.
        QCOMPARE(DetailText::isLong(value), toggle);
    }

    void slideshowPictures_data()
    {
        QTest::addColumn<QStringList>("backdrops");
        QTest::addColumn<std::optional<QString>>("poster");
        QTest::addColumn<QStringList>("pictures");
        // Empty entries and the word null in either letter case drop out, the rest keep their
        // order, and the poster is not added to them.
        QTest::newRow("usable backdrops in order")
            << QStringList{u"http://h/a"_s, u""_s, u"NULL"_s, u"http://h/b"_s, u"null"_s, u"http://h/c"_s}
            << std::optional<QString>(u"http://h/p"_s) << QStringList{u"http://h/a"_s, u"http://h/b"_s, u"http://h/c"_s};
        // The poster steps in when no backdrop is left after filtering, not just when the list was
        // empty from the start.
        QTest::newRow("poster when no backdrop") << QStringList{u""_s, u"Null"_s} << std::optional<QString>(u"http://h/p"_s)
                                                 << QStringList{u"http://h/p"_s};
        QTest::newRow("neither") << QStringList{} << std::optional<QString>(u"null"_s) << QStringList{};
        QTest::newRow("no poster") << QStringList{} << std::optional<QString>() << QStringList{};
        // Only web addresses pass: a provider must not show local files, the
        // program's resources or a FIFO that would block the picture thread.
        QTest::newRow("not the web") << QStringList{u"file:///etc/passwd"_s, u"backdrop.jpg"_s, u"/tmp/fifo"_s,
                                                    u"qrc:/assets/images/icon.png"_s, u"data:image/png;base64,AAAA"_s,
                                                    u"ftp://h/a.jpg"_s, u"http:///nohost.jpg"_s, u"HTTPS://h/ok.jpg"_s}
                                     << std::optional<QString>(u"file:///p.jpg"_s) << QStringList{u"HTTPS://h/ok.jpg"_s};
        QTest::newRow("poster not the web") << QStringList{u"image://x/y"_s} << std::optional<QString>(u"file:///p.jpg"_s)
                                            << QStringList{};
        QStringList many;
        for (int i = 0; i < 1000; ++i)
            many.append(u"http://h/%1.jpg"_s.arg(i));
        // The first twenty are kept, 0.jpg to 19.jpg.
        QTest::newRow("at most twenty") << many << std::optional<QString>() << many.mid(0, 20);
    }
    void slideshowPictures()
    {
        QFETCH(QStringList, backdrops);
        QFETCH(std::optional<QString>, poster);
        QFETCH(QStringList, pictures);
        QCOMPARE(detailtext::slideshowPictures(backdrops, poster), pictures);
    }

    void episodeTexts_data()
    {
        QTest::addColumn<std::optional<QString>>("value");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<QString>("rating");
        QTest::newRow("absent") << std::optional<QString>() << u"0:00"_s << u"0.0"_s;
        QTest::newRow("empty") << std::optional<QString>(u""_s) << u"0:00"_s << u"0.0"_s;
        QTest::newRow("NULL") << std::optional<QString>(u"NULL"_s) << u"0:00"_s << u"0.0"_s;
        // Zero is where the two texts part: as a duration it becomes the default, as a rating it
        // stays "0".
        QTest::newRow("0") << std::optional<QString>(u"0"_s) << u"0:00"_s << u"0"_s;
        QTest::newRow("sent form") << std::optional<QString>(u"00:42:10"_s) << u"00:42:10"_s << u"0.0"_s;
        QTest::newRow("7.5") << std::optional<QString>(u"7.5"_s) << u"7.5"_s << u"7.5"_s;
        // A usable number passes through as sent, without the added decimal that ratingLabel gives
        // ("8.0/10").
        QTest::newRow("8 unchanged") << std::optional<QString>(u"8"_s) << u"8"_s << u"8"_s;
        // A rating below zero falls back to the default, while the duration passes the same text
        // on without judging it.
        QTest::newRow("-1") << std::optional<QString>(u"-1"_s) << u"-1"_s << u"0.0"_s;
        QTest::newRow("abc") << std::optional<QString>(u"abc"_s) << u"abc"_s << u"0.0"_s;
        QTest::newRow("12 unchanged") << std::optional<QString>(u"12"_s) << u"12"_s << u"12"_s;
    }
    void episodeTexts()
    {
        QFETCH(std::optional<QString>, value);
        QFETCH(QString, duration);
        QFETCH(QString, rating);
        QCOMPARE(detailtext::episodeDuration(value), duration);
        QCOMPARE(detailtext::episodeRating(value), rating);
    }
};

QTEST_GUILESS_MAIN(TestDetailText)
#include "tst_detailtext.moc"
