// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/hardwaredecoding.h"

#include "core/store/keyvaluestore.h"
#include "core/util/logging.h"
#include "player/mpvplayer.h"

#include <QJsonValue>

namespace orvane {

HardwareDecoding *HardwareDecoding::instance()
{
    // Made on first use and not deleted here, so the pointer outlives the screens that use it.
    static auto *one = new HardwareDecoding;
    return one;
}

void HardwareDecoding::load(const QString &commandLineMode)
{
    // A command-line mode is applied without being written, so a later start without one reads the
    // stored choice again.
    QString mode = commandLineMode;
    if (mode.isEmpty()) {
        // Anything but a known mode (a hand-edited file) means the default.
        const QString stored = KeyValueStore::open()->read(kStoreKey).toString();
        mode = isMode(stored) ? stored : kAuto;
    }
    apply(mode);
}

void HardwareDecoding::setEnabled(bool enabled)
{
    const QString mode = enabled ? kAuto : kOff;
    KeyValueStore::open()->write(kStoreKey, mode);
    apply(mode);
}

void HardwareDecoding::apply(const QString &mode)
{
    MpvPlayer::setDefaultHwdec(mode);
    qCDebug(lcApp).noquote() << "hardware decoding:" << mode;
    // exchange stores the new mode and returns the old one, so the signal goes out only on a
    // change.
    if (mode != std::exchange(m_mode, mode))
        Q_EMIT enabledChanged();
}

} // namespace orvane
