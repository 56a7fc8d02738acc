#pragma once

#include "core/state/authbloc.h"
#include "core/state/favoritescubit.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace orvane {

// What the movie and series details screens share: one details request per
// opening (an answer that arrives after the screen closed is dropped), the
// texts shown with their fallbacks, and the favourite mark, which follows the
// favourites holder.
class DetailsController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the movie and series controllers are made instead")
    Q_PROPERTY(orvane::AuthBloc *auth READ auth WRITE setAuth NOTIFY inputsChanged)
    Q_PROPERTY(orvane::FavoritesCubit *favorites READ favorites WRITE setFavorites NOTIFY inputsChanged)

    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString title READ title NOTIFY statusChanged)
    Q_PROPERTY(QString poster READ poster NOTIFY statusChanged)
    Q_PROPERTY(QString rating READ rating NOTIFY statusChanged)
    Q_PROPERTY(QString director READ director NOTIFY statusChanged)
    Q_PROPERTY(QString releaseDate READ releaseDate NOTIFY statusChanged)
    Q_PROPERTY(QString cast READ cast NOTIFY statusChanged)
    Q_PROPERTY(QString genre READ genre NOTIFY statusChanged)
    Q_PROPERTY(QString plot READ plot NOTIFY statusChanged)
    // The usable trailer reference; "" when there is none (no trailer button).
    Q_PROPERTY(QString trailer READ trailer NOTIFY statusChanged)
    // The slideshow's pictures.
    Q_PROPERTY(QStringList pictures READ pictures NOTIFY statusChanged)
    Q_PROPERTY(bool favorite READ isFavorite NOTIFY favoriteChanged)
public:
    enum Status { Loading, Failed, Ready };
    Q_ENUM(Status)

    // The shown texts, each already with its fallback.
    struct Texts
    {
        QString title, poster, rating, director, releaseDate, cast, genre, plot, trailer;
        QStringList pictures;
    };

    explicit DetailsController(QObject *parent = nullptr);
    ~DetailsController() override;

    [[nodiscard]] AuthBloc *auth() const { return m_auth; }
    void setAuth(AuthBloc *auth);
    [[nodiscard]] FavoritesCubit *favorites() const { return m_favorites; }
    void setFavorites(FavoritesCubit *favorites);

    [[nodiscard]] Status status() const { return m_status; }
    [[nodiscard]] QString title() const { return m_texts.title; }
    [[nodiscard]] QString poster() const { return m_texts.poster; }
    [[nodiscard]] QString rating() const { return m_texts.rating; }
    [[nodiscard]] QString director() const { return m_texts.director; }
    [[nodiscard]] QString releaseDate() const { return m_texts.releaseDate; }
    [[nodiscard]] QString cast() const { return m_texts.cast; }
    [[nodiscard]] QString genre() const { return m_texts.genre; }
    [[nodiscard]] QString plot() const { return m_texts.plot; }
    [[nodiscard]] QString trailer() const { return m_texts.trailer; }
    [[nodiscard]] QStringList pictures() const { return m_texts.pictures; }
    [[nodiscard]] bool isFavorite() const;

    // Starts the details request; later calls do nothing.
    Q_INVOKABLE void load();
    // Marks the list record as a favourite, or unmarks it.
    Q_INVOKABLE void toggleFavorite();

    // The texts of an answer's missing details (every fallback).
    [[nodiscard]] static Texts fallbackTexts();

Q_SIGNALS:
    void inputsChanged();
    void statusChanged();
    void favoriteChanged();

protected:
    // Sends the request; the answer comes back through finish().
    virtual void request() = 0;
    // Whether the favourites hold the list record, and the change of mark.
    [[nodiscard]] virtual bool heldAsFavorite(const FavoritesCubit &favorites) const = 0;
    virtual void markFavorite(FavoritesCubit &favorites, bool add) = 0;
    // The request's end: texts when it brought a record, none when it failed.
    void finish(std::optional<Texts> texts);
    [[nodiscard]] bool started() const { return m_started; }

private:
    QPointer<AuthBloc> m_auth;
    QPointer<FavoritesCubit> m_favorites;
    QMetaObject::Connection m_favoritesConnection;
    bool m_started{false};
    Status m_status{Loading};
    Texts m_texts{fallbackTexts()};
};

} // namespace orvane
