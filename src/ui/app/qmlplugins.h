#pragma once

// The interface's QML modules are static libraries: a program that loads the
// window imports each module's plugin once, in one source file.
#include <QtQml/qqmlextensionplugin.h>

#include "ui/app/qmlplugins.h"
Q_IMPORT_QML_PLUGIN(Orvane_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Orvane_PlaybackPlugin)
Q_IMPORT_QML_PLUGIN(Orvane_DetailsPlugin)
Q_IMPORT_QML_PLUGIN(Orvane_LivePlugin)
Q_IMPORT_QML_PLUGIN(Orvane_BrowsePlugin)
Q_IMPORT_QML_PLUGIN(Orvane_LibraryPlugin)
Q_IMPORT_QML_PLUGIN(Orvane_AccountPlugin)
Q_IMPORT_QML_PLUGIN(Orvane_HomePlugin)
Q_IMPORT_QML_PLUGIN(Orvane_PlayerPlugin)
