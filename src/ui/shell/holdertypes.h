#pragma once

#include "core/api/iptvapi.h"
#include "core/guide/guidebloc.h"
#include "core/guide/guideprogramme.h"
#include "core/lineup/lineupstore.h"
#include "core/replay/replayrequest.h"
#include "core/search/searchbloc.h"
#include "core/state/authbloc.h"
#include "core/state/catybloc.h"
#include "core/state/channelsbloc.h"
#include "core/state/favoritescubit.h"
#include "core/state/librarylistmodel.h"
#include "core/state/cataloguelistmodel.h"
#include "core/state/signinform.h"
#include "core/state/typecategory.h"
#include "core/state/watchingcubit.h"
#include "core/store/keyvaluestore.h"

#include <QObject>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace orvane {

class IpTvApi;

// Where QML and the screen controllers find the application's state holders
// and services. The application object is the one source in the program; the
// QML test runner installs the same application object.
class HolderSource
{
public:
    virtual ~HolderSource() = default;
    virtual AuthBloc *authBloc() = 0;
    virtual LiveCatyBloc *liveCatyBloc() = 0;
    virtual MovieCatyBloc *movieCatyBloc() = 0;
    virtual SeriesCatyBloc *seriesCatyBloc() = 0;
    virtual ChannelsBloc *channelsBloc() = 0;
    virtual WatchingCubit *watchingCubit() = 0;
    virtual FavoritesCubit *favoritesCubit() = 0;
    virtual GuideBloc *guideBloc() = 0;
    virtual SearchBloc *searchBloc() = 0;
    [[nodiscard]] virtual IpTvApi *ipTvApi() const = 0;
    // Starts the live, movie and series category loads, in that order.
    virtual void loadCategories() = 0;

    // Installed by the application object for its lifetime.
    static void install(HolderSource *source);
    static void uninstall(HolderSource *source);
    // The installed source; a missing one is a programming error.
    [[nodiscard]] static HolderSource &get();
    [[nodiscard]] static bool installed();
};

// Starts the live, movie and series category loads through the installed
// source (the splash decision, a sign-in and the settings refresh do this).
void loadAllCategories();

namespace qml {

// Hands an application-owned object to QML without giving QML its ownership.
QObject *keepCppOwned(QObject *object);

// The holders as typed singletons of the Orvane module. Each wrapper names its
// class, so QML code and qmllint see the holder's real properties, enums and
// invokable events.
struct AuthBlocSingleton
{
    Q_GADGET
    QML_FOREIGN(orvane::AuthBloc)
    QML_NAMED_ELEMENT(AuthBloc)
    QML_SINGLETON
public:
    static AuthBloc *create(QQmlEngine *, QJSEngine *);
};

struct LiveCatyBlocSingleton
{
    Q_GADGET
    QML_FOREIGN(orvane::LiveCatyBloc)
    QML_NAMED_ELEMENT(LiveCatyBloc)
    QML_SINGLETON
public:
    static LiveCatyBloc *create(QQmlEngine *, QJSEngine *);
};

struct MovieCatyBlocSingleton
{
    Q_GADGET
    QML_FOREIGN(orvane::MovieCatyBloc)
    QML_NAMED_ELEMENT(MovieCatyBloc)
    QML_SINGLETON
public:
    static MovieCatyBloc *create(QQmlEngine *, QJSEngine *);
};

struct SeriesCatyBlocSingleton
{
    Q_GADGET
    QML_FOREIGN(orvane::SeriesCatyBloc)
    QML_NAMED_ELEMENT(SeriesCatyBloc)
    QML_SINGLETON
public:
    static SeriesCatyBloc *create(QQmlEngine *, QJSEngine *);
};

struct ChannelsBlocSingleton
{
    Q_GADGET
    QML_FOREIGN(orvane::ChannelsBloc)
    QML_NAMED_ELEMENT(ChannelsBloc)
    QML_SINGLETON
public:
    static ChannelsBloc *create(QQmlEngine *, QJSEngine *);
};


struct IpTvApiSingleton
{
    Q_GADGET
    QML_FOREIGN(orvane::IpTvApi)
    QML_NAMED_ELEMENT(IpTvApi)
    QML_SINGLETON
public:
    static IpTvApi *create(QQmlEngine *, QJSEngine *);
};
struct WatchingCubitSingleton
{
    Q_GADGET
    QML_FOREIGN(orvane::WatchingCubit)
    QML_NAMED_ELEMENT(WatchingCubit)
    QML_SINGLETON
public:
    static WatchingCubit *create(QQmlEngine *, QJSEngine *);
};

struct FavoritesCubitSingleton
{
    Q_GADGET
    QML_FOREIGN(orvane::FavoritesCubit)
    QML_NAMED_ELEMENT(FavoritesCubit)
    QML_SINGLETON
public:
    static FavoritesCubit *create(QQmlEngine *, QJSEngine *);
};

// Whether the program's changes reach the disk; the window tells the viewer
// when they stop.
struct GuideBlocSingleton
{
    Q_GADGET
    QML_FOREIGN(orvane::GuideBloc)
    QML_NAMED_ELEMENT(GuideBloc)
    QML_SINGLETON
public:
    static GuideBloc *create(QQmlEngine *, QJSEngine *);
};

// Search across every kind of the account.
struct SearchBlocSingleton
{
    Q_GADGET
    QML_FOREIGN(orvane::SearchBloc)
    QML_NAMED_ELEMENT(SearchBloc)
    QML_SINGLETON
public:
    static SearchBloc *create(QQmlEngine *, QJSEngine *);
};

// A guide's programmes reach QML as values of these types.
struct GuideProgrammeType
{
    Q_GADGET
    QML_FOREIGN(orvane::GuideProgramme)
    QML_VALUE_TYPE(guideProgramme)
};

struct GuideNowNextType
{
    Q_GADGET
    QML_FOREIGN(orvane::GuideNowNext)
    QML_VALUE_TYPE(guideNowNext)
};

struct ReplayRequestType
{
    Q_GADGET
    QML_FOREIGN(orvane::ReplayRequest)
    QML_VALUE_TYPE(replayRequest)
};

struct StoreHealthSingleton
{
    Q_GADGET
    QML_FOREIGN(orvane::StoreHealth)
    QML_NAMED_ELEMENT(StoreHealth)
    QML_SINGLETON
public:
    static StoreHealth *create(QQmlEngine *, QJSEngine *);
};

// The viewer's lineup of the current account (hidden, locked, order, PIN).
struct LineupStoreSingleton
{
    Q_GADGET
    QML_FOREIGN(orvane::LineupStore)
    QML_NAMED_ELEMENT(LineupStore)
    QML_SINGLETON
public:
    static LineupStore *create(QQmlEngine *, QJSEngine *);
};

// The list models the holders carry: read from QML, never created there.
struct CatalogueListModelType
{
    Q_GADGET
    QML_FOREIGN(orvane::CatalogueListModel)
    QML_NAMED_ELEMENT(CatalogueListModel)
    QML_UNCREATABLE("lists belong to their holders")
};

// The category holders' shared part (their list of categories).
struct CatyBlocType
{
    Q_GADGET
    QML_FOREIGN(orvane::CatyBloc)
    QML_ANONYMOUS
};

struct LibraryListModelType
{
    Q_GADGET
    QML_FOREIGN(orvane::LibraryListModel)
    QML_NAMED_ELEMENT(LibraryListModel)
    QML_UNCREATABLE("lists belong to their holders")
};

// One per sign-in screen: the fields and the rules of a sign-in.
struct SignInFormType
{
    Q_GADGET
    QML_FOREIGN(orvane::SignInForm)
    QML_NAMED_ELEMENT(SignInForm)
};

} // namespace qml

// The kinds of content list, for ChannelsBloc.getLiveChannels (TypeCategory.Movies).
namespace TypeCategoryEnum {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(orvane::TypeCategory)
QML_NAMED_ELEMENT(TypeCategory)
} // namespace TypeCategoryEnum

} // namespace orvane
