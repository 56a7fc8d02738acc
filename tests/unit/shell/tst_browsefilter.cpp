// The search of the browsing screens: the name index built with each list, and
// each screen's filter over the holders' real lists.
#include "core/api/iptvapi.h"
#include "core/state/catybloc.h"
#include "core/state/nameindex.h"
#include "ui/shell/browsefiltermodel.h"

#include "../catalogue/helpers/catalogueenv.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using orvane::BrowseFilterModel;
using orvane::NameIndex;

namespace {

// Gives a braced list a type, which the streaming operator of a test row cannot work out by
// itself.
std::vector<int> rows(std::initializer_list<int> list) { return list; }

// A list as a holder publishes it: records read from JSON, names indexed.
template <typename T>
void show(orvane::RecordListModel<T> &model, const QList<QJsonObject> &objects)
{
    QList<T> records;
    for (const QJsonObject &object : objects)
        records.append(T::fromJson(object));
    model.setList(orvane::makeCatalogueList(std::move(records)));
}

// The id of each category is its position as text, so a test can tell from the id which source row
// it was given.
void showCategories(orvane::CategoryListModel &model, const QStringList &names)
{
    QList<QJsonObject> objects;
    for (int i = 0; i < names.size(); ++i)
        objects.append({{"category_id", QString::number(i)}, {"category_name", names[i]}});
    show(model, objects);
}

// Reads the filter as a view would, through role numbers and indexes, so the order of the rows is
// checked too.
QStringList shownNames(const BrowseFilterModel &filter, const QByteArray &role)
{
    // Looks the number up by name. A name the model does not have gives 0, which is
    // Qt::DisplayRole.
    const int key = filter.roleNames().key(role);
    QStringList names;
    for (int row = 0; row < filter.count(); ++row)
        names.append(filter.data(filter.index(row), key).toString());
    return names;
}

} // namespace

class TestBrowseFilter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nameIndex_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("query");
        QTest::addColumn<std::vector<int>>("expected");

        const QStringList live{u"News & Info"_s, u"Sports"_s, u"ESPORTS"_s, u"Kids"_s, u"Sport ⚽"_s};
        // Found at the start of Sports and Sport and inside ESPORTS, whose capitals do not matter.
        QTest::newRow("substring in any case") << live << u"spo"_s << rows({1, 2, 4});
        QTest::newRow("empty query shows all") << live << QString() << rows({0, 1, 2, 3, 4});
        // A space is a character like the others here: only the first and the last name hold one.
        QTest::newRow("one space matches names with a space") << live << u" "_s << rows({0, 4});
        QTest::newRow("spaces are part of the query") << live << u"news &"_s << rows({0});
        // The name ends right after "Kids", so the trailing space has nothing to match.
        QTest::newRow("no trimming") << live << u"kids "_s << rows({});
        QTest::newRow("nothing matches") << live << u"zzz"_s << rows({});
        QTest::newRow("single letter") << live << u"k"_s << rows({3});
        // Case is folded for accented letters as well, so É finds é, but a plain e is another
        // letter.
        QTest::newRow("accents are not folded")
            << QStringList{u"Télé"_s, u"Tele"_s, u"TÉLÉVISION"_s} << u"té"_s << rows({0, 2});
        // Joined end to end, "xa" and "bx" would hold "ab" across their border; only the third
        // name really has it.
        QTest::newRow("a match never spans two names")
            << QStringList{u"xa"_s, u"bx"_s, u"ab"_s} << u"ab"_s << rows({2});
        // Null and empty names still take up a row, but they must not turn into the text "null".
        QTest::newRow("an absent name never matches")
            << QStringList{QString(), u"null"_s, u""_s} << u"null"_s << rows({1});
        // "aaaa" holds four hits, and row 0 must still be listed once.
        QTest::newRow("every row once, even with several hits")
            << QStringList{u"aaaa"_s, u"b"_s, u"aa"_s} << u"a"_s << rows({0, 2});
        QTest::newRow("match at the very end of the text")
            << QStringList{u"first"_s, u"the last one ends with xyz"_s} << u"xyz"_s << rows({1});
        QTest::newRow("long query")
            << QStringList{u"a very long title indeed"_s, u"another"_s} << u"very long title"_s << rows({0});
        // In the first name "abxd" fails at its third letter, and the search must go on to "abcd"
        // at position 5 of the same name.
        QTest::newRow("first and last letters agree, the middle does not")
            << QStringList{u"abxd abcd"_s, u"abxd"_s} << u"abcd"_s << rows({0});
        // QStringLiteral takes its length from the literal, so the zero character stays inside the
        // text and does not end it.
        QTest::newRow("query holding the separator")
            << QStringList{u"a"_s, QStringLiteral("b\0c")} << QStringLiteral("b\0c") << rows({1});
    }

    void nameIndex()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, query);
        QFETCH(std::vector<int>, expected);
        NameIndex index;
        for (const QString &name : names)
            index.append(name);
        // Empty and absent names count too, or the rows after them would no longer line up with
        // the list.
        QCOMPARE(index.size(), names.size());
        // match() is handed a query that is already in lower case. The comparison is of whole
        // vectors, so the rows must also come in ascending order.
        QCOMPARE(index.match(query.toLower()), expected);
    }

    // Each screen keeps its own query over the one list of the holder.
    void queryIsKeptLowerCasedAndFiltersPerScreen()
    {
        orvane::CategoryListModel list;
        showCategories(list, {u"Sports"_s, u"ESPORTS"_s, u"Kids"_s});
        BrowseFilterModel filter;
        BrowseFilterModel other;
        // Checks the model's signals and indexes at every change from here on and reports a breach
        // as a test failure.
        QAbstractItemModelTester tester(&filter, QAbstractItemModelTester::FailureReportingMode::QtTest);
        filter.setSourceModel(&list);
        other.setSourceModel(&list);
        // Connected after the source was set, so it sees only the changes made by the query.
        QSignalSpy counts(&filter, &BrowseFilterModel::countChanged);
        QCOMPARE(filter.count(), 3);

        filter.setQuery(u"SPORT"_s);
        QCOMPARE(filter.query(), u"sport"_s);
        QCOMPARE(shownNames(filter, "categoryName"), (QStringList{u"Sports"_s, u"ESPORTS"_s}));
        // The second row shown is ESPORTS, which is row 1 of the list; Kids, at row 2, is the one
        // hidden.
        QCOMPARE(filter.sourceRow(1), 1);
        QCOMPARE(filter.get(1).value(u"categoryId"_s).toString(), u"1"_s);
        // Going from three rows to two is one change of the count, however many steps the filter
        // takes.
        QCOMPARE(counts.size(), 1);
        // The other filter and the list itself keep their three rows, since a query belongs to one
        // filter.
        QCOMPARE(other.count(), 3);
        QCOMPARE(list.count(), 3);

        filter.setQuery(QString());
        QCOMPARE(filter.count(), 3);
    }

    void newListIsFilteredWithTheCurrentQuery()
    {
        orvane::ChannelMovieListModel list;
        show(list, {{{"name", "Matrix"}}, {{"name", "Alien"}}});
        BrowseFilterModel filter;
        QAbstractItemModelTester tester(&filter, QAbstractItemModelTester::FailureReportingMode::QtTest);
        filter.setSourceModel(&list);
        filter.setQuery(u"matrix"_s);
        QCOMPARE(filter.count(), 1);
        // The last record has only an id. No query text can match it, but it still takes up a row
        // of the list.
        show(list, {{{"name", "The Matrix"}}, {{"name", "Matrix Reloaded"}}, {{"name", "Heat"}}, {{"stream_id", "9"}}});
        // The new rows are filtered without another call to setQuery(), and they keep the order of
        // the list.
        QCOMPARE(shownNames(filter, "name"), (QStringList{u"The Matrix"_s, u"Matrix Reloaded"_s}));
        filter.setQuery(QString());
        QCOMPARE(filter.count(), 4); // the record without a name is shown without a query
    }

    void sourceGoneLeavesAnEmptyList()
    {
        // Declared outside the block so that it outlives the list it shows.
        BrowseFilterModel filter;
        {
            orvane::CategoryListModel list;
            showCategories(list, {u"A"_s, u"B"_s});
            filter.setSourceModel(&list);
            filter.setQuery(u"a"_s);
            QCOMPARE(filter.count(), 1);
        }
        // The destroyed source must leave no rows behind, and a row out of range maps to -1.
        QCOMPARE(filter.count(), 0);
        QVERIFY(!filter.sourceModel());
        QCOMPARE(filter.sourceRow(0), -1);
    }

    // The category screens' search over the holder's list as the provider sent it.
    void holderListSearched_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("shown");
        const QStringList all{u"Sports"_s, u"ESPORTS"_s, u"News"_s, u"Télévision"_s, u"null"_s, u"Spo"_s};
        QTest::newRow("empty query shows all") << "" << all;
        QTest::newRow("substring, any case") << "spo" << QStringList{u"Sports"_s, u"ESPORTS"_s, u"Spo"_s};
        QTest::newRow("query lower-cased") << "SPORTS" << QStringList{u"Sports"_s, u"ESPORTS"_s};
        // Lower-cased to "télé", which is found at the start of "Télévision".
        QTest::newRow("accented capitals") << u"TÉLÉ"_s << QStringList{all[3]};
        // None of the names holds a space, and the one in the query is not dropped to find
        // "Sports".
        QTest::newRow("spaces are part of the query") << "s p" << QStringList{};
        QTest::newRow("a category's name is searched as held") << "nul" << QStringList{u"null"_s};
        // Sports and ESPORTS run together would read "sportsesports" and hold this query.
        QTest::newRow("nothing spans two names") << "sportsesp" << QStringList{};
    }
    void holderListSearched()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, shown);
        // Declared before the API and the holder, so the simulator is still there when they are
        // destroyed.
        CatalogueEnv env;
        env.signIn();
        QJsonArray categories;
        // The same names in the same order as the list in the data function, which the expected
        // rows are taken from.
        const QStringList names{u"Sports"_s, u"ESPORTS"_s, u"News"_s, u"Télévision"_s, u"null"_s, u"Spo"_s};
        for (int i = 0; i < names.size(); ++i)
            categories.append(QJsonObject{{"category_id", QString::number(i)}, {"category_name", names[i]}});
        env.sim().setCatalogue(QJsonObject{{"live_categories", categories}});
        orvane::IpTvApi api;
        orvane::LiveCatyBloc bloc(&api);
        BrowseFilterModel filter;
        QAbstractItemModelTester tester(&filter, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Source and query are both set before any list has arrived, so the first list must come
        // out filtered.
        filter.setSourceModel(bloc.categoriesModel());
        filter.setQuery(query);
        QSignalSpy published(&bloc, &orvane::CatyBloc::stateChanged);
        bloc.getLiveCategories();
        QTRY_COMPARE_WITH_TIMEOUT(bloc.state(), orvane::LiveCatyBloc::LiveCatySuccess, 10000);
        QCOMPARE(shownNames(filter, "categoryName"), shown);
        // A new list is shown through the current query.
        bloc.getLiveCategories();
        // Each load publishes twice, first loading and then success, so two loads make four
        // signals. Waiting for the count proves that the second load has ended as well.
        QTRY_COMPARE_WITH_TIMEOUT(published.size(), 4, 10000);
        QCOMPARE(shownNames(filter, "categoryName"), shown);
    }
};

QTEST_GUILESS_MAIN(TestBrowseFilter)
#include "tst_browsefilter.moc"
