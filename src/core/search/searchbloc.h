#pragma once

#include "core/lineup/channelnumbers.h"
#include "core/models/channellive.h"
#include "core/models/channelmovie.h"
#include "core/models/channelserie.h"
#include "core/search/searchindex.h"
#include "core/state/cataloguelistmodel.h"

#include <QList>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <array>
#include <atomic>
#include <memory>

namespace orvane {

class IpTvApi;

// The viewer's own lineup decides what search may show: an item it hides or
// locks is never found. Asked off the interface thread, concurrently: an
// implementation only reads what it was built with. The default finds all.
class SearchRules
{
public:
    virtual ~SearchRules() = default;
    [[nodiscard]] virtual bool allowsLive(const ChannelLive &) const { return true; }
    [[nodiscard]] virtual bool allowsMovie(const ChannelMovie &) const { return true; }
    [[nodiscard]] virtual bool allowsSeries(const ChannelSerie &) const { return true; }
};

// One kind's whole list (every category) with its folded names: built on a
// worker, then only read.
template <typename T>
struct SearchCorpus
{
    QList<T> records;
    SearchIndex index;
    qint64 nameBytes{0}; // UTF-8 bytes of the names as sent, for measuring the index
    // Live lists only: the number each channel is zapped to.
    ChannelNumbers numbers;
};

// Builds a corpus from an all-streams answer's records. Pure; worker thread.
template <typename T>
std::shared_ptr<const SearchCorpus<T>> makeSearchCorpus(QList<T> records);

// The rows of one kind that a search found, best first, as a list model with
// the same roles as the catalogue's lists (a tile binds to either).
template <typename T>
class SearchResultModel : public CatalogueListModel
{
public:
    using CatalogueListModel::CatalogueListModel;
    [[nodiscard]] const NameIndex &nameIndex() const override;
    void setResults(std::shared_ptr<const SearchCorpus<T>> corpus, std::vector<int> rows);
    [[nodiscard]] const T *record(int row) const;

protected:
    [[nodiscard]] int recordCount() const override { return int(m_rows.size()); }
    [[nodiscard]] int fieldCount() const override { return T::FieldCount; }
    [[nodiscard]] const char *const *keyNames() const override;
    [[nodiscard]] QVariant fieldValue(int row, int field) const override;

private:
    std::shared_ptr<const SearchCorpus<T>> m_corpus;
    std::vector<int> m_rows;
};

extern template class SearchResultModel<ChannelLive>;
extern template class SearchResultModel<ChannelMovie>;
extern template class SearchResultModel<ChannelSerie>;

// Search across live channels, movies and series of the signed-in account.
// The all-streams answer of each kind is fetched in the background (start()),
// kept on disk per account so the next start searches at once, and indexed
// off the interface thread; queries run on one worker, the latest typed
// text winning, so the interface thread only swaps finished results in.
class SearchBloc : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    // A query is being matched (its results are not in the models yet).
    Q_PROPERTY(bool searching READ searching NOTIFY resultsChanged)
    Q_PROPERTY(orvane::CatalogueListModel *liveResults READ liveResults CONSTANT)
    Q_PROPERTY(orvane::CatalogueListModel *movieResults READ movieResults CONSTANT)
    Q_PROPERTY(orvane::CatalogueListModel *seriesResults READ seriesResults CONSTANT)
    Q_PROPERTY(KindState liveState READ liveState NOTIFY kindStateChanged)
    Q_PROPERTY(KindState movieState READ movieState NOTIFY kindStateChanged)
    Q_PROPERTY(KindState seriesState READ seriesState NOTIFY kindStateChanged)
public:
    enum Kind { Live, Movies, Series };
    Q_ENUM(Kind)
    // KindArriving: nothing to search yet, the answer is on its way.
    // KindReady: searchable (perhaps from the cache while a fresher answer comes).
    // KindFailed: the last answer failed; what was cached (if anything) is searched.
    enum KindState { KindIdle, KindArriving, KindReady, KindFailed };
    Q_ENUM(KindState)

    explicit SearchBloc(IpTvApi *api, QObject *parent = nullptr);
    ~SearchBloc() override;

    [[nodiscard]] QString query() const { return m_query; }
    void setQuery(const QString &text);
    [[nodiscard]] bool searching() const { return m_running || m_pending; }
    [[nodiscard]] CatalogueListModel *liveResults() const;
    [[nodiscard]] CatalogueListModel *movieResults() const;
    [[nodiscard]] CatalogueListModel *seriesResults() const;
    [[nodiscard]] KindState liveState() const { return m_states[Live]; }
    [[nodiscard]] KindState movieState() const { return m_states[Movies]; }
    [[nodiscard]] KindState seriesState() const { return m_states[Series]; }
    [[nodiscard]] KindState kindState(Kind kind) const { return m_states[kind]; }

    // After a sign-in and with every catalogue refresh: the stored account's
    // cached lists are read (once per account), then every kind is fetched anew.
    Q_INVOKABLE void start();
    // Fetches one kind again ("Try Again").
    Q_INVOKABLE void retry(orvane::SearchBloc::Kind kind);
    // Signing out: forgets the lists, the results and the account's cache files.
    void clear();

    // The lineup's hook; none finds everything. Searches again.
    void setRules(std::shared_ptr<const SearchRules> rules);

    // The record behind a result row, for opening it.
    Q_INVOKABLE QVariantMap result(orvane::SearchBloc::Kind kind, int row) const;

    // Where the kinds' caches live (the store's folder by default).
    void setCacheDirectory(const QString &dir) { m_cacheDirectory = dir; }
    [[nodiscard]] QString cachePath(Kind kind) const;

    // Lists built elsewhere (the benchmark), searched as if fetched.
    void showLists(std::shared_ptr<const SearchCorpus<ChannelLive>> live,
                   std::shared_ptr<const SearchCorpus<ChannelMovie>> movies,
                   std::shared_ptr<const SearchCorpus<ChannelSerie>> series);

    // Read-only views for tests and the benchmark.
    [[nodiscard]] std::shared_ptr<const SearchCorpus<ChannelLive>> liveCorpus() const { return m_live; }
    [[nodiscard]] std::shared_ptr<const SearchCorpus<ChannelMovie>> movieCorpus() const { return m_movies; }
    [[nodiscard]] std::shared_ptr<const SearchCorpus<ChannelSerie>> seriesCorpus() const { return m_series; }

Q_SIGNALS:
    void queryChanged();
    // New results in the models (or a search began).
    void resultsChanged();
    void kindStateChanged();
    // The whole live list was replaced (and with it the channel numbers).
    void liveListChanged();

private:
    struct Outcome;
    QCoro::Task<> loadKind(Kind kind, bool fromCache);
    template <typename T>
    QCoro::Task<> loadKindOf(Kind kind, bool fromCache, std::shared_ptr<const SearchCorpus<T>> *slot);
    void setKindState(Kind kind, KindState state);
    // Lets go of the lists and results held (not of the files).
    void forget();
    void runQuery();
    void finishQuery(Outcome outcome);

    IpTvApi *m_api;
    QString m_cacheDirectory;
    QString m_account; // account id whose lists are held; empty: none
    quint64 m_generation{0};
    // The same, for the workers that write the caches.
    std::shared_ptr<std::atomic<quint64>> m_sharedGeneration{std::make_shared<std::atomic<quint64>>(0)};
    std::array<KindState, 3> m_states{KindIdle, KindIdle, KindIdle};
    std::array<bool, 3> m_loading{false, false, false};
    std::shared_ptr<const SearchCorpus<ChannelLive>> m_live;
    std::shared_ptr<const SearchCorpus<ChannelMovie>> m_movies;
    std::shared_ptr<const SearchCorpus<ChannelSerie>> m_series;
    std::unique_ptr<SearchResultModel<ChannelLive>> m_liveResults;
    std::unique_ptr<SearchResultModel<ChannelMovie>> m_movieResults;
    std::unique_ptr<SearchResultModel<ChannelSerie>> m_seriesResults;
    std::shared_ptr<const SearchRules> m_rules;

    QString m_query;
    bool m_running{false};
    bool m_pending{false};
    // What the last finished search looked at, so a longer query only looks
    // again at the rows it found.
    struct Previous;
    std::shared_ptr<Previous> m_previous;
};

} // namespace orvane
