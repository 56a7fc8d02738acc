/*
 * Checks how a window size and a platform are mapped to a device type. One table covers the
 * platforms with sizes on and around the limits, and the same rows also check the yes-or-no TV
 * question. A last slot calls the variants that find the platform themselves, so it passes only in
 * a Linux build.
 */
#include "core/util/deviceprofile.h"

#include <QTest>

using orvane::DeviceType;
using orvane::Platform;

// Lets the enum be used as a column type in the data table and be read back with QFETCH.
Q_DECLARE_METATYPE(DeviceType)
Q_DECLARE_METATYPE(Platform)

class TestDeviceProfile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void deviceType_data()
    {
        QTest::addColumn<Platform>("platform");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<DeviceType>("expected");
        // The double parameters matter: the sizes below are written as integers, and Qt Test
        // refuses a cell whose type differs from its column's.
        const auto row = [](const char *name, Platform p, double w, double h, DeviceType t) {
            QTest::newRow(name) << p << w << h << t;
        };
        row("windows small", Platform::Windows, 400, 300, DeviceType::tv);
        row("linux window", Platform::Linux, 1600, 900, DeviceType::tv);
        row("linux tiny portrait", Platform::Linux, 300, 500, DeviceType::tv);
        row("macos", Platform::MacOS, 320, 480, DeviceType::tv);
        row("ios phone", Platform::IOS, 390, 844, DeviceType::mobile);
        // The limit is exclusive: a width of exactly 600 still counts as a phone.
        row("ios 600 is not more", Platform::IOS, 600, 1000, DeviceType::mobile);
        row("ios tablet landscape", Platform::IOS, 1180, 820, DeviceType::tablet);
        row("android 1280x720", Platform::Android, 1280, 720, DeviceType::tv);
        row("android portrait", Platform::Android, 720, 1280, DeviceType::tablet);
        // The width limit is inclusive: 960 gives tv, and 959 at the same height drops to mobile.
        // Android portrait and square sizes in these rows give tablet even when wider, as
        // 1024x1400 and 1000x1000 show.
        row("android 960x600", Platform::Android, 960, 600, DeviceType::tv);
        row("android 959x600", Platform::Android, 959, 600, DeviceType::mobile);
        row("android 1024x1400", Platform::Android, 1024, 1400, DeviceType::tablet);
        row("android square", Platform::Android, 1000, 1000, DeviceType::tablet);
        row("other 1000x800", Platform::Other, 1000, 800, DeviceType::tv);
        row("other 850x700", Platform::Other, 850, 700, DeviceType::tablet);
        // Width alone does not decide: 1000 gives tv at a height of 800 but mobile at 500.
        row("other 1000x500", Platform::Other, 1000, 500, DeviceType::mobile);
        row("other 900 wide", Platform::Other, 900, 700, DeviceType::tv);
    }
    void deviceType()
    {
        QFETCH(Platform, platform);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(DeviceType, expected);
        QCOMPARE(orvane::getDeviceType(width, height, platform), expected);
        // isTv is true for tablets too, so its answer is compared with "not mobile" and not with
        // "tv".
        QCOMPARE(orvane::isTv(width, height, platform), expected != DeviceType::mobile);
    }

    void desktopIsAlwaysTv()
    {
        QCOMPARE(orvane::currentPlatform(), Platform::Linux);
        QVERIFY(orvane::isTv(200, 200));
    }
};

QTEST_GUILESS_MAIN(TestDeviceProfile)
#include "tst_deviceprofile.moc"
