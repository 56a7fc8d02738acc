// Picture addresses from a provider in the real window: only web addresses
// are asked for. The details backdrop slideshow with addresses that are not
// the web shows its plain background, a plain Image given such a source by
// mistake stays empty (the engine-wide door), and a network poster asked for
// afterwards still loads: a FIFO named by a backdrop must not block the
// picture thread.

#include "providersim.h"
#include "support/simulatorwindow.h"

#include <QImage>
#include <QQmlComponent>
#include <QQuickItem>
#include <QTest>

#include <memory>

#include <sys/stat.h>

#include "ui/app/qmlplugins.h"

using namespace Qt::StringLiterals;

class TestPictureAddresses : public QObject
{
    Q_OBJECT

    orvane::testing::SimulatorWindow m_ui;
    orvane::sim::ProviderSim &m_sim = m_ui.sim();
    const QTemporaryDir &m_dir = m_ui.scratch();
    QString m_png;
    QString m_fifo;

    // Builds `qml` inside the window's content item.
    std::unique_ptr<QQuickItem> make(const QString &qml)
    {
        QQmlComponent component(m_ui.engine());
        component.setData(("import QtQuick\nimport Orvane.Shell\nimport Orvane.Details\n" + qml).toUtf8(),
                          QUrl::fromLocalFile(m_dir.filePath(u"screen/Test.qml"_s)));
        std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem *>(component.create()));
        if (!item) {
            qWarning() << component.errorString();
            return nullptr;
        }
        item->setParentItem(m_ui.window()->contentItem());
        return item;
    }

    // Addresses a provider may send for a picture that are not the web.
    QStringList hostile() const
    {
        return {u"file://"_s + m_png, m_png, u"poster.png"_s, u"../"_s + QFileInfo(m_png).fileName(),
                u"qrc:/assets/images/icon.png"_s, u"data:image/png;base64,"_s + QString::fromLatin1(pngBytes().toBase64()),
                u"file://"_s + m_fifo, m_fifo};
    }
    QByteArray pngBytes() const
    {
        QFile file(m_png);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(QDir().mkpath(m_dir.filePath(u"screen"_s)));
        m_png = m_dir.filePath(u"local.png"_s);
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(m_png));
        QVERIFY(QFile::copy(m_png, m_dir.filePath(u"screen/poster.png"_s)));
        m_fifo = m_dir.filePath(u"backdrop.fifo"_s);
        QVERIFY(::mkfifo(QFile::encodeName(m_fifo).constData(), 0600) == 0);
        QVERIFY(m_ui.start({.dataFolder = u"data"_s}));
    }

    void cleanupTestCase() { m_ui.close(); }

    // The slideshow keeps none of them; the backdrop stays its plain gradient.
    void slideshowShowsOnlyTheWeb()
    {
        auto show = make(u"CardMovieImagesBackground { interval: 100; fadeDuration: 10 }"_s);
        QVERIFY(show);
        const QString poster = m_sim.baseUrl().resolved(QUrl(u"/images/poster/1001.png"_s)).toString();
        show->setProperty("pictures", QStringList(hostile()) << poster);
        QTRY_COMPARE(show->property("shownPicture").toString(), poster);
        const QStringList none = hostile();
        auto only = make(u"CardMovieImagesBackground {}"_s);
        QVERIFY(only);
        only->setProperty("pictures", none);
        QCOMPARE(only->property("shownPicture").toString(), QString());
        for (QQuickItem *image : only->findChildren<QQuickItem *>())
            if (image->inherits("QQuickImage"))
                QVERIFY2(image->property("source").toUrl().isEmpty(), qPrintable(image->property("source").toString()));
    }

    // Behind the widgets' own checks the engine itself refuses every source
    // that is neither the web nor the program's own resources, and the next
    // network poster loads as usual.
    void engineRefusesWhatIsNotTheWeb_data()
    {
        QTest::addColumn<int>("index");
        const QStringList names{u"file"_s, u"absolute path"_s, u"relative"_s, u"relative upwards"_s, u"qrc"_s,
                                u"data"_s, u"file fifo"_s, u"fifo path"_s};
        for (int i = 0; i < names.size(); ++i)
            QTest::newRow(qPrintable(names.at(i))) << i;
    }
    void engineRefusesWhatIsNotTheWeb()
    {
        QFETCH(int, index);
        const QString source = hostile().at(index);
        auto card = make(u"CardNetworkImage { width: 200; height: 300 }"_s);
        QVERIFY(card);
        card->setProperty("address", source);
        QVERIFY(!card->property("usable").toBool());

        auto image = make(u"Image { asynchronous: true; width: 64; height: 64 }"_s);
        QVERIFY(image);
        image->setProperty("source", source);
        // A network poster asked for after it loads: nothing blocks the picture
        // thread, and a local file, which the thread reads far sooner than a
        // network answer, would have shown by then.
        auto poster = make(u"CardNetworkImage { width: 200; height: 300 }"_s);
        QVERIFY(poster);
        poster->setProperty("address", m_sim.baseUrl().resolved(QUrl(u"/images/poster/1002.png"_s)).toString());
        QTRY_VERIFY_WITH_TIMEOUT(poster->property("loaded").toBool(), 10000);

        // A plain Image may show the program's own resources, nothing else from this list.
        constexpr int ready = 1;
        if (source.startsWith(u"qrc:"_s))
            QTRY_COMPARE(image->property("status").toInt(), ready);
        else
            QVERIFY(image->property("status").toInt() != ready);
        QVERIFY(!card->property("loaded").toBool());
    }

    // The line icons the program draws for itself pass the door.
    void ownIconsStillShow()
    {
        auto icon = make(u"BrowseIcon { name: \"heart\"; size: 24; color: \"white\" }"_s);
        QVERIFY(icon);
        QTRY_COMPARE(icon->property("status").toInt(), 1);
    }
};

QTEST_MAIN(TestPictureAddresses)
#include "tst_pictureaddresses.moc"
