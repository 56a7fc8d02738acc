#pragma once
// The application window over the real holders, as the GUI tests drive it:
// the stores in a scratch folder, an account signed in on a provider simulator,
// Main.qml loaded into a shown window, and the small queries the tests share.

#include "app/myapp.h"
#include "core/api/localeapi.h"
#include "core/models/usermodel.h"
#include "core/store/keyvaluestore.h"
#include "core/util/appsettings.h"
#include "ui/shell/imagecache.h"

#include <QDir>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace orvane::testing {

// What a sign-in on the provider at `base` leaves in the store.
inline bool saveSignedInAccount(const QUrl &base)
{
    const auto account = UserModel::fromJson(
        QJsonObject{{"user_info", QJsonObject{{"username", "demo"}, {"password", "demo"}, {"auth", 1}}},
                    {"server_info", QJsonObject{{"url", "127.0.0.1"}}}},
        base.toString(), QString());
    return account && LocaleApi().saveUser(*account);
}

// Trailers resolved by the test stand-in, which answers with the simulator's
// MP4 movie from `provider`: no resolver program and no outside site.
inline void useTrailerStandIn(const QUrl &provider)
{
    AppSettings::setTrailerResolver(QStringLiteral(ORVANE_SOURCE_DIR "/tests/unit/details/trailer-resolver-standin"));
    qputenv("TRAILER_STANDIN_MEDIA", (provider.toString() + QStringLiteral("/movie/demo/demo/1002.mp4")).toUtf8());
}

// The first item of that name under `in`, searched in the visual tree (a
// repeater's or a view's items are not QObject children of the screen).
inline QQuickItem *findItem(QQuickItem *in, const QString &name)
{
    if (!in)
        return nullptr;
    if (in->objectName() == name)
        return in;
    for (QQuickItem *child : in->childItems())
        if (QQuickItem *found = findItem(child, name))
            return found;
    return nullptr;
}

// Every visible item of that name under `in`, left to right as drawn.
inline QList<QQuickItem *> findShownItems(QQuickItem *in, const QString &name)
{
    QList<QQuickItem *> found;
    const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        if (!item || !item->isVisible())
            return;
        if (item->objectName() == name)
            found << item;
        for (QQuickItem *child : item->childItems())
            walk(child);
    };
    walk(in);
    std::stable_sort(found.begin(), found.end(),
                     [](QQuickItem *a, QQuickItem *b) { return a->mapToScene({}).x() < b->mapToScene({}).x(); });
    return found;
}

class AppWindow
{
public:
    // Opens the stores in `folder` (with the image cache beside them) and, when
    // `provider` is given, signs in there. `prepare` runs with the stores open,
    // before the application object exists and Main.qml loads.
    [[nodiscard]] bool open(const QString &folder, const QUrl &provider = {},
                            const std::function<void(QQmlApplicationEngine &)> &prepare = {})
    {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        openStores(folder);
        if (!provider.isEmpty() && !saveSignedInAccount(provider))
            return false;
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        if (prepare)
            prepare(*m_engine);
        m_app = std::make_unique<MyApp>();
        installImageCache(*m_engine, QDir(folder).filePath(QStringLiteral("images")));
        m_engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Orvane/Main.qml")));
        if (m_engine->rootObjects().isEmpty())
            return false;
        m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
        if (!m_window)
            return false;
        m_window->show();
        m_window->requestActivate();
        if (!QTest::qWaitForWindowExposed(m_window))
            return false;
        m_stack = m_window->property("stack").value<QQuickItem *>();
        // Scripts run where every feature's types are in reach, as a test
        // reaches into any screen.
        QQmlComponent scope(m_engine.get());
        scope.setData("import QtQuick\nimport QtQuick.Controls.Basic\nimport Orvane.Shell\n"
                      "import Orvane.Playback\nimport Orvane.Details\nimport Orvane.Live\n"
                      "import Orvane.Browse\nimport Orvane.Library\nimport Orvane.Account\n"
                      "import Orvane.Home\nimport Orvane.Player\nQtObject {}\n",
                      QUrl(QStringLiteral("qrc:/qt/qml/Orvane/testscope.qml")));
        m_scope.reset(scope.create());
        if (!m_scope)
            qWarning() << scope.errorString();
        return m_stack != nullptr && m_scope != nullptr;
    }

    void close()
    {
        m_scope.reset();
        m_engine.reset();
        m_app.reset();
        m_window = nullptr;
        m_stack = nullptr;
        KeyValueStore::closeAll();
    }

    [[nodiscard]] MyApp *app() const { return m_app.get(); }
    [[nodiscard]] QQmlApplicationEngine *engine() const { return m_engine.get(); }
    [[nodiscard]] QQuickWindow *window() const { return m_window; }
    [[nodiscard]] QQuickItem *stack() const { return m_stack; }

    // A QML expression in the window's context (Navigator, the holders, …).
    QVariant run(const QString &script) const
    {
        QQmlExpression expression(qmlContext(m_scope.get()), m_window, script);
        const QVariant result = expression.evaluate();
        if (expression.hasError())
            qWarning() << expression.error().toString();
        return result;
    }

    [[nodiscard]] QQuickItem *current() const
    {
        return m_stack ? m_stack->property("currentItem").value<QQuickItem *>() : nullptr;
    }
    [[nodiscard]] QString screenName() const { return current() ? current()->objectName() : QString(); }
    [[nodiscard]] QQuickItem *child(const QString &name) const
    {
        return current() ? current()->findChild<QQuickItem *>(name) : nullptr;
    }
    [[nodiscard]] QQuickItem *focused() const { return m_window->activeFocusItem(); }
    [[nodiscard]] QString focusedName() const
    {
        return focused() ? focused()->objectName() : QString();
    }
    // The focused item or one of its parents carries `name`.
    [[nodiscard]] bool focusIs(const QString &name) const
    {
        for (QQuickItem *item = focused(); item; item = item->parentItem()) {
            if (item->objectName() == name)
                return true;
        }
        return false;
    }
    [[nodiscard]] bool stackBusy() const { return m_stack->property("busy").toBool(); }

    // With ORVANE_SHOTS=DIR, keeps a picture of the window as `name`.png once
    // pictures have faded in.
    void shot(const QString &name) const
    {
        const QString folder = qEnvironmentVariable("ORVANE_SHOTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        QTest::qWait(350);
        m_window->grabWindow().save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }

private:
    std::unique_ptr<MyApp> m_app;
    std::unique_ptr<QObject> m_scope;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window{nullptr};
    QQuickItem *m_stack{nullptr};
};

} // namespace orvane::testing
