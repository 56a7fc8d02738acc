// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The desktop pieces the screens use, as types of the "Orvane" module.

#include "desktop/hardwaredecoding.h"
#include "desktop/loadprogress.h"
#include "desktop/nowplaying.h"

#include <QJSEngine>
#include <QObject>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

namespace orvane::qml {

// The Settings row "Hardware Decoding".
struct HardwareDecodingSingleton
{
    Q_GADGET
    QML_FOREIGN(orvane::HardwareDecoding)
    QML_NAMED_ELEMENT(HardwareDecoding)
    QML_SINGLETON
public:
    static HardwareDecoding *create(QQmlEngine *, QJSEngine *)
    {
        QJSEngine::setObjectOwnership(HardwareDecoding::instance(), QJSEngine::CppOwnership);
        return HardwareDecoding::instance();
    }
};

// Placed by each playing screen beside its player.
struct NowPlayingElement
{
    Q_GADGET
    QML_FOREIGN(orvane::NowPlaying)
    QML_NAMED_ELEMENT(NowPlaying)
};

// Placed by each loading view that waits for a long answer.
struct LoadProgressElement
{
    Q_GADGET
    QML_FOREIGN(orvane::LoadProgress)
    QML_NAMED_ELEMENT(LoadProgress)
};

} // namespace orvane::qml
