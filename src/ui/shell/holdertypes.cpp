/*
 * Connects the QML singletons to objects that exist independently of the engine. One process-wide
 * pointer, g_source, names the installed source without owning it, and install() must come before
 * any create() that goes through get(). The create() functions build no holder themselves: they
 * ask the source, or the class's own instance() for LineupStore and StoreHealth, and pass the
 * result through keepCppOwned() before the engine receives it.
 */
#include "ui/shell/holdertypes.h"

#include "core/util/logging.h"

#include <QJSEngine>

namespace orvane {

namespace {
HolderSource *g_source = nullptr;
}

void HolderSource::install(HolderSource *source)
{
    g_source = source;
}

void HolderSource::uninstall(HolderSource *source)
{
    // Only the current source can clear the pointer, so a late uninstall of a replaced one leaves
    // its successor in place.
    if (g_source == source)
        g_source = nullptr;
}

HolderSource &HolderSource::get()
{
    Q_ASSERT_X(g_source, "HolderSource::get", "the application object is built before QML runs");
    // The assertion is compiled out of release builds, so callers that may run without a source
    // check installed() first.
    return *g_source;
}

bool HolderSource::installed()
{
    return g_source != nullptr;
}

void loadAllCategories()
{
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

namespace {
// The installed source's holder, kept by C++.
template <typename T, T *(HolderSource::*Getter)()>
T *holderInstance()
{
    // keepCppOwned() returns the same object as a plain QObject, which makes the cast back to T
    // valid.
    return static_cast<T *>(keepCppOwned((HolderSource::get().*Getter)()));
}
} // namespace

AuthBloc *AuthBlocSingleton::create(QQmlEngine *, QJSEngine *)
{
    return holderInstance<AuthBloc, &HolderSource::authBloc>();
}

LiveCatyBloc *LiveCatyBlocSingleton::create(QQmlEngine *, QJSEngine *)
{
    return holderInstance<LiveCatyBloc, &HolderSource::liveCatyBloc>();
}

MovieCatyBloc *MovieCatyBlocSingleton::create(QQmlEngine *, QJSEngine *)
{
    return holderInstance<MovieCatyBloc, &HolderSource::movieCatyBloc>();
}

SeriesCatyBloc *SeriesCatyBlocSingleton::create(QQmlEngine *, QJSEngine *)
{
    return holderInstance<SeriesCatyBloc, &HolderSource::seriesCatyBloc>();
}

ChannelsBloc *ChannelsBlocSingleton::create(QQmlEngine *, QJSEngine *)
{
    return holderInstance<ChannelsBloc, &HolderSource::channelsBloc>();
}

IpTvApi *IpTvApiSingleton::create(QQmlEngine *, QJSEngine *)
{
    // ipTvApi() is a const member, so its pointer type does not fit the Getter parameter of
    // holderInstance().
    return static_cast<IpTvApi *>(keepCppOwned(HolderSource::get().ipTvApi()));
}

WatchingCubit *WatchingCubitSingleton::create(QQmlEngine *, QJSEngine *)
{
    return holderInstance<WatchingCubit, &HolderSource::watchingCubit>();
}

FavoritesCubit *FavoritesCubitSingleton::create(QQmlEngine *, QJSEngine *)
{
    return holderInstance<FavoritesCubit, &HolderSource::favoritesCubit>();
}

SearchBloc *SearchBlocSingleton::create(QQmlEngine *, QJSEngine *)
{
    return holderInstance<SearchBloc, &HolderSource::searchBloc>();
}

GuideBloc *GuideBlocSingleton::create(QQmlEngine *, QJSEngine *)
{
    return holderInstance<GuideBloc, &HolderSource::guideBloc>();
}

LineupStore *LineupStoreSingleton::create(QQmlEngine *, QJSEngine *)
{
    return static_cast<LineupStore *>(keepCppOwned(LineupStore::instance()));
}

StoreHealth *StoreHealthSingleton::create(QQmlEngine *, QJSEngine *)
{
    return static_cast<StoreHealth *>(keepCppOwned(StoreHealth::instance()));
}

} // namespace qml
} // namespace orvane
