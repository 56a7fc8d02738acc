/*
 * Keeps searchable lists of the account's live channels, movies and series and matches the typed
 * text against them. start() loads each kind, first from its cache file when the account is new
 * here, then from the provider; decoding and indexing run on pool threads, and each list that
 * arrives leads to runQuery. One scan at a time works on a snapshot of the shared lists, and
 * finishQuery hands the rows to the result models. forget() raises a generation number by which
 * loads and cache saves still under way notice that they are stale.
 */
#include "core/search/searchbloc.h"

#include "core/api/iptvapi.h"
#include "core/api/localeapi.h"
#include "core/models/accountid.h"
#include "core/store/keyvaluestore.h"
#include "core/util/background.h"
#include "core/util/logging.h"

#include <QDir>
#include <QFile>
#include <QFuture>
#include <QMutex>
#include <QPointer>
#include <QSaveFile>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

#include <atomic>
#include <type_traits>
#include <utility>

namespace orvane {

namespace {

// Cached answers larger than this are not read back: no provider list comes near it.
constexpr qint64 kMaxCacheBytes = qint64(1) << 30;

// One thread matches, so a burst of keystrokes never has two scans fight
// for the two cores; the newest text waits for the scan under way.
QThreadPool &queryPool()
{
    // The pool is never deleted, so no static destructor waits for a scan at exit. The expiry of
    // -1 keeps its thread alive between keystrokes.
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(1);
        p->setExpiryTimeout(-1);
        return p;
    }();
    return *pool;
}

QString kindFileName(SearchBloc::Kind kind)
{
    // These names end up in the cache file names, so changing one leaves the files already on disk
    // unread.
    switch (kind) {
    case SearchBloc::Live: return QStringLiteral("live");
    case SearchBloc::Movies: return QStringLiteral("movies");
    case SearchBloc::Series: return QStringLiteral("series");
    }
    return {};
}

QString kindLabel(SearchBloc::Kind kind)
{
    switch (kind) {
    case SearchBloc::Live: return QStringLiteral("Error Search Live");
    case SearchBloc::Movies: return QStringLiteral("Error Search Movies");
    case SearchBloc::Series: return QStringLiteral("Error Search Series");
    }
    return {};
}

std::optional<QString> storedAccountId()
{
    const std::optional<UserModel> account = LocaleApi().getUser();
    if (!account)
        return std::nullopt;
    return accountIdOf(*account);
}

// Letting go of a list of 200k records takes longer than a frame.
template <typename T>
void releaseOffThread(std::shared_ptr<T> last)
{
    // With another holder left, dropping this pointer frees nothing and needs no thread. Callers
    // must move their pointer in: a copy kept on their side holds the count above 1, and the list
    // would later be freed wherever that copy goes.
    if (!last || last.use_count() > 1)
        return;
    (void)QtConcurrent::run([last = std::move(last)]() mutable {
        lowerThisThreadPriority();
        last.reset();
    });
}

// What a worker brings back. A cache that is absent gives neither corpus nor error, so readers of
// a cache test corpus, not error.
template <typename T>
struct Loaded
{
    std::shared_ptr<const SearchCorpus<T>> corpus;
    QString error;
    QByteArray body; // the answer as sent, for the cache
};

// Decodes and indexes an answer; keepBody: the bytes stay for the cache.
template <typename T>
Loaded<T> decodeAndIndex(ApiAnswer answer, bool keepBody)
{
    lowerThisThreadPriority();
    Loaded<T> out;
    // Taken before decodeList, which the answer is moved into. QByteArray shares its data, so this
    // copies no list text.
    if (keepBody)
        out.body = answer.body;
    ApiList<T> decoded = IpTvApi::decodeList<T>(std::move(answer));
    out.error = decoded.error;
    // The body is dropped with the error, so an answer that did not decode cannot reach the cache.
    if (!out.error.isEmpty()) {
        out.body.clear();
        return out;
    }
    out.corpus = makeSearchCorpus<T>(std::move(decoded.records));
    return out;
}

// Keeps an answer for the next start. The lists name no secret, but they are
// the account's: readable by the owner alone.
// Held while a cache file is committed and while signing out removes the
// files: a save under way either lands before the removal or sees that it is
// stale, never after it.
QMutex &cacheFilesLock()
{
    static QMutex lock;
    return lock;
}

void saveCache(const QString &path, const QByteArray &body, std::shared_ptr<std::atomic<quint64>> generationNow,
               quint64 generation)
{
    lowerThisThreadPriority();
    // Signed out (or another account) meanwhile: its lists are not kept.
    const auto stale = [&] { return generationNow->load() != generation; };
    // This early test only spares the writing; the one under the lock decides.
    if (path.isEmpty() || stale())
        return;
    // QSaveFile writes to a temporary file and replaces the old one on commit, so an interrupted
    // save leaves the previous cache whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(lcState).noquote() << "Search cache not written: " + file.errorString();
        return;
    }
    // Narrowed while the file is still empty, before the list goes in.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The result needs no test here: QSaveFile remembers a failed write and commit() then returns
    // false.
    file.write(body);
    const QMutexLocker lock(&cacheFilesLock());
    if (stale()) {
        file.cancelWriting();
        return;
    }
    if (!file.commit())
        qCWarning(lcState).noquote() << "Search cache not written: " + file.errorString();
}

template <typename T>
Loaded<T> readCache(const QString &path)
{
    lowerThisThreadPriority();
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly) || file.size() > kMaxCacheBytes)
        return {};
    ApiAnswer answer;
    // The stored bytes pose as a successful answer, so a cached list takes the same decoding path
    // as a fresh one.
    answer.ok = true;
    answer.body = file.readAll();
    if (answer.body.isEmpty())
        return {};
    // The body is not kept, since the file it would be saved to already holds it.
    Loaded<T> out = decodeAndIndex<T>(std::move(answer), false);
    if (!out.error.isEmpty())
        out.corpus.reset(); // a damaged cache reads as none
    return out;
}

} // namespace

template <typename T>
std::shared_ptr<const SearchCorpus<T>> makeSearchCorpus(QList<T> records)
{
    auto corpus = std::make_shared<SearchCorpus<T>>();
    corpus->index.reserve(records.size(), records.size() * 24);
    // Names go in record by record, in list order, because the rows a search returns are used as
    // positions in records. Skipping a record here would shift all rows after it.
    for (const T &record : records) {
        const QString name = searchName(record);
        corpus->nameBytes += name.toUtf8().size();
        corpus->index.append(name);
    }
    corpus->index.squeeze();
    // Only live channels have numbers. They are built before the move below, which empties
    // records.
    if constexpr (std::is_same_v<T, ChannelLive>)
        corpus->numbers = ChannelNumbers::build(records);
    corpus->records = std::move(records);
    return corpus;
}

// The template's body is in this file, so other files can link only against the types instantiated
// here; a new record type needs its own line.
template std::shared_ptr<const SearchCorpus<ChannelLive>> makeSearchCorpus(QList<ChannelLive>);
template std::shared_ptr<const SearchCorpus<ChannelMovie>> makeSearchCorpus(QList<ChannelMovie>);
template std::shared_ptr<const SearchCorpus<ChannelSerie>> makeSearchCorpus(QList<ChannelSerie>);

template <typename T>
const NameIndex &SearchResultModel<T>::nameIndex() const
{
    // Results offer no name index of their own. The static empty one gives the returned reference
    // something that outlives the call.
    static const NameIndex none;
    return none;
}

template <typename T>
void SearchResultModel<T>::setResults(std::shared_ptr<const SearchCorpus<T>> corpus, std::vector<int> rows)
{
    // List and rows change inside one swap because the rows are positions in that very list. After
    // std::swap the parameter holds the old list, which is let go only once the swap has ended.
    beginSwap();
    std::swap(m_corpus, corpus);
    m_rows = std::move(rows);
    endSwap();
    releaseOffThread(std::move(corpus));
}

template <typename T>
const T *SearchResultModel<T>::record(int row) const
{
    // Two steps, each with its own bounds: row picks an entry of m_rows, and that entry picks the
    // record. With rows {7, 2}, row 1 gives records[2]. The pointer should not be kept across
    // setResults, which can free the list.
    if (!m_corpus || row < 0 || row >= int(m_rows.size()))
        return nullptr;
    const int source = m_rows[size_t(row)];
    return source >= 0 && source < m_corpus->records.size() ? &m_corpus->records.at(source) : nullptr;
}

template <typename T>
const char *const *SearchResultModel<T>::keyNames() const
{
    return roleKeyNames<T>();
}

template <typename T>
QVariant SearchResultModel<T>::fieldValue(int row, int field) const
{
    const T *record = this->record(row);
    if (!record)
        return {};
    if constexpr (std::is_same_v<T, ChannelLive>) {
        if (field == ChannelLive::EpgChannelId)
            return record->epgChannelId().toVariant();
    }
    // A field without a value gives an invalid QVariant, just as a row out of range does.
    const auto value = record->value(field);
    return value ? QVariant(*value) : QVariant();
}

template class SearchResultModel<ChannelLive>;
template class SearchResultModel<ChannelMovie>;
template class SearchResultModel<ChannelSerie>;

// What the last scan saw and matched, so that the next can search within its matches. The list and
// rule pointers only serve to tell whether these are still the same ones; they are compared, not
// dereferenced.
struct SearchBloc::Previous
{
    SearchQuery query;
    const void *corpora[3]{};
    const SearchRules *rules{nullptr};
    std::array<std::vector<int>, 3> found;
};

// Travels to the worker with its input and comes back with the ranked rows. The lists ride along
// so that the rows still match them when the bloc has meanwhile taken newer ones.
struct SearchBloc::Outcome
{
    QString text;
    std::shared_ptr<const SearchCorpus<ChannelLive>> live;
    std::shared_ptr<const SearchCorpus<ChannelMovie>> movies;
    std::shared_ptr<const SearchCorpus<ChannelSerie>> series;
    std::array<std::vector<int>, 3> ranked;
    std::shared_ptr<Previous> previous;
};

SearchBloc::SearchBloc(IpTvApi *api, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_liveResults(std::make_unique<SearchResultModel<ChannelLive>>())
    , m_movieResults(std::make_unique<SearchResultModel<ChannelMovie>>())
    , m_seriesResults(std::make_unique<SearchResultModel<ChannelSerie>>())
{
}

SearchBloc::~SearchBloc() = default;

CatalogueListModel *SearchBloc::liveResults() const { return m_liveResults.get(); }
CatalogueListModel *SearchBloc::movieResults() const { return m_movieResults.get(); }
CatalogueListModel *SearchBloc::seriesResults() const { return m_seriesResults.get(); }

QString SearchBloc::cachePath(Kind kind) const
{
    const QString dir = m_cacheDirectory.isEmpty() ? KeyValueStore::directory() : m_cacheDirectory;
    // An empty path stands for no cache: readCache and saveCache both return at once on it.
    if (dir.isEmpty() || m_account.isEmpty())
        return {};
    // The account id is hex digits: nothing the provider sends reaches the name.
    return QDir(dir).filePath(QStringLiteral("search-%1-%2.json").arg(m_account, kindFileName(kind)));
}

void SearchBloc::setQuery(const QString &text)
{
    if (text == m_query)
        return;
    m_query = text;
    Q_EMIT queryChanged();
    runQuery();
}

void SearchBloc::setKindState(Kind kind, KindState state)
{
    if (m_states[kind] == state)
        return;
    m_states[kind] = state;
    Q_EMIT kindStateChanged();
}

void SearchBloc::start()
{
    const std::optional<QString> account = storedAccountId();
    if (!account)
        return;
    // For the same account a further start() skips the cache and only asks the provider again,
    // leaving out kinds already loading.
    const bool fresh = *account != m_account;
    if (fresh) {
        // Another account's lists stay on disk for when it signs in again.
        forget();
        // Set after forget(), which clears it, and before loadKind, whose cache path is built from
        // it.
        m_account = *account;
    }
    for (Kind kind : {Live, Movies, Series}) {
        if (!m_loading[kind])
            loadKind(kind, fresh);
    }
}

void SearchBloc::retry(Kind kind)
{
    // The range test comes first because kind is then used as an index into m_loading.
    if (kind < Live || kind > Series || m_account.isEmpty() || m_loading[kind])
        return;
    loadKind(kind, false);
}

void SearchBloc::clear()
{
    // Collected before forget(), which clears the account id that cachePath needs.
    QStringList paths;
    if (!m_account.isEmpty()) {
        for (Kind kind : {Live, Movies, Series})
            paths << cachePath(kind);
    }
    // Saves still under way become stale first; then the files go.
    forget();
    const QMutexLocker lock(&cacheFilesLock());
    for (const QString &path : std::as_const(paths))
        QFile::remove(path);
}

void SearchBloc::forget()
{
    // One number, kept twice: m_generation for loads resuming in the bloc, the shared atomic for
    // saves on other threads. A load begun at 4 finds 5 when it resumes and returns.
    m_sharedGeneration->store(++m_generation);
    m_account.clear();
    // Stale loads return without clearing their own mark, so it is cleared here; otherwise start()
    // would skip those kinds for the next account.
    m_loading = {false, false, false};
    releaseOffThread(std::move(m_live));
    releaseOffThread(std::move(m_movies));
    releaseOffThread(std::move(m_series));
    Q_EMIT liveListChanged();
    m_previous.reset();
    for (Kind kind : {Live, Movies, Series})
        setKindState(kind, KindIdle);
    // With the lists gone this scan finds nothing, which is what empties the result models.
    runQuery();
}

void SearchBloc::setRules(std::shared_ptr<const SearchRules> rules)
{
    // A new rule set may allow rows the last one refused, so runQuery compares the rule pointers
    // and searches the full lists when they differ.
    m_rules = std::move(rules);
    runQuery();
}

void SearchBloc::showLists(std::shared_ptr<const SearchCorpus<ChannelLive>> live,
                           std::shared_ptr<const SearchCorpus<ChannelMovie>> movies,
                           std::shared_ptr<const SearchCorpus<ChannelSerie>> series)
{
    m_live = std::move(live);
    m_movies = std::move(movies);
    m_series = std::move(series);
    Q_EMIT liveListChanged();
    for (Kind kind : {Live, Movies, Series})
        setKindState(kind, KindReady);
    runQuery();
}

QVariantMap SearchBloc::result(Kind kind, int row) const
{
    // A row that is no longer there gives a null record and so an empty map.
    const auto toMap = [](const auto *record) {
        return record ? record->toJson().toVariantMap() : QVariantMap();
    };
    switch (kind) {
    case Live: return toMap(m_liveResults->record(row));
    case Movies: return toMap(m_movieResults->record(row));
    case Series: return toMap(m_seriesResults->record(row));
    }
    return {};
}

QCoro::Task<> SearchBloc::loadKind(Kind kind, bool fromCache)
{
    // Ties each kind to its record type and its slot; the three must agree, as loadKindOf uses
    // them together without checking.
    switch (kind) {
    case Live: return loadKindOf<ChannelLive>(kind, fromCache, &m_live);
    case Movies: return loadKindOf<ChannelMovie>(kind, fromCache, &m_movies);
    case Series: return loadKindOf<ChannelSerie>(kind, fromCache, &m_series);
    }
    return loadKindOf<ChannelLive>(Live, fromCache, &m_live);
}

template <typename T>
QCoro::Task<> SearchBloc::loadKindOf(Kind kind, bool fromCache, std::shared_ptr<const SearchCorpus<T>> *slot)
{
    // The bloc can be destroyed while this coroutine is suspended. These locals live in the
    // coroutine's own frame, and current() tests alive before it reads m_generation. After each
    // co_await it must be asked before a member or *slot is touched, since slot points into the
    // bloc.
    const QPointer<SearchBloc> alive(this);
    const quint64 generation = m_generation;
    const auto current = [&] { return alive && generation == m_generation; };
    // Marked before the first suspension, so start() and retry() cannot begin a second load of
    // this kind.
    m_loading[kind] = true;
    // A kind that failed keeps saying so until a fresh answer replaces its
    // cached list: "Try Again" stays where the viewer pressed it.
    setKindState(kind, !*slot ? KindArriving : m_states[kind] == KindFailed ? KindFailed : KindReady);
    const QString path = cachePath(kind);

    if (fromCache) {
        QFuture<Loaded<T>> reading = QtConcurrent::run(&readCache<T>, path);
        co_await reading;
        if (!current())
            co_return;
        // A cache without a usable list is passed over silently. The provider is asked in either
        // case, so a cached list only fills the time until the fresh one arrives.
        if (Loaded<T> cached = reading.takeResult(); cached.corpus) {
            *slot = std::move(cached.corpus);
            if (kind == Live)
                Q_EMIT liveListChanged();
            setKindState(kind, KindReady);
            runQuery();
        }
    }

    QCoro::Task<ApiAnswer> fetching = kind == Live     ? m_api->fetchLiveChannels(std::nullopt)
                                      : kind == Movies ? m_api->fetchMovieChannels(std::nullopt)
                                                       : m_api->fetchSeriesChannels(std::nullopt);
    ApiAnswer answer = co_await std::move(fetching);
    if (!current())
        co_return;
    QFuture<Loaded<T>> decoding = QtConcurrent::run(&decodeAndIndex<T>, std::move(answer), true);
    co_await decoding;
    if (!current())
        co_return;
    Loaded<T> loaded = decoding.takeResult();
    m_loading[kind] = false;
    // *slot is left alone on failure: a list from the cache or an earlier load stays searchable
    // while the state says KindFailed.
    if (!loaded.error.isEmpty() || !loaded.corpus) {
        IpTvApi::logFailure(kindLabel(kind), loaded.error);
        setKindState(kind, KindFailed);
        co_return;
    }
    // Written only while the account is still the one signed in.
    (void)QtConcurrent::run(&saveCache, path, std::move(loaded.body), m_sharedGeneration, m_generation);
    // The new list is in place before the old one is let go. A scan still reading the old one
    // holds its own reference.
    releaseOffThread(std::exchange(*slot, std::move(loaded.corpus)));
    if (kind == Live)
        Q_EMIT liveListChanged();
    setKindState(kind, KindReady);
    runQuery();
}

void SearchBloc::runQuery()
{
    // If "a" is being scanned while "ab" and "abc" are typed, m_pending is set once; finishQuery
    // then drops the rows for "a" and scans "abc", and "ab" is never scanned.
    if (m_running) {
        // The scan under way finishes first; only the newest text follows it.
        if (!m_pending) {
            m_pending = true;
            Q_EMIT resultsChanged();
        }
        return;
    }
    m_running = true;
    m_pending = false;
    // A snapshot taken on the bloc's side: the worker uses only this job and rules, no member of
    // the bloc, so both can go on without a lock.
    Outcome job;
    job.text = m_query;
    job.live = m_live;
    job.movies = m_movies;
    job.series = m_series;
    job.previous = m_previous;
    std::shared_ptr<const SearchRules> rules = m_rules;
    QFuture<Outcome> future = QtConcurrent::run(&queryPool(), [job = std::move(job), rules]() mutable {
        lowerThisThreadPriority();
        const SearchQuery query = SearchQuery::parse(job.text);
        auto previous = std::make_shared<Previous>();
        previous->query = query;
        previous->corpora[Live] = job.live.get();
        previous->corpora[Movies] = job.movies.get();
        previous->corpora[Series] = job.series.get();
        previous->rules = rules.get();
        const Previous *before = job.previous.get();
        const auto one = [&](Kind kind, const auto &corpus, auto allows) {
            if (!corpus)
                return;
            // Earlier matches may stand in for the full list only when rules and list are the same
            // and the new query can match nothing outside them. Otherwise null is passed.
            const bool narrow = before && before->rules == rules.get()
                && before->corpora[kind] == corpus.get() && query.narrows(before->query);
            std::function<bool(int)> allowed;
            if (rules) {
                allowed = [&](int row) { return allows(corpus->records.at(row)); };
            }
            SearchIndex::Found found =
                corpus->index.search(query, narrow ? &before->found[kind] : nullptr, allowed);
            // The two orders serve different ends: ranked is what the viewer sees, inOrder is what
            // the next scan may narrow from.
            job.ranked[kind] = std::move(found.ranked);
            previous->found[kind] = std::move(found.inOrder);
        };
        // rules may be null here; these lambdas are reached only through allowed, which is set
        // only when there are rules.
        one(Live, job.live, [&](const ChannelLive &r) { return rules->allowsLive(r); });
        one(Movies, job.movies, [&](const ChannelMovie &r) { return rules->allowsMovie(r); });
        one(Series, job.series, [&](const ChannelSerie &r) { return rules->allowsSeries(r); });
        job.previous = std::move(previous);
        return std::move(job);
    });
    (void)future.then(this, [this](Outcome outcome) { finishQuery(std::move(outcome)); });
    Q_EMIT resultsChanged();
}

// Runs in the bloc's thread, as then() was given the bloc as context, and not at all once the bloc
// is gone.
void SearchBloc::finishQuery(Outcome outcome)
{
    // Cleared first: with it still set, the runQuery() below would only mark the text as pending
    // and no scan would follow.
    m_running = false;
    // Kept even when the rows are dropped below, since the waiting text may narrow from them.
    m_previous = std::move(outcome.previous);
    if (m_pending) {
        // A newer text is waiting: these results are already out of date.
        runQuery();
        return;
    }
    // Each model takes list and rows from the same outcome, not from m_live and its siblings,
    // which may have been replaced during the scan.
    m_liveResults->setResults(std::move(outcome.live), std::move(outcome.ranked[Live]));
    m_movieResults->setResults(std::move(outcome.movies), std::move(outcome.ranked[Movies]));
    m_seriesResults->setResults(std::move(outcome.series), std::move(outcome.ranked[Series]));
    Q_EMIT resultsChanged();
}

} // namespace orvane
