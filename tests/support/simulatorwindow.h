#pragma once
// The GUI tests' common ground in one place: the provider simulator in this
// process, a scratch folder for the stores, the application window open on
// them and, as a test asks, the account signed in and the categories loaded,
// as the start screens leave them.

#include "core/state/authbloc.h"
#include "core/state/catybloc.h"
#include "core/util/appsettings.h"
#include "providersim.h"
#include "support/appwindow.h"

#include <QTemporaryDir>
#include <QTest>

namespace orvane::testing {

// Declared before the window among SimulatorWindow's bases, so the simulator
// and the folder outlive the engine and the holders that use them.
struct SimulatorGround
{
    QTemporaryDir scratchDir;
    sim::ProviderSim simulator;
};

class SimulatorWindow : private SimulatorGround, public AppWindow
{
public:
    enum class Categories {
        None,
        Requested, // asked for, as the start screens do, without waiting
        Loaded,    // asked for and arrived, all three kinds
    };

    struct Setup
    {
        // The account a sign-in on the simulator leaves in the store; false
        // when `prepare` stores one (or none is wanted).
        bool storeAccount = true;
        // The holder reads the stored account and reaches AuthSuccess, with
        // no pause for the success to show.
        bool signIn = false;
        Categories categories = Categories::None;
        // Trailers answered by the stand-in with the simulator's MP4 movie.
        bool trailerStandIn = false;
        // The stores' folder inside the scratch folder; empty: the scratch folder.
        QString dataFolder;
        // Runs with the stores open, before the application object exists.
        std::function<void(QQmlApplicationEngine &)> prepare;
    };

    // Starts the simulator (which also answers the server-name directory)
    // and opens the window as `setup` says. Players make no sound.
    [[nodiscard]] bool start() { return start(Setup{}); }
    [[nodiscard]] bool start(const Setup &setup)
    {
        qputenv("ORVANE_PLAYER_NULL_AUDIO", "1");
        if (!simulator.start(0))
            return false;
        AppSettings::setVendorHost(simulator.baseUrl());
        if (setup.trailerStandIn)
            useTrailerStandIn(simulator.baseUrl());
        const QString folder = setup.dataFolder.isEmpty() ? scratchDir.path() : scratchDir.filePath(setup.dataFolder);
        if (!open(folder, setup.storeAccount ? simulator.baseUrl() : QUrl(), setup.prepare))
            return false;
        if (setup.signIn && !signIn())
            return false;
        switch (setup.categories) {
        case Categories::None:
            return true;
        case Categories::Requested:
            app()->loadCategories();
            return true;
        case Categories::Loaded:
            app()->loadCategories();
            return QTest::qWaitFor([this] { return app()->liveCatyBloc()->state() == LiveCatyBloc::LiveCatySuccess; }, 10000)
                && QTest::qWaitFor([this] { return app()->movieCatyBloc()->state() == MovieCatyBloc::MovieCatySuccess; }, 10000)
                && QTest::qWaitFor([this] { return app()->seriesCatyBloc()->state() == SeriesCatyBloc::SeriesCatySuccess; }, 10000);
        }
        return true;
    }

    [[nodiscard]] sim::ProviderSim &sim() { return simulator; }
    [[nodiscard]] const QTemporaryDir &scratch() const { return scratchDir; }

private:
    bool signIn()
    {
        AuthBloc *auth = app()->authBloc();
        auth->setSuccessDelay(std::chrono::milliseconds(0));
        auth->getUser();
        return QTest::qWaitFor([auth] { return auth->state() == AuthBloc::AuthSuccess; }, 5000);
    }
};

} // namespace orvane::testing
