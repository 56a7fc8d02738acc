/*
 * Checks the viewer's lineup rules at two levels: the functions that turn ids, names and lists
 * into the rows to show, and the LineupStore that keeps the rules per account in a KeyValueStore.
 * The row tests make rules through the store, pass them with a parsed provider list to
 * lineupCategoryRows() or lineupContentRows(), and turn the returned row indexes back into ids to
 * compare. The tests share one temporary directory, which must be set before the first store
 * opens, and stay apart by store name and account id.
 */
#include "core/lineup/lineuprules.h"
#include "core/lineup/lineupstore.h"
#include "core/search/lineupsearch.h"
#include "core/store/keyvaluestore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace orvane;

namespace {

// Categories from a JSON text, as a provider would send them.
QList<CategoryModel> categories(const char *json)
{
    // Text that isn't valid JSON gives an empty array and so an empty list, so a typo in a test's
    // JSON shows up as missing rows and not as a parse error.
    QList<CategoryModel> out;
    for (const QJsonValue &v : QJsonDocument::fromJson(json).array())
        out.append(CategoryModel::fromJson(v.toObject()));
    return out;
}

QList<ChannelLive> channels(const char *json)
{
    QList<ChannelLive> out;
    for (const QJsonValue &v : QJsonDocument::fromJson(json).array())
        out.append(ChannelLive::fromJson(v.toObject()));
    return out;
}

// The rows are indexes into the list that was filtered, so the same list must be passed here. The
// result keeps the order of the rows, which lets a test check sorting and hiding at once.
QStringList idsOf(const QList<CategoryModel> &list, const std::vector<int> &rows)
{
    QStringList out;
    for (int row : rows)
        out.append(list.at(row).categoryId());
    return out;
}

QStringList idsOf(const QList<ChannelLive> &list, const std::vector<int> &rows)
{
    QStringList out;
    for (int row : rows)
        out.append(list.at(row).streamId());
    return out;
}

// One list with the id forms a rule has to match: text, a number, padded text, no id at all and a
// null id. The names matter too: "Adult Movies" and "18+" count as adult, while "XXXL Sizes" must
// not.
const char *kCategories = R"([
  {"category_id": "1", "category_name": "News"},
  {"category_id": 2, "category_name": "AR - Sport"},
  {"category_id": " 3 ", "category_name": "Adult Movies"},
  {"category_name": "No Id"},
  {"category_id": null, "category_name": "Null Id"},
  {"category_id": "4", "category_name": "Élan Kids 18+"},
  {"category_id": "5", "category_name": "XXXL Sizes"}
])";

// Channels 11 and 12 reach their categories through another id form than the category list uses: 2
// as a number in both, but "3" here against " 3 " there. Channel 13 carries its own adult mark
// inside a category with a plain name.
const char *kChannels = R"([
  {"stream_id": 10, "name": "News One", "category_id": "1"},
  {"stream_id": "11", "name": "Sport One", "category_id": 2},
  {"stream_id": "12", "name": "Night", "category_id": "3"},
  {"stream_id": 13, "name": "Flagged", "category_id": "1", "is_adult": "1"},
  {"name": "No Id", "category_id": "1"},
  {"stream_id": "14", "name": "Kids", "category_id": "4"}
])";

} // namespace

class TestLineupRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs this before the other tests. The directory has to be set before any of them
    // opens a store, or their files would not land in the temporary directory.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        KeyValueStore::setDirectory(m_dir.path());
    }

    void ids_data()
    {
        // The raw value stays a QJsonValue, so that lineupId() sees the JSON type itself: a
        // number, a null and a missing value are different inputs here.
        QTest::addColumn<QJsonValue>("raw");
        QTest::addColumn<QString>("id");
        QTest::newRow("text") << QJsonValue(QStringLiteral("12")) << QStringLiteral("12");
        QTest::newRow("number") << QJsonValue(12) << QStringLiteral("12");
        QTest::newRow("whole fraction") << QJsonValue(12.0) << QStringLiteral("12");
        QTest::newRow("fraction as text") << QJsonValue(QStringLiteral("12.0")) << QStringLiteral("12");
        QTest::newRow("padded") << QJsonValue(QStringLiteral(" 12 ")) << QStringLiteral("12");
        QTest::newRow("word id") << QJsonValue(QStringLiteral("ar-sport")) << QStringLiteral("ar-sport");
        QTest::newRow("non-Latin") << QJsonValue(QStringLiteral("رياضة")) << QStringLiteral("رياضة");
        // The word null sent as text counts as no id, like a real null, and gives an empty string.
        // The rows below reach the same result from an empty text, a missing value and an object.
        QTest::newRow("null text") << QJsonValue(QStringLiteral("NULL")) << QString();
        QTest::newRow("empty") << QJsonValue(QStringLiteral("")) << QString();
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << QString();
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << QString();
        QTest::newRow("object") << QJsonValue(QJsonObject{}) << QString();
    }
    void ids()
    {
        QFETCH(QJsonValue, raw);
        QFETCH(QString, id);
        QCOMPARE(lineupId(raw), id);
    }

    void adultNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("adult");
        QTest::newRow("XXX") << QStringLiteral("XXX Channels") << true;
        QTest::newRow("lower case") << QStringLiteral("for adults only: adult") << true;
        QTest::newRow("18+ at the end") << QStringLiteral("Films 18+") << true;
        QTest::newRow("18+ in brackets") << QStringLiteral("FR | Cinéma (18+)") << true;
        // The mark must stand as a word of its own: XXX followed by L doesn't count, nor does
        // adult followed by hood.
        QTest::newRow("inside a word") << QStringLiteral("XXXL Sizes") << false;
        QTest::newRow("adulthood") << QStringLiteral("Adulthood Stories") << false;
        // A digit in front makes it another number, so 118+ isn't read as 18+.
        QTest::newRow("118+") << QStringLiteral("Route 118+") << false;
        QTest::newRow("plain") << QStringLiteral("News") << false;
    }
    void adultNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, adult);
        QCOMPARE(isAdultName(name), adult);
    }

    // What the category grids show, for rules made with ids in any form.
    // Search finds what the wider lists show: nothing hidden, nothing locked
    // until the PIN opened the session.
    void searchFollowsTheLineup()
    {
        // Channel 1 has no rule against it; the others meet one rule each: 2 through its category,
        // 3 by its own id, 4 through a locked category.
        const QList<ChannelLive> found = channels(R"([
            {"stream_id": 1, "name": "Shown", "category_id": "10"},
            {"stream_id": 2, "name": "In a hidden category", "category_id": "11"},
            {"stream_id": "3", "name": "Hidden itself", "category_id": "10"},
            {"stream_id": 4, "name": "Locked", "category_id": "12"}])");
        auto rules = std::make_shared<LineupRules>();
        rules->of(TypeCategory::Live).hiddenCategories.insert(QStringLiteral("11"), QStringLiteral("Eleven"));
        rules->of(TypeCategory::Live).hiddenChannels.insert(QStringLiteral("3"), QStringLiteral("Hidden itself"));
        rules->of(TypeCategory::Live).lockedCategories.insert(QStringLiteral("12"), QStringLiteral("Twelve"));
        // Locks take effect only once a PIN is set. Without this, channel 4 would pass the closed
        // search as well.
        rules->pinSet = true;
        const LineupSearchRules closed(rules, false);
        const LineupSearchRules opened(rules, true);
        // The two searches share the same rules and differ only in the session being open. That
        // frees the locked channel 4, while 2 and 3 stay out, since a PIN doesn't undo hiding.
        const QList<bool> closedAllows{true, false, false, false};
        const QList<bool> openedAllows{true, false, false, true};
        for (int i = 0; i < found.size(); ++i) {
            QCOMPARE(closed.allowsLive(found.at(i)), closedAllows.at(i));
            QCOMPARE(opened.allowsLive(found.at(i)), openedAllows.at(i));
        }
        // Another kind's rules do not reach these.
        QVERIFY(LineupSearchRules(std::make_shared<LineupRules>(), false).allowsLive(found.at(1)));
    }

    void categoryRows_data()
    {
        QTest::addColumn<QStringList>("hidden");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QStringList>("shown");
        // Categories without a usable id read as "null" through categoryId(), so the two such
        // entries of kCategories show up under this text.
        const QString nullText = QStringLiteral("null");
        QTest::newRow("no rules") << QStringList{} << QStringList{}
                                  << QStringList{"1", "2", " 3 ", nullText, nullText, "4", "5"};
        QTest::newRow("hidden by text of a number id") << QStringList{"2"} << QStringList{}
                                                        << QStringList{"1", " 3 ", nullText, nullText, "4", "5"};
        // Both sides are normalised before they are compared: "3.0" from the rule and " 3 " from
        // the list each become "3". The list itself keeps its padded text.
        QTest::newRow("hidden padded id") << QStringList{"3.0"} << QStringList{}
                                          << QStringList{"1", "2", nullText, nullText, "4", "5"};
        // "null" and the empty text normalise to no id, so hiding them must not take the two
        // categories without an id along. An ordered id that isn't in the list leaves no gap.
        QTest::newRow("unknown ids do nothing") << QStringList{"99", "null", ""} << QStringList{"98"}
                                                << QStringList{"1", "2", " 3 ", nullText, nullText, "4", "5"};
        QTest::newRow("order first, new ones after")
            << QStringList{} << QStringList{"5", "2"} << QStringList{"5", "2", "1", " 3 ", nullText, nullText, "4"};
        // Hiding wins over order: 5 leads the order but is left out, 4 and 1 come next as ordered,
        // and the rest follow in the provider's order.
        QTest::newRow("hidden and ordered") << QStringList{"5"} << QStringList{"5", "4", "1"}
                                            << QStringList{"4", "1", "2", " 3 ", nullText, nullText};
    }
    void categoryRows()
    {
        QFETCH(QStringList, hidden);
        QFETCH(QStringList, order);
        QFETCH(QStringList, shown);
        LineupStore store(KeyValueStore::open(QStringLiteral("rows")));
        // The row's name serves as the account id, so each row starts without the rules of the
        // rows before it, although they all use the same store.
        store.setAccountId(QString::fromLatin1(QTest::currentDataTag()));
        for (const QString &id : hidden)
            store.hideCategory(TypeCategory::Live, id, id);
        // Each step passes the ids already placed, then the id to move and its target position.
        // For "5", "2" that is an empty list with "5" to 0, then "5" with "2" to 1.
        if (!order.isEmpty()) {
            // Moved one at a time, the way the viewer does it.
            for (int i = 0; i < order.size(); ++i)
                store.moveCategory(TypeCategory::Live, order.mid(0, i), order.at(i), i);
        }
        const auto list = categories(kCategories);
        QCOMPARE(idsOf(list, lineupCategoryRows(*store.rules(), TypeCategory::Live, list)), shown);
        // Another kind is untouched.
        QCOMPARE(lineupCategoryRows(*store.rules(), TypeCategory::Movies, list).size(), size_t(list.size()));
    }

    // The one rule for content: hidden never shows; locked shows in its own
    // category (asking the PIN there) and nowhere else until unlocked.
    void contentRows_data()
    {
        QTest::addColumn<bool>("pin");
        QTest::addColumn<int>("scope");
        QTest::addColumn<bool>("unlocked");
        QTest::addColumn<QStringList>("shown");
        // Rules for every row: category "2" and channel "10" hidden, channel
        // "14" locked by the viewer, category "3" adult by its name and
        // channel "13" by the provider's mark (both locked once a PIN exists).
        const int category = int(LineupScope::Category);
        // The scopes travel through the table as int and are cast back to LineupScope in
        // contentRows().
        const int everywhere = int(LineupScope::Everywhere);
        // Without a PIN no lock applies, so only the hidden ones are missing: channel 10 by its
        // own id and channel 11 through category 2.
        QTest::newRow("no PIN, everywhere") << false << everywhere << false << QStringList{"12", "13", "null", "14"};
        QTest::newRow("no PIN, in its category") << false << category << false
                                                 << QStringList{"12", "13", "null", "14"};
        // Only the channel without an id is left: 12 falls to its category's name, 13 to the
        // provider's mark and 14 to the viewer's lock. Category 4 has 18+ in its name as well, so
        // 14 is held by two rules.
        QTest::newRow("PIN, everywhere, locked") << true << everywhere << false << QStringList{"null"};
        QTest::newRow("PIN, everywhere, unlocked") << true << everywhere << true
                                                   << QStringList{"12", "13", "null", "14"};
        // Same rows as without a PIN: in this scope locks don't remove rows, while hidden channels
        // stay out even here.
        QTest::newRow("PIN, in its category") << true << category << false << QStringList{"12", "13", "null", "14"};
    }
    void contentRows()
    {
        QFETCH(bool, pin);
        QFETCH(int, scope);
        QFETCH(bool, unlocked);
        QFETCH(QStringList, shown);
        LineupStore store(KeyValueStore::open(QStringLiteral("content")));
        // The account id is built from the row's three inputs, so that no row inherits the rules
        // or the PIN of another.
        store.setAccountId(QStringLiteral("content-%1-%2-%3").arg(pin).arg(scope).arg(unlocked));
        // A channel carries only its category's id, so the store has to learn the names first.
        // Channel 12 has no mark of its own and counts as adult only through the name "Adult
        // Movies" of category 3.
        store.noteCategories(TypeCategory::Live, categories(kCategories));
        store.hideCategory(TypeCategory::Live, QStringLiteral("2"), {});
        store.hideChannel(TypeCategory::Live, QStringLiteral("10"), {});
        store.setChannelLocked(TypeCategory::Live, QStringLiteral("14"), {}, true);
        if (pin)
            QCOMPARE(store.setPin(QStringLiteral("1234"), QStringLiteral("1234")), LineupStore::PinAccepted);
        // Closes the session whatever state setPin() left it in, so that unlock() below is the one
        // step that can open it for a row with a PIN.
        store.lockAgain();
        if (unlocked)
            QCOMPARE(store.unlock(QStringLiteral("1234")), LineupStore::PinAccepted);
        const auto list = channels(kChannels);
        const auto rows = lineupContentRows(*store.rules(), TypeCategory::Live, list, LineupScope(scope),
                                            store.unlocked());
        QStringList got = idsOf(list, rows);
        QCOMPARE(got, shown);
    }

    // Rules come back after a restart, whatever the provider does to its list
    // in between: reordered, ids sent as numbers, a category dropped and back.
    void survivesRestartAndRefresh()
    {
        KeyValueStore *kv = KeyValueStore::open(QStringLiteral("lineup-restart"));
        {
            // The store lives in its own block, so that it is gone before closeAll() closes the
            // KeyValueStore it works on.
            LineupStore store(kv);
            store.setAccountId(QStringLiteral("acc"));
            store.hideCategory(TypeCategory::Movies, QStringLiteral("2"), QStringLiteral("AR - Sport"));
            store.setCategoryLocked(TypeCategory::Series, QStringLiteral("1"), QStringLiteral("News"), true);
            // The list is the order on screen at the time of the move; taking "4" to position 0
            // makes it 4, 1, 2.
            store.moveCategory(TypeCategory::Live, {"1", "2", "4"}, QStringLiteral("4"), 0);
            QVERIFY(kv->flush());
        }
        // Closing and opening again stands for the restart. The pointer has to be fetched anew,
        // since the old one belongs to the closed store.
        KeyValueStore::closeAll();
        kv = KeyValueStore::open(QStringLiteral("lineup-restart"));
        LineupStore again(kv);
        again.setAccountId(QStringLiteral("acc"));
        // The same id is hidden for movies and not for live channels: each kind has its own rules,
        // even where the provider uses the same ids.
        QVERIFY(again.rules()->categoryHidden(TypeCategory::Movies, QStringLiteral("2")));
        QVERIFY(!again.rules()->categoryHidden(TypeCategory::Live, QStringLiteral("2")));
        QVERIFY(again.categoryLocked(TypeCategory::Series, QStringLiteral("1")));
        // The provider reorders its list and sends ids as numbers now.
        const auto refreshed = categories(R"([{"category_id": 4, "category_name": "Kids"},
                                              {"category_id": 2, "category_name": "Sport"},
                                              {"category_id": 1, "category_name": "News"}])");
        // No order was set for movies, so the provider's new order 4, 2, 1 holds, less the hidden
        // 2.
        QCOMPARE(idsOf(refreshed, lineupCategoryRows(*again.rules(), TypeCategory::Movies, refreshed)),
                 (QStringList{"4", "1"}));
        // For live channels the viewer's order 4, 1, 2 wins over the provider's 4, 2, 1.
        QCOMPARE(idsOf(refreshed, lineupCategoryRows(*again.rules(), TypeCategory::Live, refreshed)),
                 (QStringList{"4", "1", "2"}));
        // Another account on the same machine has its own lineup.
        LineupStore other(kv);
        other.setAccountId(QStringLiteral("other"));
        QVERIFY(!other.rules()->categoryHidden(TypeCategory::Movies, QStringLiteral("2")));
        QCOMPARE(other.hiddenCount(), 0);
        QCOMPARE(again.hiddenItems(TypeCategory::Movies).size(), 1);
        // The name is the one given when the category was hidden. This store was never handed the
        // refreshed list, where the same id is called "Sport".
        QCOMPARE(again.hiddenItems(TypeCategory::Movies).at(0).toMap().value("name").toString(),
                 QStringLiteral("AR - Sport"));
    }

    // The provider moved to a new address: same user, same ids, a new account
    // id. The lineup moves along; an account that has its own keeps it.
    void providerMoves()
    {
        KeyValueStore *kv = KeyValueStore::open(QStringLiteral("lineup-move"));
        LineupStore store(kv);
        store.setAccountId(QStringLiteral("old-address"));
        store.hideCategory(TypeCategory::Live, QStringLiteral("2"), QStringLiteral("Sport"));
        // Marks the current account's rules for the next setAccountId(), so it has to come before
        // the switch.
        store.carryToNextAccount();
        store.setAccountId(QStringLiteral("new-address"));
        QVERIFY(store.rules()->categoryHidden(TypeCategory::Live, QStringLiteral("2")));
        // Once only: a later sign-in elsewhere starts with its own.
        store.setAccountId(QStringLiteral("another"));
        QCOMPARE(store.hiddenCount(), 0);
        // Gives this account a rule of its own, which is what must keep the second carry below
        // from replacing its lineup.
        store.hideCategory(TypeCategory::Series, QStringLiteral("9"), {});
        store.setAccountId(QStringLiteral("new-address"));
        store.carryToNextAccount();
        store.setAccountId(QStringLiteral("another"));
        QVERIFY(!store.rules()->categoryHidden(TypeCategory::Live, QStringLiteral("2")));
        QVERIFY(store.rules()->categoryHidden(TypeCategory::Series, QStringLiteral("9")));
    }

    // An id with a rule that the provider no longer lists is watched from the first list without
    // it, and its rule is dropped after 30 days. The times are passed in as seconds, so the test
    // needs no clock.
    void droppedIdsKeptThirtyDays()
    {
        LineupRules rules;
        rules.of(TypeCategory::Live).hiddenCategories.insert(QStringLiteral("7"), QStringLiteral("Gone"));
        const qint64 day = 24 * 3600;
        // Category 7 is missing from this list, so its watch starts at 1000. The call returns true
        // because the rules changed with that.
        QVERIFY(rules.noteCategories(TypeCategory::Live, {QStringLiteral("1")}, 1000));
        QVERIFY(rules.categoryHidden(TypeCategory::Live, QStringLiteral("7")));
        rules.noteCategories(TypeCategory::Live, {QStringLiteral("1")}, 1000 + 29 * day);
        QVERIFY(rules.categoryHidden(TypeCategory::Live, QStringLiteral("7")));
        // Back within the 30 days: the watch ends, the rule stays.
        rules.noteCategories(TypeCategory::Live, {QStringLiteral("1"), QStringLiteral("7")}, 1000 + 29 * day);
        QVERIFY(rules.of(TypeCategory::Live).missingSince.isEmpty());
        // The watch starts afresh at 2000 plus 29 days. The next call comes 30 days and one second
        // later, just past the limit, and the rule goes.
        rules.noteCategories(TypeCategory::Live, {QStringLiteral("1")}, 2000 + 29 * day);
        rules.noteCategories(TypeCategory::Live, {QStringLiteral("1")}, 2000 + 59 * day + 1);
        QVERIFY(!rules.categoryHidden(TypeCategory::Live, QStringLiteral("7")));
        // And survives its written form.
        rules.of(TypeCategory::Series).order = {QStringLiteral("3"), QStringLiteral("1")};
        QCOMPARE(LineupRules::fromJson(rules.toJson()), rules);
    }

    void pin()
    {
        KeyValueStore *kv = KeyValueStore::open(QStringLiteral("lineup-pin"));
        LineupStore store(kv);
        // Shortens the wait after wrong PINs, so that the test can sit it out.
        store.setWaitForTesting(300);
        store.setAccountId(QStringLiteral("acc"));
        QVERIFY(store.unlocked()); // nothing to unlock without a PIN
        // Refused for the letter, although both entries agree; the next line has valid digits that
        // differ from each other.
        QCOMPARE(store.setPin(QStringLiteral("12a4"), QStringLiteral("12a4")), LineupStore::PinInvalid);
        QCOMPARE(store.setPin(QStringLiteral("1234"), QStringLiteral("1243")), LineupStore::PinMismatch);
        QCOMPARE(store.setPin(QStringLiteral("4711"), QStringLiteral("4711")), LineupStore::PinAccepted);
        QVERIFY(store.pinSet());
        // The file is read straight from disk below, so pending writes must be out first.
        QVERIFY(kv->flush());
        // Only a salted hash reaches the disk.
        QFile file(kv->filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(!bytes.contains("4711"));
        QVERIFY(bytes.contains("pbkdf2-sha256"));

        store.lockAgain();
        QVERIFY(!store.unlocked());
        QSignalSpy waits(&store, &LineupStore::waitChanged);
        QCOMPARE(store.unlock(QStringLiteral("0000")), LineupStore::PinWrong);
        QCOMPARE(store.unlock(QStringLiteral("1111")), LineupStore::PinWrong);
        // An empty entry counts as a wrong try too. It is the third in a row and starts the wait.
        QCOMPARE(store.unlock(QStringLiteral("")), LineupStore::PinWrong);
        QVERIFY(store.waitSeconds() > 0);
        // While the wait runs even the right PIN is turned down, and the session stays closed. The
        // same PIN is accepted once the seconds reach 0.
        QCOMPARE(store.unlock(QStringLiteral("4711")), LineupStore::PinWaiting);
        QVERIFY(!store.unlocked());
        QTRY_COMPARE_WITH_TIMEOUT(store.waitSeconds(), 0, 5000);
        QCOMPARE(store.unlock(QStringLiteral("4711")), LineupStore::PinAccepted);
        QVERIFY(store.unlocked());

        // A second store (the next start) reads the same hash; a new PIN gets a new salt.
        LineupStore next(kv);
        // The first store is still unlocked here, but this one starts closed: the open session
        // belongs to a store object and isn't written with the hash.
        next.setAccountId(QStringLiteral("acc"));
        QVERIFY(next.pinSet());
        QVERIFY(!next.unlocked());
        // Removing the PIN takes the current one. A single wrong try doesn't start a wait, so the
        // right PIN can follow at once.
        QCOMPARE(next.removePin(QStringLiteral("1234")), LineupStore::PinWrong);
        QCOMPARE(next.removePin(QStringLiteral("4711")), LineupStore::PinAccepted);
        QVERIFY(!next.pinSet());
        // With the PIN gone there is nothing left to unlock, so the session counts as open without
        // a call to unlock().
        QVERIFY(next.unlocked());
    }

    void unreadableRulesKeptAside()
    {
        KeyValueStore *kv = KeyValueStore::open(QStringLiteral("lineup-bad"));
        // Rules are stored under the account id followed by "-lineup". This value is a plain text
        // where an object belongs, so nothing in it can be read as rules.
        kv->write(QStringLiteral("acc-lineup"), QStringLiteral("not an object"));
        // A well-formed object with bad parts: of the four hidden entries only 5 and "6" can be
        // ids, and the order is a number instead of a list.
        kv->write(QStringLiteral("odd-lineup"),
                  QJsonObject{{"rules", QJsonObject{{"live", QJsonObject{{"hiddenCategories", QJsonArray{5, "6", true,
                                                                                                         QJsonValue()}},
                                                                        {"order", 17}}}}}});
        LineupStore store(kv);
        store.setAccountId(QStringLiteral("acc"));
        QVERIFY(store.unreadable());
        // The unreadable value is kept under a second key before new rules can overwrite the first
        // one.
        QCOMPARE(kv->read(QStringLiteral("acc-lineup.corrupt")).toString(), QStringLiteral("not an object"));
        QCOMPARE(store.hiddenCount(), 0);
        // The first change after a failed read gives the account valid rules again, which clears
        // the unreadable state.
        store.hideCategory(TypeCategory::Live, QStringLiteral("1"), QStringLiteral("News"));
        QVERIFY(!store.unreadable());
        // Ill-formed entries are skipped, good ones kept.
        store.setAccountId(QStringLiteral("odd"));
        QVERIFY(store.rules()->categoryHidden(TypeCategory::Live, QStringLiteral("5")));
        QVERIFY(store.rules()->categoryHidden(TypeCategory::Live, QStringLiteral("6")));
        // Just 5 and 6 count; true, null and the ill-formed order add nothing and don't spoil the
        // rest.
        QCOMPARE(store.hiddenCount(), 2);
    }

private:
    // A member, so that the directory outlasts all the tests; QTemporaryDir deletes it with its
    // files when the test object goes.
    QTemporaryDir m_dir;
};

// Runs with a QCoreApplication and no GUI, which gives pin() an event loop while it waits for the
// seconds to run out.
QTEST_GUILESS_MAIN(TestLineupRules)
#include "tst_lineuprules.moc"
