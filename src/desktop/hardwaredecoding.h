// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

namespace orvane {

// Whether players decode video with the graphics hardware ("auto-safe": only
// methods libmpv knows to be reliable, software otherwise) or in software
// ("no"). The viewer's choice is kept in the store; a mode given on the
// command line holds for that run until the viewer changes it in Settings.
class HardwareDecoding : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
public:
    static inline const QString kAuto = QStringLiteral("auto-safe");
    static inline const QString kOff = QStringLiteral("no");
    // The store key of the viewer's choice.
    static inline const QString kStoreKey = QStringLiteral("hwdec");

    [[nodiscard]] static HardwareDecoding *instance();
    [[nodiscard]] static bool isMode(const QString &mode) { return mode == kAuto || mode == kOff; }

    // Reads the stored choice (the store is open), unless commandLineMode
    // names one, and hands it to the players created from now on.
    void load(const QString &commandLineMode = {});

    [[nodiscard]] bool enabled() const { return m_mode != kOff; }
    // Stores the choice; players opened afterwards follow it.
    void setEnabled(bool enabled);

Q_SIGNALS:
    void enabledChanged();

private:
    using QObject::QObject;
    void apply(const QString &mode);

    QString m_mode{kAuto};
};

} // namespace orvane
