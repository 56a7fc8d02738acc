/*
 * Pins down how a provider's login answer becomes a UserModel and how that model is stored and
 * read back. parseString() reduces a JSON value to optional text, fromJson() builds the model from
 * an answer plus the address and name used to sign in, and toJson() writes the form that
 * fromJson() can read again. Inputs are written as JSON text and decoded by Qt's parser, so the
 * tests see the same value kinds as a real answer would give.
 */
#include "core/models/usermodel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "helpers/json.h"

using orvane::parseString;
using orvane::UserModel;

namespace {
// Values are decoded from JSON text, as the provider sends them, so integers
// and reals keep the distinction the parser makes.
QJsonValue decodeValue(const QByteArray &literal)
{
    // The literal is wrapped in an object because QJsonDocument takes an object or array at the
    // top level. Text that does not parse comes back as an undefined value, not as an error.
    return QJsonDocument::fromJson("{\"v\":" + literal + "}").object().value(QLatin1String("v"));
}

QJsonObject decode(const QByteArray &json)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    // QCOMPARE leaves the enclosing function with a plain return, which does not compile in a
    // function that returns a value. The lambda gives it a void function to leave. After a parse
    // error the test is marked as failed, but decode() still goes on and returns an empty object.
    [&] { QCOMPARE(error.error, QJsonParseError::NoError); }();
    return doc.object();
}

// Mixes the forms one field can take: numbers as text and as numbers, a real null, the word NULL,
// empty text, and a format list with entries to drop. It has no server_url and carries a
// server_name that must not be used.
const QByteArray kLoginAnswer = json("{"
    "  'user_info': {'username': 'demo', 'password': 's3cret', 'message': 'Welcome', 'auth': 1,"
    "                'status': 'Active', 'exp_date': null, 'is_trial': '0', 'active_cons': 'NULL',"
    "                'created_at': '', 'max_connections': 1,"
    "                'allowed_output_formats': ['m3u8', 'ts', null, '']},"
    "  'server_info': {'url': 'cdn.example.net', 'port': '8080', 'https_port': 8443,"
    "                  'server_protocol': 'http', 'rtmp_port': '8880', 'timezone': 'Europe/Paris',"
    "                  'timestamp_now': 1765734000, 'time_now': '2026-12-14 18:30:00',"
    "                  'process': true, 'server_name': 'ignored'}"
    "}");
} // namespace

class TestUserModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textRule_data()
    {
        QTest::addColumn<QByteArray>("literal");
        QTest::addColumn<bool>("hasValue");
        QTest::addColumn<QString>("text");
        // Null, empty text and the word null in any letter case count as no value. Other values
        // become text, including 0 and false, which must not be mistaken for missing ones.
        QTest::newRow("null") << QByteArray("null") << false << QString();
        QTest::newRow("empty") << json("''") << false << QString();
        QTest::newRow("null word") << json("'null'") << false << QString();
        QTest::newRow("NULL word") << json("'NULL'") << false << QString();
        QTest::newRow("NuLl word") << json("'NuLl'") << false << QString();
        QTest::newRow("text") << json("'Active'") << true << QStringLiteral("Active");
        // Text is not trimmed, so a single blank is a value.
        QTest::newRow("blank kept") << json("' '") << true << QStringLiteral(" ");
        QTest::newRow("text zero") << json("'0'") << true << QStringLiteral("0");
        QTest::newRow("integer") << QByteArray("1") << true << QStringLiteral("1");
        QTest::newRow("zero") << QByteArray("0") << true << QStringLiteral("0");
        QTest::newRow("negative") << QByteArray("-42") << true << QStringLiteral("-42");
        // Too large for 32 bits, and it must keep all its digits. Default number formatting with
        // six significant digits would give 1.76573e+12.
        QTest::newRow("big integer") << QByteArray("1765734000123") << true
                                     << QStringLiteral("1765734000123");
        QTest::newRow("real") << QByteArray("7.5") << true << QStringLiteral("7.5");
        // Qt's JSON keeps no difference between 5 and 5.0.
        QTest::newRow("whole real") << QByteArray("5.0") << true << QStringLiteral("5");
        // The shortest digits that read back as the same number are expected, not the longer
        // expansion of the binary value.
        QTest::newRow("shortest real") << QByteArray("0.1") << true << QStringLiteral("0.1");
        // Beyond the 64-bit integer range, so it is written as a real with an exponent and an
        // explicit plus sign.
        QTest::newRow("huge real") << QByteArray("1e21") << true << QStringLiteral("1e+21");
        // The exponent has no leading zero, unlike QString::number(), which would write 1.5e-07.
        QTest::newRow("tiny real") << QByteArray("1.5e-7") << true << QStringLiteral("1.5e-7");
        QTest::newRow("true") << QByteArray("true") << true << QStringLiteral("true");
        QTest::newRow("false") << QByteArray("false") << true << QStringLiteral("false");
        // A list is not rejected but becomes its compact JSON text, here [1,"a"].
        QTest::newRow("list") << json("[1,'a']") << true << QString::fromUtf8(json("[1,'a']"));
    }
    void textRule()
    {
        QFETCH(QByteArray, literal);
        QFETCH(bool, hasValue);
        QFETCH(QString, text);
        const auto parsed = parseString(decodeValue(literal));
        // Has to come before the text is compared: a mismatch returns from the test here, so an
        // empty optional is never dereferenced.
        QCOMPARE(parsed.has_value(), hasValue);
        if (hasValue)
            QCOMPARE(*parsed, text);
    }

    void missingValueHasNoText()
    {
        // A missing key yields an undefined value, which is a different kind from the JSON null in
        // the table above, and both must give no text.
        QVERIFY(!parseString(QJsonObject{}.value(QLatin1String("absent"))));
    }

    void loginAnswerStoresTexts()
    {
        const auto user = UserModel::fromJson(decode(kLoginAnswer), QStringLiteral("http://h:8080"),
                                              QStringLiteral("demo"));
        QVERIFY(user && user->userInfo && user->serverInfo);
        // The checks go through toJson(), so they cover the reading rule and the stored form
        // together: a number such as 1 is stored as the text "1", and a value without text as
        // null.
        const QJsonObject info = user->toJson().value(QLatin1String("user_info")).toObject();
        QCOMPARE(info.value(QLatin1String("exp_date")), QJsonValue(QJsonValue::Null));
        QCOMPARE(info.value(QLatin1String("is_trial")), QJsonValue(QStringLiteral("0")));
        QCOMPARE(info.value(QLatin1String("max_connections")), QJsonValue(QStringLiteral("1")));
        QCOMPARE(info.value(QLatin1String("active_cons")), QJsonValue(QJsonValue::Null));
        QCOMPARE(info.value(QLatin1String("created_at")), QJsonValue(QJsonValue::Null));
        QCOMPARE(info.value(QLatin1String("auth")), QJsonValue(QStringLiteral("1")));
        // The null and the empty entry are dropped and the order of the others is kept, so four
        // entries become two.
        QCOMPARE(info.value(QLatin1String("allowed_output_formats")),
                 QJsonValue(QJsonArray{QStringLiteral("m3u8"), QStringLiteral("ts")}));

        const QJsonObject server = user->toJson().value(QLatin1String("server_info")).toObject();
        QCOMPARE(server.value(QLatin1String("https_port")), QJsonValue(QStringLiteral("8443")));
        QCOMPARE(server.value(QLatin1String("process")), QJsonValue(QStringLiteral("true")));
        // The answer has no "server_url": the address signed in with is kept; the
        // answer's own "server_name" is never read.
        QCOMPARE(server.value(QLatin1String("server_url")), QJsonValue(QStringLiteral("http://h:8080")));
        QCOMPARE(server.value(QLatin1String("server_name")), QJsonValue(QStringLiteral("demo")));
    }

    void storedFormHasEveryKey()
    {
        const auto user = UserModel::fromJson(decode(json("{'user_info':{},'server_info':{}}")),
                                              QStringLiteral("http://h"), QString());
        QVERIFY(user);
        // From here on, json names the stored object and hides the helper function of that name,
        // so the helper can only be called above this line.
        const QJsonObject json = user->toJson();
        QCOMPARE(json.keys(), (QStringList{QStringLiteral("server_info"), QStringLiteral("user_info")}));
        // Both parts are written with a fixed set of 11 keys even when the answer had none, with
        // null for what is missing. A field added to the model changes these counts.
        QCOMPARE(json.value(QLatin1String("user_info")).toObject().size(), 11);
        QCOMPARE(json.value(QLatin1String("server_info")).toObject().size(), 11);
        // Holds for user_info alone. In server_info the address and name passed to fromJson() are
        // filled in, so that part is not entirely null.
        for (const QJsonValue v : json.value(QLatin1String("user_info")).toObject())
            QVERIFY(v.isNull());
        // Signing in by address stores an empty server name, not null.
        QCOMPARE(json.value(QLatin1String("server_info")).toObject().value(QLatin1String("server_name")),
                 QJsonValue(QString()));
    }

    void roundTripIsUnchanged()
    {
        const auto first = UserModel::fromJson(decode(kLoginAnswer), QStringLiteral("http://h:8080"),
                                               QStringLiteral("demo"));
        QVERIFY(first);
        const QJsonObject stored = first->toJson();
        const QJsonObject server = stored.value(QLatin1String("server_info")).toObject();
        // The name has to be passed in from the stored object, because fromJson() does not read
        // server_name from the JSON itself. Without it the stored name would be lost on every
        // reload.
        const auto again = UserModel::fromJson(
            stored, server.value(QLatin1String("server_url")).toString(),
            server.value(QLatin1String("server_name")).toString());
        QVERIFY(again);
        QCOMPARE(again->toJson(), stored);
        // Compares the models themselves as well, since equal stored forms alone would not show a
        // difference that toJson() leaves out.
        QVERIFY(*again == *first);
    }

    void storedServerUrlWinsOverOutsideAddress()
    {
        const auto user = UserModel::fromJson(
            decode(json("{'server_info':{'server_url':'http://stored:80'}}")),
            QStringLiteral("http://outside"), std::nullopt);
        QVERIFY(user && user->serverInfo);
        // The address passed in is a fallback: a server_url inside the JSON takes precedence over
        // it.
        QCOMPARE(user->serverInfo->serverUrl, QStringLiteral("http://stored:80"));
        // A part that is absent from the JSON stays unset in the model, yet toJson() still writes
        // its key with a null value.
        QVERIFY(!user->userInfo);
        QCOMPARE(user->toJson().value(QLatin1String("user_info")), QJsonValue(QJsonValue::Null));
    }

    void wrongKindsFailTheRead_data()
    {
        QTest::addColumn<QByteArray>("json");
        // A part of the wrong kind fails the whole read instead of being treated as missing. An
        // empty list is not accepted as an empty object, nor an empty object as an empty format
        // list.
        QTest::newRow("user_info text") << json("{'user_info':'x','server_info':{}}");
        QTest::newRow("user_info list") << json("{'user_info':[],'server_info':{}}");
        QTest::newRow("server_info number") << json("{'user_info':{},'server_info':3}");
        QTest::newRow("formats text") << json("{'user_info':{'allowed_output_formats':'ts'}}");
        QTest::newRow("formats object") << json("{'user_info':{'allowed_output_formats':{}}}");
    }
    void wrongKindsFailTheRead()
    {
        // The fetched variable hides the json() helper within this function, so the decode() call
        // below gets the row's text, which the table has already converted.
        QFETCH(QByteArray, json);
        QString error;
        QVERIFY(!UserModel::fromJson(decode(json), QStringLiteral("http://h"), QString(), &error));
        // A failed read also has to say why through the optional error argument.
        QVERIFY(!error.isEmpty());
    }

    void nullPartsAreKeptAsNull()
    {
        const auto user = UserModel::fromJson(
            decode(json("{'user_info':null,'server_info':null,'extra':1}")), QStringLiteral("http://h"),
            QString());
        QVERIFY(user);
        // A null part is not a wrong kind: the read succeeds and leaves the part unset. The
        // unknown key "extra" does no harm either.
        QVERIFY(!user->userInfo && !user->serverInfo);
    }
};

// The model needs no window, so the tests run with a core application.
QTEST_GUILESS_MAIN(TestUserModel)
#include "tst_usermodel.moc"
