// The full-screen player in the application window, pushed through the
// navigator as the opening screens push it, over the provider simulator and
// driven by keys alone: picture, track dialogs, speed, a step and Back with
// its result; the failure and end-of-media views.
//
// ORVANE_SHOTS=DIR saves a screenshot of every view into DIR for a look.

#include "ui/controllers/fullvideocontroller.h"
#include "ui/controllers/moviecontrolscontroller.h"
#include "core/api/localeapi.h"
#include "core/models/usermodel.h"
#include "core/store/keyvaluestore.h"
#include "ui/imagecache.h"
#include "app/myapp.h"
#include "player/mpvplayer.h"
#include "player/mpvvideoitem.h"
#include "providersim.h"

#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

// Static QML plugins are linked in and registered only if something refers to them. Without these
// macros the engine would find no Orvane module, neither for Main.qml nor for the import in
// push().
Q_IMPORT_QML_PLUGIN(OrvanePlugin)
Q_IMPORT_QML_PLUGIN(Orvane_PlayerPlugin)

using namespace Qt::StringLiterals;
using orvane::FullVideoController;
using orvane::sim::ProviderSim;

// Receives what the pushed screen hands back to its opener.
class ResultSink : public QObject
{
    Q_OBJECT
public:
    // Called from the callback that push() writes into its script. Each call adds one entry, an
    // invalid QVariant when the screen hands back nothing, so the list's size counts the returns
    // and isValid() tells the two kinds apart.
    Q_INVOKABLE void take(const QVariant &result)
    {
        results.append(result);
        Q_EMIT taken();
    }
    QVariantList results;
Q_SIGNALS:
    void taken();
};

// The tests share one window, one engine and one simulator, made in initTestCase(). Each test
// pushes its own player over the opener screen and has to leave it again, so that the next one
// starts from the same depth.
class TestFullVideoScreen : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    ProviderSim m_sim;
    ResultSink m_sink;
    std::unique_ptr<orvane::MyApp> m_app;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    // Belongs to the engine as its root object; it must not be touched after m_engine is reset.
    QQuickWindow *m_window{nullptr};
    QQuickItem *m_stack{nullptr};

    // Evaluates the script in the window's own QML context, so that names Main.qml can see, such
    // as Navigator, resolve here too. An error is only logged and gives an invalid result; callers
    // notice it by what they wait for next.
    QVariant run(const QString &script)
    {
        QQmlExpression expression(qmlContext(m_window), m_window, script);
        const QVariant result = expression.evaluate();
        if (expression.hasError())
            qWarning() << expression.error().toString();
        return result;
    }
    QQuickItem *current() const { return m_stack->property("currentItem").value<QQuickItem *>(); }
    QString focused() const
    {
        return m_window->activeFocusItem() ? m_window->activeFocusItem()->objectName() : QString();
    }
    void shot(const QString &name)
    {
        const QString dir = qEnvironmentVariable("ORVANE_SHOTS");
        if (!dir.isEmpty())
            m_window->grabWindow().save(dir + u"/"_s + name + u".png"_s);
    }

    // The push the opening screens use: a declared component of the module
    // with its four inputs, and the result handed to the opener.
    QQuickItem *push(const QString &path, const QString &title, bool live, double start)
    {
        const int depth = m_stack->property("depth").toInt();
        // The values land unescaped inside JavaScript string literals, so a path or title must not
        // contain a double quote or a backslash. The start goes in as a plain number, 58.5 as
        // "58.5".
        run(u"Navigator.push(Qt.createQmlObject('import Orvane; import QtQuick; Component { FullVideoScreen {} }', "
            "Navigator.stack), { address: \"%1\", title: \"%2\", live: %3, startPosition: %4 }, "
            "function(result) { resultSink.take(result) })"_s
                .arg(m_sim.baseUrl().toString() + path, title, live ? u"true"_s : u"false"_s)
                .arg(start));
        if (!QTest::qWaitFor([&] { return m_stack->property("depth").toInt() == depth + 1; }, 5000))
            return nullptr;
        QQuickItem *screen = current();
        // Null stands for a push that timed out as well as for another screen on top, so one check
        // in the test covers both.
        return screen && screen->objectName() == u"fullVideoScreen"_s ? screen : nullptr;
    }
    static FullVideoController *controllerOf(QQuickItem *screen)
    {
        return screen->property("controller").value<FullVideoController *>();
    }
    orvane::MovieControlsController *controlsOf(QQuickItem *screen)
    {
        // The overlay is looked up by name among the screen's descendants, so this gives null
        // until it has been created.
        auto *overlay = screen->findChild<QQuickItem *>(u"playerMovieControls"_s);
        return overlay ? overlay->property("controls").value<orvane::MovieControlsController *>() : nullptr;
    }
    // Presses Key until the focus is on the named control, at most n times.
    bool moveFocusTo(const QString &name, Qt::Key key, int n = 6)
    {
        // The focus is checked before each press, so nothing is pressed when it is already there,
        // and at most n presses follow. The final comparison also covers the last press.
        for (int i = 0; i < n && focused() != name; ++i)
            QTest::keyClick(m_window, key);
        return focused() == name;
    }
    // Share of pixels in the middle of the window that are not black.
    double pictureShare()
    {
        // Samples every seventh pixel of the middle third each way: a 1280 x 720 grab gives 61 x
        // 35 = 2135 samples. An empty grab gives 0 without a division.
        const QImage image = m_window->grabWindow();
        int lit = 0, total = 0;
        for (int y = image.height() / 3; y < image.height() * 2 / 3; y += 7) {
            for (int x = image.width() / 3; x < image.width() * 2 / 3; x += 7) {
                const QRgb c = image.pixel(x, y);
                // The sum runs to 765. Near-black still counts as dark: 30, 30, 30 makes 90 and is
                // not lit, 31, 30, 30 is.
                lit += (qRed(c) + qGreen(c) + qBlue(c) > 90) ? 1 : 0;
                ++total;
            }
        }
        return total ? double(lit) / total : 0;
    }

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("ORVANE_PLAYER_NULL_AUDIO", "1");
        // Qt takes the graphics API when the first window is made and the style when Controls are
        // first loaded, so both calls have to precede the engine.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        QQuickStyle::setStyle(u"Basic"_s);
        QVERIFY(m_sim.start(0));
        // The stores are opened and the account saved before the app object and Main.qml are
        // created, so the window comes up with an account present.
        orvane::openStores(m_dir.path());
        const auto account = orvane::UserModel::fromJson(
            QJsonObject{{"user_info", QJsonObject{{"username", "demo"}, {"password", "demo"}, {"auth", 1}}},
                        {"server_info", QJsonObject{{"url", "127.0.0.1"}}}},
            m_sim.baseUrl().toString(), QString());
        QVERIFY(account);
        QVERIFY(orvane::LocaleApi().saveUser(*account));

        m_app = std::make_unique<orvane::MyApp>();
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_engine->addImportPath(u"qrc:/qt/qml"_s);
        m_engine->rootContext()->setContextProperty(u"resultSink"_s, &m_sink);
        orvane::installImageCache(*m_engine, m_dir.filePath(u"images"_s));
        m_engine->load(QUrl(u"qrc:/qt/qml/Orvane/qml/Main.qml"_s));
        QVERIFY(!m_engine->rootObjects().isEmpty());
        m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
        QVERIFY(m_window);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        m_stack = m_window->property("stack").value<QQuickItem *>();
        QVERIFY(m_stack);
        // The screen that opens the player, underneath it.
        run(u"Navigator.stack.push(Qt.createQmlObject('import QtQuick; Item { objectName: \\\"opener\\\" }', "
            "Navigator.stack), {}, StackView.Immediate)"_s);
        // Depth 1 shows that the stack was empty before. push() then expects 2, and Back has the
        // opener to return to.
        QTRY_COMPARE(m_stack->property("depth").toInt(), 1);
        // The controls stay up while the keys travel; their hiding has its own test.
        run(u"PlayerTimings.hideIntervalMs = 600000"_s);
    }

    // The sink is shared by all tests; emptied here, it lets each of them expect exactly one
    // result.
    void init() { m_sink.results.clear(); }

    void cleanupTestCase()
    {
        m_engine.reset();
        m_app.reset();
        orvane::KeyValueStore::closeAll();
    }

    // One continuous walk: each block starts from the focus the block before it left, so a step
    // cannot be moved or removed on its own.
    void watchChooseTracksAndReturnThePosition()
    {
        QQuickItem *screen = push(u"/movie/demo/demo/%1.mkv"_s.arg(ProviderSim::kMovieId),
                                  u"Orvane Demo Movie"_s, false, 0);
        QVERIFY(screen);
        FullVideoController *controller = controllerOf(screen);
        QVERIFY(controller);
        orvane::MpvPlayer *player = controller->player();
        shot(u"1-connecting"_s);
        QTRY_COMPARE_WITH_TIMEOUT(controller->status(), FullVideoController::Playing, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(player->isPlaying(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(pictureShare() > 0.5, 5000);
        auto *controls = controlsOf(screen);
        QVERIFY(controls);
        QTRY_COMPARE(focused(), u"playPauseButton"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!controls->positionText().isEmpty(), 5000);
        shot(u"2-playing-overlay"_s);

        // Audio: up into the top bar, across to the audio button, the French row.
        QTest::keyClick(m_window, Qt::Key_Up);
        QVERIFY2(moveFocusTo(u"audioOption"_s, Qt::Key_Right), qPrintable(focused()));
        QCOMPARE(screen->findChild<QQuickItem *>(u"audioOption"_s)->property("label").toString(), u"4"_s);
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_COMPARE(focused(), u"trackRow0"_s);
        shot(u"3-audio-dialog"_s);
        QVERIFY(moveFocusTo(u"trackRow3"_s, Qt::Key_Down));
        QTest::keyClick(m_window, Qt::Key_Return);
        // Row numbers are not track ids: row 3 of this dialog selects track "2", and row 3 of the
        // subtitle dialog gives "no".
        QTRY_COMPARE(player->audioTrack(), u"2"_s);
        // The closing dialog gives the focus back to the button that opened it. The next Left
        // counts from there, so wait for it.
        QTRY_COMPARE(focused(), u"audioOption"_s);

        // Subtitles off through the "Disable" row.
        QTest::keyClick(m_window, Qt::Key_Left);
        QCOMPARE(focused(), u"subtitleOption"_s);
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_COMPARE(focused(), u"trackRow0"_s);
        shot(u"4-subtitle-dialog"_s);
        QVERIFY(moveFocusTo(u"trackRow3"_s, Qt::Key_Down));
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_COMPARE(player->subtitleTrack(), u"no"_s);

        // One press of the speed button.
        QVERIFY(moveFocusTo(u"speedOption"_s, Qt::Key_Right));
        QTest::keyClick(m_window, Qt::Key_Return);
        QCOMPARE(controls->speedLabel(), u"1.25X"_s);
        QTRY_COMPARE(player->rate(), 1.25);

        // Down to the bottom bar, left to +10 s.
        QTest::keyClick(m_window, Qt::Key_Down);
        QVERIFY2(moveFocusTo(u"forwardTenButton"_s, Qt::Key_Left, 4), qPrintable(focused()));
        const double before = player->position();
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(player->position() >= before + 9.5, 5000);
        const double reached = player->position();

        QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_COMPARE(m_sink.results.size(), 1);
        const QVariantList result = m_sink.results.at(0).toList();
        QCOMPARE(result.size(), 2);
        // The movie runs on at 1.25 speed between the reading and Escape. Two seconds of position
        // are 1.6 s of real time.
        QVERIFY2(qAbs(result.at(0).toDouble() - reached) <= 2.0,
                 qPrintable(u"%1 vs %2"_s.arg(result.at(0).toDouble()).arg(reached)));
        QCOMPARE(result.at(1).toDouble(), 60.0);
        QTRY_VERIFY(current() && current()->objectName() != u"fullVideoScreen"_s);
        // A second callback could still come after the screen has gone, so the count is taken once
        // more after a pause.
        QTest::qWait(200);
        QCOMPARE(m_sink.results.size(), 1);
    }

    void failedStreamShowsTheTitleAndLeaves()
    {
        QQuickItem *screen = push(u"/demo/demo/198"_s, u"Channel 198"_s, true, 0);
        QVERIFY(screen);
        QTRY_COMPARE_WITH_TIMEOUT(controllerOf(screen)->status(), FullVideoController::Failed, 5000);
        QTRY_VERIFY(screen->findChild<QQuickItem *>(u"playerMovieControls"_s));
        QTRY_COMPARE(focused(), u"playPauseButton"_s);
        shot(u"5-failed"_s);
        // No audio of the stream: a notice instead of the dialog.
        QTest::keyClick(m_window, Qt::Key_Up);
        QVERIFY(moveFocusTo(u"audioOption"_s, Qt::Key_Right));
        QTest::keyClick(m_window, Qt::Key_Return);
        // The newest toast is the last in the model; the count test keeps get() from being asked
        // for index -1 while the list is empty.
        QTRY_COMPARE(run(u"Notifications.toasts.count > 0 ? Notifications.toasts.get(Notifications.toasts.count - 1).message : ''"_s)
                         .toString(),
                     u"No Audio Found :("_s);
        QVERIFY(!screen->findChild<QQuickItem *>(u"trackDialog"_s));
        QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_COMPARE(m_sink.results.size(), 1);
        // The callback runs here too, but with no value, unlike the pair a watched movie returns.
        QVERIFY(!m_sink.results.at(0).isValid());
        QTRY_VERIFY(current() && current()->objectName() != u"fullVideoScreen"_s);
    }

    void endOfMediaLeavesWithoutAResult()
    {
        // Starting at 58.5 brings the end of the movie within the 15 s wait below.
        QQuickItem *screen = push(u"/movie/demo/demo/%1.mkv"_s.arg(ProviderSim::kMovieId), u"Orvane Demo Movie"_s,
                                  false, 58.5);
        QVERIFY(screen);
        FullVideoController *controller = controllerOf(screen);
        QTRY_VERIFY_WITH_TIMEOUT(controller->player()->isCompleted(), 15000);
        QTRY_COMPARE(focused(), u"endCloseButton"_s);
        QTest::qWait(300);
        shot(u"6-end-of-media"_s);
        QVERIFY(!screen->findChild<QQuickItem *>(u"controlsLayer"_s)->isVisible());
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_COMPARE(m_sink.results.size(), 1);
        QVERIFY(!m_sink.results.at(0).isValid());
        QTRY_VERIFY(current() && current()->objectName() != u"fullVideoScreen"_s);
    }
};

QTEST_MAIN(TestFullVideoScreen)
#include "tst_fullvideoscreen.moc"
