/*
 * Checks how a list of channels gets its numbers: from the provider's num field, from the
 * channels' positions, or from both together. Each data row holds a small JSON list and the
 * expected result as one string, such as "7=3 8=1"; channels() parses the list, numbering() builds
 * the numbers and prints them in list order. On the way numbering() looks each number up in
 * reverse, so that one comparison covers both directions.
 */
#include "core/lineup/channelnumbers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using orvane::ChannelLive;
using orvane::ChannelNumbers;
using namespace Qt::StringLiterals;

namespace {

// A live list written as JSON with single quotes.
QList<ChannelLive> channels(QByteArray singleQuoted)
{
    // Every single quote becomes a double one, so a name with an apostrophe can't be used in these
    // lists. Text that fails to parse gives an empty array and so an empty list.
    singleQuoted.replace('\'', '"');
    QList<ChannelLive> out;
    for (const QJsonValue &value : QJsonDocument::fromJson(singleQuoted).array())
        out << ChannelLive::fromJson(value.toObject());
    return out;
}

// "id=number" for every channel of the list, in the list's order.
QString numbering(const QList<ChannelLive> &list)
{
    const ChannelNumbers numbers = ChannelNumbers::build(list);
    QStringList out;
    for (const ChannelLive &channel : list)
        out << channel.streamId() + u'=' + QString::number(numbers.numberOf(channel.streamId()));
    // Each number leads back to its channel.
    for (const ChannelLive &channel : list) {
        // A number of 0 means the channel has none, so there is nothing to look up. Ids are
        // compared instead of rows, because a channel listed twice has two rows but answers to one
        // number.
        const int number = numbers.numberOf(channel.streamId());
        if (number > 0 && list.at(numbers.rowOf(number)).streamId() != channel.streamId())
            return QStringLiteral("number %1 leads elsewhere").arg(number);
    }
    return out.join(u' ');
}

} // namespace

class TestChannelNumbers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void numbers_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QString>("expected");

        QTest::newRow("the provider's numbers")
            << QByteArray("[{'stream_id':7,'num':3,'category_id':'1'},{'stream_id':8,'num':1,'category_id':'1'}]")
            << u"7=3 8=1"_s;
        QTest::newRow("numbers as text, spaces around")
            << QByteArray("[{'stream_id':7,'num':'12','category_id':'1'},{'stream_id':8,'num':' 4 ','category_id':'1'}]")
            << u"7=12 8=4"_s;
        // Category A comes first and takes 1 and 2 for channels 1 and 3; category B follows with 3
        // and 4 for channels 2 and 4.
        QTest::newRow("none: the positions, each category's channels together")
            << QByteArray("[{'stream_id':1,'category_id':'A'},{'stream_id':2,'category_id':'B'},"
                          "{'stream_id':3,'category_id':'A'},{'stream_id':4,'category_id':'B'}]")
            << u"1=1 2=3 3=2 4=4"_s;
        QTest::newRow("missing, zero, negative, fraction, word: numbered after the highest")
            << QByteArray("[{'stream_id':1,'num':5,'category_id':'1'},{'stream_id':2,'category_id':'1'},"
                          "{'stream_id':3,'num':0,'category_id':'1'},{'stream_id':4,'num':-2,'category_id':'1'},"
                          "{'stream_id':5,'num':'2.5','category_id':'1'},{'stream_id':6,'num':'two','category_id':'1'}]")
            << u"1=5 2=6 3=7 4=8 5=9 6=10"_s;
        // Channel 2 finds its number taken and goes after the highest one, 2, so it gets 3.
        QTest::newRow("a number taken twice: the first keeps it")
            << QByteArray("[{'stream_id':1,'num':2,'category_id':'1'},{'stream_id':2,'num':2,'category_id':'1'},"
                          "{'stream_id':3,'num':1,'category_id':'1'}]")
            << u"1=2 2=3 3=1"_s;
        // Numbering on from 99999 would give channel 1 the number 100000, six digits again, so it
        // ends with 0.
        QTest::newRow("beyond five digits: not typeable, numbered on")
            << QByteArray("[{'stream_id':1,'num':100000,'category_id':'1'},{'stream_id':2,'num':99999,'category_id':'1'}]")
            << u"1=0 2=99999"_s;
        QTest::newRow("the same channel in two categories answers to its first number")
            << QByteArray("[{'stream_id':1,'num':1,'category_id':'A'},{'stream_id':2,'num':2,'category_id':'B'},"
                          "{'stream_id':1,'num':3,'category_id':'B'}]")
            << u"1=1 2=2 1=1"_s;
        // The num of the row without an id isn't reserved: channel 9 still gets 1.
        QTest::newRow("no stream id: no number, nothing else moves")
            << QByteArray("[{'name':'x','num':1,'category_id':'1'},{'stream_id':9,'category_id':'1'}]")
            << u"null=0 9=1"_s;
        QTest::newRow("empty") << QByteArray("[]") << QString();
    }

    void numbers()
    {
        QFETCH(QByteArray, list);
        QFETCH(QString, expected);
        QCOMPARE(numbering(channels(list)), expected);
    }

    // The same list gives the same numbers, however often it is read.
    void sameListSameNumbers()
    {
        const auto list = channels("[{'stream_id':3,'category_id':'B'},{'stream_id':1,'num':'x','category_id':'A'},"
                                   "{'stream_id':2,'category_id':'B'}]");
        QCOMPARE(numbering(list), numbering(channels("[{'stream_id':3,'category_id':'B'},"
                                                     "{'stream_id':1,'num':'x','category_id':'A'},"
                                                     "{'stream_id':2,'category_id':'B'}]")));
        // Three channels take the numbers 1 to 3, so 4 belongs to no row.
        QCOMPARE(ChannelNumbers::build(list).rowOf(4), -1);
    }
};

QTEST_APPLESS_MAIN(TestChannelNumbers)
#include "tst_channelnumbers.moc"
