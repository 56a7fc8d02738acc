/*
 * Holds the state common to the details screens, while subclasses supply the request and the
 * favourite test. load() calls request() once, and the subclass ends it through finish(), which
 * publishes status and texts together.
 */
#include "ui/details/detailscontroller.h"

namespace orvane {

DetailsController::DetailsController(QObject *parent)
    : QObject(parent)
{
}

DetailsController::~DetailsController() = default;

void DetailsController::setAuth(AuthBloc *auth)
{
    if (m_auth == auth)
        return;
    m_auth = auth;
    Q_EMIT inputsChanged();
}

void DetailsController::setFavorites(FavoritesCubit *favorites)
{
    if (m_favorites == favorites)
        return;
    disconnect(m_favoritesConnection);
    m_favorites = favorites;
    if (favorites)
        m_favoritesConnection = connect(favorites, &FavoritesCubit::stateChanged, this,
                                        &DetailsController::favoriteChanged);
    Q_EMIT inputsChanged();
    // Another holder may give another answer for the same record, so the mark is announced as
    // well.
    Q_EMIT favoriteChanged();
}

bool DetailsController::isFavorite() const
{
    return m_favorites && heldAsFavorite(*m_favorites);
}

void DetailsController::toggleFavorite()
{
    // No signal is sent from here; the mark shown updates when the holder emits stateChanged.
    if (m_favorites)
        markFavorite(*m_favorites, !isFavorite());
}

void DetailsController::load()
{
    if (m_started)
        return;
    // Set before request(), so a nested load() cannot send a second one.
    m_started = true;
    request();
}

DetailsController::Texts DetailsController::fallbackTexts()
{
    Texts texts;
    texts.title = QStringLiteral("Unknown");
    texts.rating = QStringLiteral("0.0");
    texts.director = texts.releaseDate = texts.cast = texts.genre = texts.plot = QStringLiteral("-");
    return texts;
}

void DetailsController::finish(std::optional<Texts> texts)
{
    m_status = texts ? Ready : Failed;
    // A failure leaves m_texts as it was, which is the fallbacks on a first request.
    if (texts)
        m_texts = std::move(*texts);
    Q_EMIT statusChanged();
}

} // namespace orvane
