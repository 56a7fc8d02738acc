// The programme guide panel: strict decoding of titles and descriptions, the
// entry on air, and the panel's views over the guide holder fed by the
// simulator's answers.
#include "ui/live/epgguidemodel.h"
#include "ui/live/guidechannelrow.h"

#include "core/api/iptvapi.h"
#include "core/guide/guidebloc.h"

#include "core/util/dateformat.h"

#include "../catalogue/helpers/catalogueenv.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using namespace orvane;
using orvane::sim::Fault;
using orvane::sim::ProviderSim;

// Checks the programme guide panel from the text decoder up to the list a view would read. The
// decoding and on-air cases call the code directly with fixed input. The panel cases sign in to
// the simulator, make its full guide fail, wait for the holder to settle without one, and only
// then attach the model, so that rows can come only from the short guide of one channel. Requests
// recorded by the simulator show how often the provider was really asked.
class TstEpgGuide : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs after each data row, even one that failed half-way, so the fixed clock of entryOnAir()
    // cannot leak into the panel cases, whose on-air flags depend on the time.
    void cleanup() { setClockForTesting({}); }

    // Decoding is all or nothing: text that breaks a Base64 or UTF-8 rule gives an empty string,
    // not the raw text and not the part that could be read.
    void decoding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("accented UTF-8") << QString::fromLatin1(QByteArray("Café du matin — édition").toBase64())
                                        << QStringLiteral("Café du matin — édition");
        QTest::newRow("emoji") << QString::fromLatin1(QStringLiteral("Foot ⚽").toUtf8().toBase64())
                               << QStringLiteral("Foot ⚽");
        QTest::newRow("one padding") << "YWI=" << "ab";
        QTest::newRow("empty") << "" << "";
        // "null" is itself four valid Base64 characters, but they decode to 9E E9 65, and a UTF-8
        // text cannot begin with the continuation byte 9E.
        QTest::newRow("missing field") << "null" << "";
        QTest::newRow("plain text with a space") << "Late Movie Night" << "";
        QTest::newRow("plain word of four") << "News" << ""; // valid Base64, bytes not UTF-8
        QTest::newRow("no padding") << "YWI" << "";
        // Two complete pieces, "a" and "ab", joined: padding may stand only at the very end.
        QTest::newRow("padding inside") << "YQ==YWI=" << "";
        QTest::newRow("line break") << "YWJj\nZGVm" << "";
        QTest::newRow("URL-safe alphabet") << "-_-_" << "";
        // J is 001001 where the canonical "YWI=" has I, 001000. The last two bits belong to no
        // byte and must be zero, so this is refused although a lenient decoder would read "ab".
        QTest::newRow("stray bits") << "YWJ=" << "";
        QTest::newRow("invalid UTF-8") << "//4gYmFk" << "";
        // C0 AF spells "/" in two bytes where one is enough, which UTF-8 forbids.
        QTest::newRow("overlong UTF-8") << QString::fromLatin1(QByteArray("\xc0\xaf").toBase64()) << "";
        QTest::newRow("UTF-8 surrogate") << QString::fromLatin1(QByteArray("\xed\xa0\x80").toBase64()) << "";
        // C3 opens a two-byte character whose second byte is missing; the readable "caf" before it
        // is dropped too.
        QTest::newRow("cut UTF-8") << QString::fromLatin1(QByteArray("caf\xc3").toBase64()) << "";
    }
    void decoding()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(decodeGuideText(text), shown);
    }

    // "Live" strictly between start and end; unreadable dates fall back.
    void entryOnAir_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("now");
        QTest::addColumn<QString>("startTime");
        // The clock stands at 18:30, so 18:00 to 19:00 contains it. The start time keeps the
        // 24-hour figure and still carries "PM".
        QTest::newRow("on air") << "2026-12-14 18:00:00" << "2026-12-14 19:00:00" << true << "18:00 PM";
        QTest::newRow("starts now") << "2026-12-14 18:30:00" << "2026-12-14 19:00:00" << false << "18:30 PM";
        QTest::newRow("ends now") << "2026-12-14 18:00:00" << "2026-12-14 18:30:00" << false << "18:00 PM";
        QTest::newRow("later") << "2026-12-14 19:00:00" << "2026-12-14 19:30:00" << false << "19:00 PM";
        // The readable end does not help: without a start the entry cannot be on air.
        QTest::newRow("no date") << "yesterday evening" << "2026-12-14 19:00:00" << false << "Error";
        QTest::newRow("missing") << "null" << "null" << false << "Error";
    }
    void entryOnAir()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(bool, now);
        QFETCH(QString, startTime);
        setClockForTesting([] { return QDateTime(QDate(2026, 12, 14), QTime(18, 30)); });
        EpgModel model;
        // A title reading "null" must come out empty in every row, whatever the dates are.
        model.title = QStringLiteral("null");
        model.description = QStringLiteral("null");
        model.start = start;
        model.end = end;
        const auto entry = EpgGuideModel::entryFor(model);
        QCOMPARE(entry.now, now);
        QCOMPARE(entry.startTime, startTime);
        QCOMPARE(entry.title, QString());
    }

    // Each refresh is one request; the panel shows loading, then the list or
    // the empty view, never failing on what the provider sends.
    void panelViews_data()
    {
        QTest::addColumn<int>("streamId");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("count");
        QTest::newRow("guide") << ProviderSim::kLiveId << "" << int(EpgGuideModel::List) << 5;
        QTest::newRow("empty list") << 104 << "" << int(EpgGuideModel::Empty) << 0;
        QTest::newRow("not a list") << ProviderSim::kLiveNamelessId << "" << int(EpgGuideModel::Empty) << 0;
        QTest::newRow("odd entries") << ProviderSim::kLiveNoPictureId << "" << int(EpgGuideModel::List) << 4;
        QTest::newRow("server error") << ProviderSim::kLiveId << "500" << int(EpgGuideModel::Empty) << 0;
        QTest::newRow("garbage") << ProviderSim::kLiveId << "garbage" << int(EpgGuideModel::Empty) << 0;
    }
    void panelViews()
    {
        QFETCH(int, streamId);
        QFETCH(QString, fault);
        QFETCH(int, status);
        QFETCH(int, count);
        CatalogueEnv env;
        env.signIn();
        if (fault == u"500")
            env.sim().setFault(QStringLiteral("get_short_epg"), Fault{0, 500, Fault::Body::Normal});
        else if (fault == u"garbage")
            env.sim().setFault(QStringLiteral("get_short_epg"), Fault{0, 0, Fault::Body::Garbage});
        // Without a provider guide: every channel shows its short guide.
        env.sim().setFault(QStringLiteral("xmltv"), Fault{0, 404, Fault::Body::Normal});
        IpTvApi api;
        GuideBloc holder(&api);
        holder.refresh();
        // The holder has to reach this state before the panel is attached; until then it is not
        // settled that the short guide is the one to use.
        QTRY_COMPARE_WITH_TIMEOUT(holder.state(), GuideBloc::GuideNoGuide, 10000);
        EpgGuideModel guide;
        // Attached while the model is still empty, so the tester watches every later row change
        // and reports an inconsistent one as a test failure.
        QAbstractItemModelTester tester(&guide, QAbstractItemModelTester::FailureReportingMode::QtTest);
        guide.setGuide(&holder);
        QCOMPARE(guide.status(), EpgGuideModel::None); // no channel: nothing
        guide.setStreamId(QString::number(streamId));
        guide.setHasStream(true);
        QCOMPARE(guide.status(), EpgGuideModel::Loading);
        // Waits for any end of loading rather than for the expected view, so a wrong result fails
        // at once in the next comparison instead of running out the ten seconds.
        QTRY_VERIFY_WITH_TIMEOUT(guide.status() != EpgGuideModel::Loading, 10000);
        QCOMPARE(int(guide.status()), status);
        QCOMPARE(guide.rowCount(), count);
        // Holds for the failing rows too: an error or garbage is not followed by a second try.
        QCOMPARE(env.sim().requests().filter(QStringLiteral("get_short_epg")).size(), 1);
        // The count keeps out the "server error" and "garbage" rows, which use the same channel
        // but have no entries to index.
        if (streamId == ProviderSim::kLiveId && count > 0) {
            // The simulator's third programme is on air, and its titles are
            // Base64 except one sent as plain text.
            QStringList titles;
            QList<bool> now;
            for (int row = 0; row < guide.rowCount(); ++row) {
                titles << guide.index(row).data(EpgGuideModel::TitleRole).toString();
                now << guide.index(row).data(EpgGuideModel::NowRole).toBool();
            }
            QCOMPARE(titles.at(1), QStringLiteral("Café du matin — édition spéciale"));
            QCOMPARE(titles.at(3), QString());
            QCOMPARE(now, (QList<bool>{false, false, true, false, false}));
        }
        // Entries with unreadable dates or texts stay in the list, with "Error" or an empty string
        // in place of the value.
        if (streamId == ProviderSim::kLiveNoPictureId) {
            for (int row = 0; row < guide.rowCount(); ++row)
                QCOMPARE(guide.index(row).data(EpgGuideModel::NowRole).toBool(), false);
            QCOMPARE(guide.index(0).data(EpgGuideModel::StartTimeRole).toString(), QStringLiteral("Error"));
            QCOMPARE(guide.index(0).data(EpgGuideModel::TitleRole).toString(), QStringLiteral("Dates Nobody Can Read"));
            QCOMPARE(guide.index(1).data(EpgGuideModel::TitleRole).toString(), QString());
            QCOMPARE(guide.index(1).data(EpgGuideModel::DescriptionRole).toString(), QString());
        }
    }

    // Passing channels quickly asks for none of them; the one the panel stays
    // on is asked once, and going back to it asks again for nothing.
    void onlyASettledChannelIsAsked()
    {
        CatalogueEnv env;
        env.signIn();
        env.sim().setFault(QStringLiteral("xmltv"), Fault{0, 404, Fault::Body::Normal});
        IpTvApi api;
        GuideBloc holder(&api);
        holder.refresh();
        QTRY_COMPARE_WITH_TIMEOUT(holder.state(), GuideBloc::GuideNoGuide, 10000);
        EpgGuideModel guide;
        guide.setGuide(&holder);
        guide.setHasStream(true);
        // No event loop runs between these calls, so no settle wait can end before the last
        // channel is set.
        for (const char *id : {"103", "104", "199"})
            guide.setStreamId(QString::fromLatin1(id));
        guide.setStreamId(QString::number(ProviderSim::kLiveId));
        QTRY_COMPARE_WITH_TIMEOUT(guide.status(), EpgGuideModel::List, 10000);
        guide.setStreamId(QStringLiteral("103"));
        guide.setStreamId(QString::number(ProviderSim::kLiveId));
        // Twice the settle time lets a wrong request, for 103 or a repeated one, go out before the
        // requests are counted.
        QTest::qWait(2 * GuideChannelRow::kSettleMs);
        const QStringList asked = env.sim().requests().filter(QStringLiteral("get_short_epg"));
        QCOMPARE(asked.size(), 1);
        QVERIFY(asked.first().contains(QStringLiteral("stream_id=%1").arg(ProviderSim::kLiveId)));
    }
};

// No GUI application is needed, since the model is read through its roles without a view.
QTEST_GUILESS_MAIN(TstEpgGuide)
#include "tst_epgguide.moc"
