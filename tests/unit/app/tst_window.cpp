/*
 * Loads the application's Main.qml into one engine and checks the resulting window: size,
 * centring, the notice for a failed save and the splash screen. initTestCase opens the stores in a
 * temporary folder, builds MyApp, then the engine and window that most later tests share. Qt Test
 * runs the slots in declaration order in one process, so toasts and store health left by one test
 * are seen by the next. MyApp is started on the engine only in the last test.
 */
#include "app/myapp.h"
#include "core/store/keyvaluestore.h"

#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include "ui/app/qmlplugins.h"

// The main window opens at 1600 × 900, centred, titled, and cannot be resized
// or maximised.
class TestWindow : public QObject
{
    Q_OBJECT
    QTemporaryDir m_data;
    // Members are destroyed in reverse order, so the engine and its QML go before MyApp, and the
    // temporary folder goes last. The engine owns m_window.
    std::unique_ptr<orvane::MyApp> m_app;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window{nullptr};

private Q_SLOTS:
    void initTestCase()
    {
        // The style has to be chosen before any QML that uses Qt Quick Controls is loaded; a later
        // call has no effect.
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        orvane::openStores(m_data.path());
        m_app = std::make_unique<orvane::MyApp>();
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Orvane/Main.qml")));
        // A failed load leaves rootObjects empty, and constFirst needs a non-empty list.
        QVERIFY(!m_engine->rootObjects().isEmpty());
        m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
        QVERIFY(m_window);
        orvane::placeAndShowWindow(m_window);
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    void sizeTitleAndPlacement()
    {
        QCOMPARE(m_window->title(), QStringLiteral("Orvane Player"));
        QCOMPARE(m_window->size(), QSize(1600, 900));
        const QRect avail = m_window->screen()->availableGeometry();
        const QPoint centre = m_window->geometry().center();
        // The distance is |dx| + |dy|: 2 right and 2 down passes, 3 and 2 does not. The slack
        // absorbs the rounding of centres to whole pixels.
        QVERIFY2((centre - avail.center()).manhattanLength() <= 4,
                 qPrintable(QStringLiteral("centre %1,%2").arg(centre.x()).arg(centre.y())));
    }

    void cannotBeResizedOrMaximised()
    {
        QCOMPARE(m_window->minimumSize(), QSize(1600, 900));
        QCOMPARE(m_window->maximumSize(), QSize(1600, 900));
        QVERIFY(!(m_window->flags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(m_window->flags() & Qt::WindowTitleHint);
        m_window->resize(800, 600);
        // A window system may answer a resize late, so both sizes are polled; the content item
        // could lag behind the window.
        QTRY_COMPARE(m_window->size(), QSize(1600, 900));
        QTRY_COMPARE(m_window->contentItem()->size(), QSizeF(1600, 900));
    }

    // A store that cannot write tells the viewer so, in the window, once.
    void failedSaveIsShown()
    {
        const QString shown = QStringLiteral(
            "(function() { let n = 0; for (let i = 0; i < Notifications.toasts.count; ++i)"
            " if (Notifications.toasts.get(i).title === \"Could Not Save \u2014 Retrying\") ++n; return n })()");
        const auto count = [&] {
            QQmlExpression expression(qmlContext(m_window), m_window, shown);
            const int n = expression.evaluate().toInt();
            if (expression.hasError())
                qWarning() << expression.error().toString();
            // A failed evaluation also gives 0, hence the warning above.
            return n;
        };
        QCOMPARE(count(), 0);
        orvane::StoreHealth::instance()->reportFailure(QStringLiteral("favorites"));
        orvane::StoreHealth::instance()->reportFailure(QStringLiteral("default"));
        QTRY_COMPARE(count(), 1);
        // StoreHealth is shared by the whole process, so success is reported for both names before
        // the next test.
        orvane::StoreHealth::instance()->reportSuccess(QStringLiteral("favorites"));
        orvane::StoreHealth::instance()->reportSuccess(QStringLiteral("default"));
    }

    // Stores that already failed before the window was made are told of too.
    void failedSaveBeforeTheWindowIsShown()
    {
        orvane::StoreHealth::instance()->reportFailure(QStringLiteral("favorites"));
        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Orvane/Main.qml")));
        QVERIFY(!engine.rootObjects().isEmpty());
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
        QVERIFY(window);
        // Reads the newest toast, as earlier ones may remain; the count check avoids get(-1).
        QQmlExpression expression(qmlContext(window), window,
                                  QStringLiteral("Notifications.toasts.count > 0 ? "
                                                 "Notifications.toasts.get(Notifications.toasts.count - 1).title : \"\""));
        QCOMPARE(expression.evaluate().toString(), QStringLiteral("Could Not Save — Retrying"));
        orvane::StoreHealth::instance()->reportSuccess(QStringLiteral("favorites"));
    }

    void startShowsTheSplashRoute()
    {
        m_app->start(*m_engine);
        QTRY_VERIFY(m_window->findChild<QQuickItem *>(QStringLiteral("SplashScreen")));
    }
};

QTEST_MAIN(TestWindow)
#include "tst_window.moc"
