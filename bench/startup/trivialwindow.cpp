/*
 * Opens a window holding one rectangle, prints the wall-clock time of its first frame swap and
 * quits.
 */
#include <QDateTime>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData(R"(
import QtQuick
Window {
    width: 1600; height: 900; visible: true; title: "trivial"
    Rectangle { anchors.fill: parent; color: "#1E182C" }
})");
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window)
        return 1;
    // With app as context the lambda runs on the GUI thread, even when a render thread emits the
    // signal.
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, [] {
        // The clock counts milliseconds, so the last six digits are zeros.
        std::printf("first-frame-ns %lld\n",
                    static_cast<long long>(QDateTime::currentMSecsSinceEpoch()) * 1000000LL);
        std::fflush(stdout);
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }, Qt::SingleShotConnection);
    return app.exec();
}
