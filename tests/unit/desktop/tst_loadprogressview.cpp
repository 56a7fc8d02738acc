// SPDX-License-Identifier: GPL-3.0-or-later
// The movie grid while a provider slowly sends a 200,000-movie list: the
// loading view shows how much has arrived against the announced size, with a
// bar, before the list is in.
//
// ORVANE_SHOTS=DIR keeps a picture of the view mid-load.

#include "providersim.h"
#include "support/simulatorwindow.h"

#include <QQuickItem>
#include <QRegularExpression>
#include <QTest>

#include "ui/app/qmlplugins.h"

using namespace Qt::StringLiterals;

class TestLoadProgressView : public QObject
{
    Q_OBJECT

    orvane::testing::SimulatorWindow m_ui;
    orvane::sim::ProviderSim &m_sim = m_ui.sim();

private Q_SLOTS:
    void initTestCase()
    {
        m_sim.generate(200000);
        // About 4 MB a second: the list takes several seconds to arrive.
        orvane::sim::Fault slow;
        slow.rateKBps = 4000;
        m_sim.setFault(u"get_vod_streams"_s, slow);
        QVERIFY(m_ui.start());
    }
    void cleanupTestCase() { m_ui.close(); }

    void movieGridShowsTheBytesArrived()
    {
        m_ui.run(u"Navigator.push(\"qrc:/qt/qml/Orvane/Browse/MovieChannels.qml\", { categoryId: \"\" })"_s);
        QTRY_VERIFY(m_ui.screenName() == u"MovieChannels"_s);
        QQuickItem *text = nullptr;
        QQuickItem *bar = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((text = m_ui.child(u"loadProgressText"_s)) && text->isVisible()
                                     && (bar = m_ui.child(u"loadProgressBar"_s)) && bar->isVisible()
                                     && bar->property("value").toDouble() > 0.05,
                                 20000);
        static const QRegularExpression shape(u"^\\d+(\\.\\d)? of (\\d+) MB$"_s);
        const auto match = shape.match(text->property("text").toString());
        QVERIFY2(match.hasMatch(), qPrintable(text->property("text").toString()));
        // 200,000 generated movies come to some tens of megabytes.
        QVERIFY2(match.captured(2).toInt() >= 20, qPrintable(text->property("text").toString()));
        QVERIFY(bar->property("value").toDouble() < 1.0);
        QVERIFY(m_ui.child(u"loadingIndicator"_s)->isVisible());
        m_ui.shot(u"movie-grid-loading"_s);

        // It moves on as more arrives.
        const double first = bar->property("value").toDouble();
        QTRY_VERIFY_WITH_TIMEOUT(bar->property("value").toDouble() > first || !bar->isVisible(), 20000);
    }
};

QTEST_MAIN(TestLoadProgressView)
#include "tst_loadprogressview.moc"
