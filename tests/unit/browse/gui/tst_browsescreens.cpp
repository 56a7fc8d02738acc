// The category screens and the grids in the application window, over the real
// catalogue holders and the provider simulator: keys, the request on opening,
// and Back keeping the search.

#include "core/api/localeapi.h"
#include "core/models/usermodel.h"
#include "core/state/catybloc.h"
#include "core/state/channelsbloc.h"
#include "core/store/keyvaluestore.h"
#include "providersim.h"
#include "support/simulatorwindow.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "ui/app/qmlplugins.h"

using namespace Qt::StringLiterals;

// Every test uses the same window, navigation stack and simulator, started once in initTestCase.
// Screens are opened through Navigator, then checked by objectName and by their view property,
// which tells whether a list, an error or an empty result is showing. Pages and catalogues a test
// leaves behind are still there for the next one.
class TestBrowseScreens : public QObject
{
    Q_OBJECT

    orvane::testing::SimulatorWindow m_ui;
    // Bound to the simulator inside m_ui, so m_ui must stay declared above it: members are
    // initialised in declaration order.
    orvane::sim::ProviderSim &m_sim = m_ui.sim();

    QQuickItem *find(const QString &name) const
    {
        return m_ui.window()->contentItem()->findChild<QQuickItem *>(name);
    }
    // Tiles are the grid's visual children, not its QObject children.
    static QQuickItem *findShown(QQuickItem *root, const QString &name)
    {
        if (root->objectName() == name)
            return root;
        // Depth first, in child order, so the first match wins, and root itself counts. root must
        // not be null.
        for (QQuickItem *child : root->childItems()) {
            if (QQuickItem *found = findShown(child, name))
                return found;
        }
        return nullptr;
    }
    // The route is pasted into a JavaScript string without escaping, so it must hold no quotes or
    // backslashes.
    void go(const QString &route) { m_ui.run(u"Navigator.goNamed(\"%1\")"_s.arg(route)); }
    QString text(QQuickItem *screen, const QString &name) const
    {
        auto *item = screen->findChild<QQuickItem *>(name);
        // A missing item reads as empty text instead of crashing the test.
        return item ? item->property("text").toString() : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_ui.start());
    }
    void cleanupTestCase() { m_ui.close(); }

    // Walks the whole path by keys: tiles, search button, search field, one matching category, its
    // movie grid, and back with Escape. The categories are loaded first, so the screen opens on
    // data already held.
    void categoriesThenGridThenBack()
    {
        auto *movies = m_ui.app()->movieCatyBloc();
        QSignalSpy published(movies, &orvane::MovieCatyBloc::stateChanged);
        movies->getMovieCategories();
        QTRY_COMPARE_WITH_TIMEOUT(movies->state(), orvane::MovieCatyBloc::MovieCatySuccess, 10000);

        go(u"/categories-movie"_s);
        QTRY_VERIFY(m_ui.current() && m_ui.current()->objectName() == u"MovieCategoriesScreen"_s);
        // The pointer is kept because Back must return to this very item, not to a new screen that
        // looks the same.
        QQuickItem *categories = m_ui.current();
        QTRY_COMPARE(categories->property("view").toString(), u"list"_s);
        QCOMPARE(text(categories, u"title"_s), u"All Movie Categories"_s);
        QCOMPARE(text(categories, u"countText"_s), u"3 Categories"_s);

        // The first arrow enters the tiles; Return opens the first category.
        QTRY_VERIFY(!m_ui.stack()->property("busy").toBool());
        // Keys are sent only once the stack's transition is over, and from a known focus, so that
        // the first Down starts at the screen itself.
        categories->forceActiveFocus();
        QTest::keyClick(m_ui.window(), Qt::Key_Down);
        QTRY_VERIFY(m_ui.window()->activeFocusItem() && m_ui.window()->activeFocusItem()->objectName() == u"categoryTile"_s);
        QTest::keyClick(m_ui.window(), Qt::Key_Up);
        QTRY_COMPARE(m_ui.window()->activeFocusItem()->objectName(), u"searchButton"_s);
        QTest::keyClick(m_ui.window(), Qt::Key_Return); // opens the search
        auto *field = categories->findChild<QQuickItem *>(u"searchField"_s);
        QTRY_VERIFY(field->isVisible());
        field->forceActiveFocus();
        for (const char c : {'D', 'E', 'M', 'O'})
            QTest::keyClick(m_ui.window(), c);
        // The field keeps the typed "DEMO" while the query is its lower-case form. One of the 3
        // categories matches, and the count text keeps its plural: "1 Categories".
        QCOMPARE(categories->property("query").toString(), u"demo"_s);
        QCOMPARE(text(categories, u"title"_s), u"Search Results For \"demo\""_s);
        QCOMPARE(text(categories, u"countText"_s), u"1 Categories"_s);

        // Forgets the requests made so far, so that the check below sees only what opening the
        // category caused.
        m_sim.clearRequests();
        QTest::keyClick(m_ui.window(), Qt::Key_Down); // from the field into the tiles
        QTRY_COMPARE(m_ui.window()->activeFocusItem()->objectName(), u"categoryTile"_s);
        QTest::keyClick(m_ui.window(), Qt::Key_Return);
        QTRY_VERIFY(m_ui.current() && m_ui.current()->objectName() == u"MovieChannels"_s);
        QQuickItem *grid = m_ui.current();
        QTRY_COMPARE_WITH_TIMEOUT(grid->property("view").toString(), u"list"_s, 10000);
        QCOMPARE(text(grid, u"title"_s), u"Movies Collection"_s);
        QCOMPARE(grid->property("columns").toInt(), 6);
        QVERIFY(text(grid, u"countText"_s).endsWith(u" Movies"_s));
        // One local list gives both iterators. The action and the category must appear in the same
        // request; category 10 belongs to the tile opened above.
        const QStringList requests = m_sim.requests();
        QVERIFY(std::any_of(requests.cbegin(), requests.cend(), [](const QString &r) {
            return r.contains(u"action=get_vod_streams"_s) && r.contains(u"category_id=10"_s);
        }));

        // Back: the category screen as it was, and no new category request.
        QTRY_VERIFY(!m_ui.stack()->property("busy").toBool());
        QTest::keyClick(m_ui.window(), Qt::Key_Escape);
        // Compares pointers: the same screen has to come back, with its query, field text and
        // count untouched.
        QTRY_COMPARE(m_ui.current(), categories);
        QCOMPARE(categories->property("query").toString(), u"demo"_s);
        QCOMPARE(field->property("text").toString(), u"DEMO"_s);
        QCOMPARE(text(categories, u"countText"_s), u"1 Categories"_s);
    }

    // The grid reads its list from a channelsBloc shared with the other kinds. Once that holder is
    // asked for movies, the series grid has to turn to its error view rather than show them.
    void seriesGridShowsErrorForOtherKinds()
    {
        m_ui.run(u"Navigator.push(\"qrc:/qt/qml/Orvane/Browse/SeriesChannels.qml\", { categoryId: \"20\" })"_s);
        QTRY_VERIFY(m_ui.current() && m_ui.current()->objectName() == u"SeriesChannels"_s);
        QQuickItem *grid = m_ui.current();
        QTRY_COMPARE_WITH_TIMEOUT(grid->property("view").toString(), u"list"_s, 10000);
        QVERIFY(text(grid, u"countText"_s).endsWith(u" Series"_s));
        // The shared holder moves on to a movie list: this grid has nothing to show.
        m_ui.app()->channelsBloc()->getLiveChannels(u"10"_s, orvane::TypeCategory::Movies);
        QTRY_COMPARE_WITH_TIMEOUT(grid->property("view").toString(), u"error"_s, 10000);
    }

    // A series name that is no usable text: the provider's record as received.
    void seriesWithoutUsableNameShowsAndMatchesNothing_data()
    {
        // Each row gives the name as sent, the name held in the record, the name shown on the
        // tile, and whether a search for "nul" finds it. "null" contains "nul", yet must not
        // match, as it stands for no name; "Nullarbor Nights" is a real name and must.
        QTest::addColumn<QJsonValue>("name"); // undefined: the key is missing
        QTest::addColumn<QString>("held");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("matchesNul");
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << u"null"_s << u""_s << false;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << u"null"_s << u""_s << false;
        QTest::newRow("empty") << QJsonValue(u""_s) << u""_s << u""_s << false;
        QTest::newRow("null word") << QJsonValue(u"null"_s) << u"null"_s << u""_s << false;
        QTest::newRow("NULL word") << QJsonValue(u"NULL"_s) << u"NULL"_s << u""_s << false;
        QTest::newRow("a name") << QJsonValue(u"Nullarbor Nights"_s) << u"Nullarbor Nights"_s
                                << u"Nullarbor Nights"_s << true;
    }
    void seriesWithoutUsableNameShowsAndMatchesNothing()
    {
        QFETCH(QJsonValue, name);
        QFETCH(QString, held);
        QFETCH(QString, shown);
        QFETCH(bool, matchesNul);
        QFile file(u":/orvane/provider-sim/demo-catalogue.json"_s);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject demo = QJsonDocument::fromJson(file.readAll()).object();
        // The added series is the only one expected in category 29, so it is row 0 of the grid and
        // the count reads "1 Series".
        QJsonObject series{{"num", 9}, {"series_id", 2999}, {"cover", ""}, {"category_id", "29"}};
        // Leaving the key out is what makes the "missing" row differ from the "null" row.
        if (!name.isUndefined())
            series.insert("name", name);
        // A copy is changed, so demo stays as read and can be put back at the end.
        QJsonObject catalogue = demo;
        QJsonArray all = demo.value("series").toArray();
        all.append(series);
        catalogue.insert("series", all);
        // Must come before the page is pushed, since the page's list is fetched from this
        // catalogue.
        m_sim.setCatalogue(catalogue);

        m_ui.run(u"Navigator.push(\"qrc:/qt/qml/Orvane/Browse/SeriesChannels.qml\", { categoryId: \"29\" })"_s);
        QTRY_VERIFY(m_ui.current() && m_ui.current()->objectName() == u"SeriesChannels"_s);
        QQuickItem *page = m_ui.current();
        QTRY_COMPARE_WITH_TIMEOUT(page->property("view").toString(), u"list"_s, 10000);
        QCOMPARE(text(page, u"countText"_s), u"1 Series"_s);
        auto *grid = page->property("grid").value<QQuickItem *>();
        QQuickItem *cell = nullptr;
        // itemAtIndex gives null until the grid has created the tile, so the call itself is
        // repeated until it returns one.
        QTRY_VERIFY(QMetaObject::invokeMethod(grid, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, cell), Q_ARG(int, 0))
                    && cell);
        QCOMPARE(text(cell, u"posterName"_s), shown);
        // The record itself keeps the name as received (its written form is stored).
        auto *filter = page->property("filter").value<QObject *>();
        // Row 0 is read before the query is set, because the filter may then drop the row.
        QVariantMap record;
        QVERIFY(QMetaObject::invokeMethod(filter, "get", Q_RETURN_ARG(QVariantMap, record), Q_ARG(int, 0)));
        QCOMPARE(record.value(u"name"_s).toString(), held);

        // Sets the query on the filter directly, without the search field. The view is compared at
        // once, so it has to follow within the same call.
        filter->setProperty("query", u"nul"_s);
        QCOMPARE(page->property("view").toString(), matchesNul ? u"list"_s : u"empty"_s);

        m_sim.setCatalogue(demo);
        QTRY_VERIFY(!m_ui.stack()->property("busy").toBool());
        m_ui.run(u"Navigator.back()"_s);
        // The next row waits for a screen of the same objectName, so this page must be gone first
        // or it could be taken for the new one.
        QTRY_VERIFY(m_ui.current() != page);
    }

    // A provider's name that reads as markup is shown as the characters it
    // holds and makes no request of its own.
    void providerNamesArePlainText()
    {
        // The picture address points at the simulator, so if the name were rendered as rich text,
        // the fetch of x.png would appear in its request list.
        const QString markup = u"<img src=\"{base}/x.png\" width=2000><b>Bold</b>"_s;
        // This replaces the whole catalogue and is not undone, so a test added after this one must
        // set the catalogue it needs.
        m_sim.setCatalogue(QJsonObject{
            {"vod_categories", QJsonArray{QJsonObject{{"category_id", "70"}, {"category_name", markup}}}},
            {"vod_streams", QJsonArray{QJsonObject{{"stream_id", "700"}, {"name", markup}, {"category_id", "70"},
                                                   {"stream_icon", "{base}/images/poster.png"}}}}});
        m_sim.clearRequests();
        m_ui.run(u"Navigator.push(\"qrc:/qt/qml/Orvane/Browse/MovieChannels.qml\", { categoryId: \"70\" })"_s);
        QTRY_VERIFY(m_ui.current() && m_ui.current()->objectName() == u"MovieChannels"_s);
        QQuickItem *grid = m_ui.current();
        QTRY_COMPARE_WITH_TIMEOUT(grid->property("view").toString(), u"list"_s, 10000);
        QQuickItem *name = nullptr;
        // The tile appears some time after the view turns to "list", so the search is repeated;
        // findShown is needed because findChild would miss the tile.
        QTRY_VERIFY((name = findShown(grid, u"posterName"_s)));
        // The simulator puts its own address in place of {base}, so the expected text needs the
        // same replacement. The tags must remain as characters.
        const QString shown = QString(markup).replace(u"{base}"_s, m_sim.baseUrl().toString());
        QCOMPARE(name->property("text").toString(), shown);
        QCOMPARE(name->property("textFormat").toInt(), int(Qt::PlainText));
        // The poster's own picture is fetched; by then a picture named in the
        // text would have been asked for too.
        QTRY_VERIFY_WITH_TIMEOUT(m_sim.requests().join(u'\n').contains(u"/images/poster.png"_s), 10000);
        QVERIFY(!m_sim.requests().join(u'\n').contains(u"/x.png"_s));
    }
};

QTEST_MAIN(TestBrowseScreens)
#include "tst_browsescreens.moc"
