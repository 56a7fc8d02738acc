/*
 * Gives QML access to the application's shared state holders through one installed source. The
 * application installs a HolderSource, and each singleton's create() fetches its holder from there
 * and marks it as C++ owned before the engine receives it. The source must therefore be installed
 * before QML first uses one of these singletons.
 */
#include "ui/holders/holdertypes.h"

#include "core/util/logging.h"

#include <QJSEngine>

namespace orvane {

namespace {
// A plain pointer that owns nothing: whoever installs a source keeps it alive until it is
// uninstalled or replaced.
HolderSource *g_source = nullptr;
}

void HolderSource::install(HolderSource *source)
{
    g_source = source;
}

void HolderSource::uninstall(HolderSource *source)
{
    // Clears only its own registration. If A is installed and then B, uninstalling A leaves B in
    // place.
    if (g_source == source)
        g_source = nullptr;
}

HolderSource &HolderSource::get()
{
    Q_ASSERT_X(g_source, "HolderSource::get", "the application object is built before QML runs");
    return *g_source;
}

bool HolderSource::installed()
{
    return g_source != nullptr;
}

void loadAllCategories()
{
    // Unlike get(), this accepts a missing source and just logs it.
    if (g_source)
        g_source->loadCategories();
    else
        qCDebug(lcUi) << "category loads: no holder source installed";
}

namespace qml {

QObject *keepCppOwned(QObject *object)
{
    // The holders outlive every screen and engine; QML must never delete them.
    QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    return object;
}

AuthBloc *AuthBlocSingleton::create(QQmlEngine *, QJSEngine *)
{
    // The downcast holds because keepCppOwned() returns the same pointer it was given, here an
    // AuthBloc.
    return static_cast<AuthBloc *>(keepCppOwned(HolderSource::get().authBloc()));
}

LiveCatyBloc *LiveCatyBlocSingleton::create(QQmlEngine *, QJSEngine *)
{
    return static_cast<LiveCatyBloc *>(keepCppOwned(HolderSource::get().liveCatyBloc()));
}

MovieCatyBloc *MovieCatyBlocSingleton::create(QQmlEngine *, QJSEngine *)
{
    return static_cast<MovieCatyBloc *>(keepCppOwned(HolderSource::get().movieCatyBloc()));
}

SeriesCatyBloc *SeriesCatyBlocSingleton::create(QQmlEngine *, QJSEngine *)
{
    return static_cast<SeriesCatyBloc *>(keepCppOwned(HolderSource::get().seriesCatyBloc()));
}

ChannelsBloc *ChannelsBlocSingleton::create(QQmlEngine *, QJSEngine *)
{
    return static_cast<ChannelsBloc *>(keepCppOwned(HolderSource::get().channelsBloc()));
}

VideoCubit *VideoCubitSingleton::create(QQmlEngine *, QJSEngine *)
{
    return static_cast<VideoCubit *>(keepCppOwned(HolderSource::get().videoCubit()));
}

WatchingCubit *WatchingCubitSingleton::create(QQmlEngine *, QJSEngine *)
{
    return static_cast<WatchingCubit *>(keepCppOwned(HolderSource::get().watchingCubit()));
}

FavoritesCubit *FavoritesCubitSingleton::create(QQmlEngine *, QJSEngine *)
{
    return static_cast<FavoritesCubit *>(keepCppOwned(HolderSource::get().favoritesCubit()));
}

} // namespace qml
} // namespace orvane
