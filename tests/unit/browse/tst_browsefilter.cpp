/*
 * Checks filtering of a list by name at two levels: an index that turns a query into matching row
 * numbers, and a model that applies it to a source list. The table rows go straight into a bare
 * index, while the model tests attach a small in-memory source, set a query and read counts, rows
 * and roles back. The index is handed a query already in lower case; the model lowers its own. The
 * later tests cover long sources, whose indexing is still open when setSourceModel() returns, and
 * a source destroyed before the filter.
 */
#include "ui/controllers/browsefiltermodel.h"
#include "ui/controllers/browsenameindex.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

using namespace Qt::StringLiterals;
using orvane::BrowseFilterModel;
using orvane::BrowseNameIndex;

namespace {

constexpr int kNameRole = Qt::UserRole + 1;
constexpr int kIdRole = Qt::UserRole + 2;

// A holder's list model in miniature: rows with a "name" and an "id" role.
class NamesModel : public QStandardItemModel
{
public:
    explicit NamesModel(const QVariantList &names)
    {
        setItemRoleNames({{kNameRole, "name"}, {kIdRole, "id"}});
        setNames(names);
    }
    void setNames(const QVariantList &names)
    {
        // beginResetModel() must come before the signals are blocked, and endResetModel() after
        // they are unblocked. The filter then sees one matched reset pair, and not what clear()
        // and appendRow() would announce for a half-built list.
        beginResetModel();
        blockSignals(true);
        clear();
        setItemRoleNames({{kNameRole, "name"}, {kIdRole, "id"}});
        for (int i = 0; i < names.size(); ++i) {
            auto *item = new QStandardItem;
            // An invalid variant leaves the role unset, which gives a record without a name rather
            // than one with an empty name.
            if (names[i].isValid())
                item->setData(names[i], kNameRole);
            item->setData(QString::number(i), kIdRole);
            appendRow(item);
        }
        blockSignals(false);
        endResetModel();
    }
};

// A braced list cannot stand to the right of <<, and the streamed type must be exactly the
// column's type.
std::vector<int> rows(std::initializer_list<int> list) { return list; }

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
        QTest::newRow("substring in any case") << live << u"spo"_s << rows({1, 2, 4});
        QTest::newRow("empty query shows all") << live << QString() << rows({0, 1, 2, 3, 4});
        QTest::newRow("one space matches names with a space") << live << u" "_s << rows({0, 4});
        QTest::newRow("spaces are part of the query") << live << u"news &"_s << rows({0});
        QTest::newRow("no trimming") << live << u"kids "_s << rows({});
        QTest::newRow("nothing matches") << live << u"zzz"_s << rows({});
        QTest::newRow("single letter") << live << u"k"_s << rows({3});
        QTest::newRow("accents are not folded")
            << QStringList{u"Télé"_s, u"Tele"_s, u"TÉLÉVISION"_s} << u"té"_s << rows({0, 2});
        // Laid end to end, the first two names read xabx, which holds ab across the join; only row
        // 2 holds it inside one name.
        QTest::newRow("a match never spans two names")
            << QStringList{u"xa"_s, u"bx"_s, u"ab"_s} << u"ab"_s << rows({2});
        QTest::newRow("an absent name never matches")
            << QStringList{QString(), u"null"_s, u""_s} << u"null"_s << rows({1});
        QTest::newRow("every row once, even with several hits")
            << QStringList{u"aaaa"_s, u"b"_s, u"aa"_s} << u"a"_s << rows({0, 2});
        QTest::newRow("match at the very end of the text")
            << QStringList{u"first"_s, u"the last one ends with xyz"_s} << u"xyz"_s << rows({1});
        QTest::newRow("long query")
            << QStringList{u"a very long title indeed"_s, u"another"_s} << u"very long title"_s << rows({0});
        // abxd has the right first and last letters but fails in the middle, so the search must go
        // on and find abcd at offset 5 of the same name.
        QTest::newRow("first and last letters agree, the middle does not")
            << QStringList{u"abxd abcd"_s, u"abxd"_s} << u"abcd"_s << rows({0});
        QTest::newRow("query holding the separator")
            << QStringList{u"a"_s, QStringLiteral("b\0c")} << QStringLiteral("b\0c") << rows({1});
    }

    void nameIndex()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, query);
        QFETCH(std::vector<int>, expected);
        BrowseNameIndex index;
        for (const QString &name : names)
            index.append(name);
        // Null and empty names must take up a row too, or the row numbers of later matches would
        // slip against the source.
        QCOMPARE(index.size(), names.size());
        QCOMPARE(index.match(query.toLower()), expected);
    }

    void queryIsKeptLowerCasedAndFilters()
    {
        NamesModel source({u"Sports"_s, u"ESPORTS"_s, u"Kids"_s});
        BrowseFilterModel filter;
        QAbstractItemModelTester tester(&filter, QAbstractItemModelTester::FailureReportingMode::QtTest);
        filter.setSourceModel(&source);
        // The spy starts after the source is attached, so it counts just the step from 3 rows to
        // 2: one signal per query.
        QSignalSpy counts(&filter, &BrowseFilterModel::countChanged);
        QCOMPARE(filter.count(), 3);

        filter.setQuery(u"SPORT"_s);
        QCOMPARE(filter.query(), u"sport"_s);
        QCOMPARE(filter.count(), 2);
        QCOMPARE(filter.data(filter.index(1), kNameRole).toString(), u"ESPORTS"_s);
        QCOMPARE(filter.sourceRow(1), 1);
        QCOMPARE(filter.get(0).value(u"id"_s).toString(), u"0"_s);
        QCOMPARE(counts.size(), 1);

        filter.setQuery(QString());
        QCOMPARE(filter.count(), 3);
        QCOMPARE(filter.roleNames().value(kNameRole), QByteArray("name"));
    }

    void newListIsFilteredWithTheCurrentQuery()
    {
        NamesModel source({u"Matrix"_s, u"Alien"_s});
        BrowseFilterModel filter;
        QAbstractItemModelTester tester(&filter, QAbstractItemModelTester::FailureReportingMode::QtTest);
        filter.setSourceModel(&source);
        filter.setQuery(u"matrix"_s);
        QCOMPARE(filter.count(), 1);
        // The query stays set across the source's reset, so the new rows are filtered at once:
        // rows 0 and 1 hold matrix, Heat and the nameless record do not.
        source.setNames({u"The Matrix"_s, u"Matrix Reloaded"_s, u"Heat"_s, QVariant()});
        QCOMPARE(filter.count(), 2);
        QCOMPARE(filter.data(filter.index(1), kNameRole).toString(), u"Matrix Reloaded"_s);
        filter.setQuery(QString());
        QCOMPARE(filter.count(), 4); // the record without a name is shown without a query
    }

    void longListIsIndexedBetweenFrames()
    {
        QVariantList names;
        for (int i = 0; i < 50000; ++i)
            names.append(QStringLiteral("Movie %1").arg(i));
        NamesModel source(names);
        BrowseFilterModel filter;
        filter.setSourceModel(&source);
        QVERIFY(!filter.isIndexed());
        // Waiting here runs the event loop, which is what lets the indexing go on to its end.
        QTRY_VERIFY_WITH_TIMEOUT(filter.isIndexed(), 10000);
        filter.setQuery(u"movie 4999"_s);
        QCOMPARE(filter.count(), 11); // 4999 and 49990..49999
    }

    void queryBeforeIndexingFinishesStillSeesEveryName()
    {
        QVariantList names;
        for (int i = 0; i < 30000; ++i)
            names.append(QStringLiteral("Series %1").arg(i));
        NamesModel source(names);
        BrowseFilterModel filter;
        filter.setSourceModel(&source);
        // No event loop runs between attaching the source and this call, so setQuery() itself has
        // to finish the index. Only the last name holds 29999; a half-built index would give 0
        // rows.
        filter.setQuery(u"29999"_s);
        QCOMPARE(filter.count(), 1);
        QVERIFY(filter.isIndexed());
    }

    void sourceGoneLeavesAnEmptyList()
    {
        BrowseFilterModel filter;
        {
            // The inner scope destroys the source while the filter still points at it.
            NamesModel source({u"A"_s});
            filter.setSourceModel(&source);
            QCOMPARE(filter.count(), 1);
        }
        QCOMPARE(filter.count(), 0);
        QVERIFY(!filter.sourceModel());
    }
};

QTEST_GUILESS_MAIN(TestBrowseFilter)
#include "tst_browsefilter.moc"
