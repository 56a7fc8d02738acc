#include "myapp.h"

#include <QDir>
#include <QFontDatabase>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(OrvanePlugin)

class Setup : public QObject
{
    Q_OBJECT
public:
    Setup()
    {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        QQuickStyle::setStyle(QStringLiteral("Basic"));
    }

public Q_SLOTS:
    void applicationAvailable()
    {
        const QDir fonts(QStringLiteral(":/assets/fonts"));
        for (const QString &file : fonts.entryList({QStringLiteral("*.ttf")}))
            QFontDatabase::addApplicationFont(fonts.filePath(file));
        orvane::openStores(m_dataDir.path());
        m_app = std::make_unique<orvane::MyApp>();
        orvane::MyApp::registerQmlTypes();
    }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    }

private:
    QTemporaryDir m_dataDir;
    std::unique_ptr<orvane::MyApp> m_app;
};

QUICK_TEST_MAIN_WITH_SETUP(orvane_qml, Setup)

#include "main.moc"
