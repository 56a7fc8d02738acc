/*
 * Holds the lineup rules and the PIN of the current account, keeps them in a key-value container
 * and tells listeners when they change. setAccountId picks the account and load() builds its
 * rules. The viewer's edits then go through change(), which copies the rules, edits the copy,
 * swaps it in, saves and publishes, or stops when nothing differs. As m_rules is replaced and not
 * altered in place, a holder of the earlier pointer keeps a consistent snapshot. The PIN record
 * lives beside the rules, which only know whether one exists; being unlocked belongs to the
 * session and is not saved.
 */
#include "core/lineup/lineupstore.h"

#include "core/api/localeapi.h"
#include "core/models/accountid.h"
#include "core/store/keyvaluestore.h"
#include "core/util/logging.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QTimer>

#include <utility>

namespace orvane {

namespace {

const QString kContainer = QStringLiteral("lineup");
const QString kRules = QStringLiteral("rules");
const QString kPin = QStringLiteral("pin");
const QString kSalt = QStringLiteral("salt");
const QString kHash = QStringLiteral("hash");
const QString kRounds = QStringLiteral("rounds");
const QString kAlgorithm = QStringLiteral("algorithm");
const QString kPbkdf2 = QStringLiteral("pbkdf2-sha256");
constexpr int kHashBytes = 32;

bool validPin(const QString &pin)
{
    if (pin.size() != 4)
        return false;
    // Compared by code unit, so only ASCII digits pass; QChar::isDigit would let digits of other
    // scripts through as well.
    for (QChar c : pin) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

QByteArray derive(const QString &pin, const QByteArray &salt, int rounds)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, pin.toUtf8(), salt, rounds, kHashBytes);
}

// Compares without stopping at the first difference.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    // derive() gives kHashBytes bytes, so a stored hash of another length cannot match.
    if (a.size() != b.size())
        return false;
    // Differences are gathered with OR. A bit once set stays set, so diff ends as 0 only when each
    // pair of bytes was equal.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return diff == 0;
}

QJsonObject pinRecord(const QString &pin)
{
    // fillRange counts in quint32, so 16 bytes are 4 values. The size has to stay a multiple of 4,
    // or the last bytes would be left uninitialised.
    QByteArray salt(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), salt.size() / 4);
    QJsonObject record;
    record.insert(kAlgorithm, kPbkdf2);
    // Stored with the hash because checkPin derives with the stored number: changing kIterations
    // leaves PINs already set working.
    record.insert(kRounds, LineupStore::kIterations);
    record.insert(kSalt, QString::fromLatin1(salt.toBase64()));
    record.insert(kHash, QString::fromLatin1(derive(pin, salt, LineupStore::kIterations).toBase64()));
    return record;
}

} // namespace

LineupStore *LineupStore::instance()
{
    // Made on the first call and not deleted, so it is still there for code that runs late at
    // exit.
    static LineupStore *store = new LineupStore();
    return store;
}

// Starts with empty rules, so m_rules can be read before an account is set. Nothing is loaded
// here; setAccountId does that.
LineupStore::LineupStore(KeyValueStore *container, QObject *parent)
    : QObject(parent)
    , m_useDefault(container == nullptr)
    , m_container(container)
    , m_rules(std::make_shared<const LineupRules>())
{
}

LineupStore::~LineupStore() = default;

KeyValueStore *LineupStore::container() const
{
    return m_useDefault ? KeyValueStore::open(kContainer) : m_container.data();
}

int LineupStore::waitSeconds() const
{
    if (!m_waiting || m_waitUntil.hasExpired())
        return 0;
    // Rounded up, so the last part of a second still counts: 1 ms left gives 1, 1000 ms gives 1
    // and 1001 ms gives 2.
    return int((m_waitUntil.remainingTime() + 999) / 1000);
}

void LineupStore::followAccount()
{
    const auto user = LocaleApi().getUser();
    const auto id = user ? accountIdOf(*user) : std::nullopt;
    // No user, or a user without an id, becomes the empty id, which load() and save() treat as
    // signed out.
    setAccountId(id.value_or(QString()));
}

void LineupStore::setAccountId(const QString &id)
{
    // Another account (or none) ends the unlocked session of the one before.
    if (id != m_accountId)
        m_unlocked = false;
    // Taken out at once, so a carry-over is tried for the next account set and not again, whatever
    // comes of it.
    const QString from = std::exchange(m_carryFrom, QString());
    KeyValueStore *kv = container();
    if (!from.isEmpty() && !id.isEmpty() && from != id && kv) {
        const QString fromKey = from + QStringLiteral("-lineup");
        const QString toKey = id + QStringLiteral("-lineup");
        // Rules already stored under the new id win, and the old entry is left where it is. The
        // copy has to be made before load(), which would otherwise find nothing under the new key.
        if (!kv->contains(toKey) && kv->contains(fromKey))
            kv->write(toKey, kv->read(fromKey));
    }
    // Set before load(), which decides by m_accountId whether to read at all.
    m_accountId = id;
    load();
}

void LineupStore::load()
{
    auto rules = std::make_shared<LineupRules>();
    m_pin = {};
    bool unreadable = false;
    // When signed out nothing is read, and the fresh rules and empty PIN replace those of the
    // account before.
    KeyValueStore *kv = m_accountId.isEmpty() ? nullptr : container();
    if (kv) {
        const QJsonValue stored = kv->read(key());
        if (stored.isObject()) {
            const QJsonObject object = stored.toObject();
            *rules = LineupRules::fromJson(object.value(kRules).toObject());
            const QJsonObject pin = object.value(kPin).toObject();
            if (pin.value(kAlgorithm).toString() == kPbkdf2 && !pin.value(kHash).toString().isEmpty())
                m_pin = pin;
        } else if (!stored.isUndefined()) {
            // Kept aside for whoever wants to look; the provider's own lineup
            // shows until the viewer changes something.
            kv->write(key() + QStringLiteral(".corrupt"), stored);
            // Removed only after the copy was written, so the value is in the container under one
            // key or the other throughout.
            kv->remove(key());
            unreadable = true;
            qCWarning(lcState) << "Lineup: the stored rules could not be read and were kept aside";
        }
    }
    // Worked out from the PIN record each time, since the stored rules carry no such flag.
    rules->pinSet = !m_pin.isEmpty();
    if (m_rules) {
        // The adult sets are not stored either. Without taking them over, adult categories would
        // lose their default lock until the next noteCategories().
        for (size_t k = 0; k < rules->adultCategories.size(); ++k)
            rules->adultCategories[k] = m_rules->adultCategories[k];
    }
    m_rules = std::move(rules);
    // The notice is armed again only when the state flips, so a repeated load with the same result
    // does not announce it twice.
    if (unreadable != m_unreadable) {
        m_unreadable = unreadable;
        m_unreadableTold = false;
        Q_EMIT unreadableChanged();
    }
    publish();
}

bool LineupStore::takeUnreadableNotice()
{
    // True for one caller only; after that it stays false until load() resets m_unreadableTold.
    if (!m_unreadable || m_unreadableTold)
        return false;
    m_unreadableTold = true;
    return true;
}

void LineupStore::publish()
{
    // Raised before the signal, so a slot that reads the revision gets the new number.
    ++m_revision;
    Q_EMIT rulesChanged();
}

template <typename Change>
void LineupStore::change(Change &&apply)
{
    auto next = std::make_shared<LineupRules>(*m_rules);
    apply(*next);
    // An edit without effect, such as hiding a category already hidden under the same name, ends
    // here: no write, no signal.
    if (*next == *m_rules)
        return;
    // Swapped in before save(), which writes from m_rules, and before publish(), whose slots
    // should read the new rules.
    m_rules = std::move(next);
    // The first real edit ends the unreadable state, since save() now stores rules that can be
    // read.
    if (m_unreadable) {
        m_unreadable = false;
        Q_EMIT unreadableChanged();
    }
    save();
    publish();
}

void LineupStore::save()
{
    KeyValueStore *kv = m_accountId.isEmpty() ? nullptr : container();
    if (!kv)
        return; // signed out: the rules live for this session only
    QJsonObject object;
    object.insert(QStringLiteral("version"), 1);
    object.insert(kRules, m_rules->toJson());
    // The whole object is written each time, so leaving the PIN out here is how a removed one
    // disappears from the container.
    if (!m_pin.isEmpty())
        object.insert(kPin, m_pin);
    kv->write(key(), object);
}

void LineupStore::noteCategories(TypeCategory::Value kind, const QList<CategoryModel> &categories)
{
    QSet<QString> present;
    QSet<QString> adult;
    present.reserve(categories.size());
    for (const CategoryModel &category : categories) {
        const QString id = lineupId(QStringView(category.categoryId()));
        if (id.isEmpty())
            continue;
        present.insert(id);
        if (isAdultName(category.categoryName()))
            adult.insert(id);
    }
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    auto next = std::make_shared<LineupRules>(*m_rules);
    next->adultCategories[size_t(std::clamp(int(kind), 0, 2))] = adult;
    // An empty list is a failed load as often as an empty catalogue: it
    // starts no one's 30 days.
    const bool dropped = !present.isEmpty() && next->noteCategories(kind, present, now);
    if (*next == *m_rules)
        return;
    m_rules = std::move(next);
    // A change in the adult sets alone is published but not written, since toJson() leaves them
    // out.
    if (dropped)
        save();
    publish();
}

bool LineupStore::categoryLocked(TypeCategory::Value kind, const QString &id) const
{
    // Callers may pass the id as the provider sent it; the rules compare texts, so it is
    // normalised first.
    return m_rules->categoryLocked(kind, lineupId(QStringView(id)));
}

bool LineupStore::channelLocked(TypeCategory::Value kind, const QString &streamId, const QString &categoryId,
                                const QString &isAdult) const
{
    return m_rules->channelLocked(kind, lineupId(QStringView(streamId)), lineupId(QStringView(categoryId)),
                                  isAdultFlag(isAdult.toStdString()));
}

bool LineupStore::categoryNeedsPin(TypeCategory::Value kind, const QString &id) const
{
    // Without a PIN there is nothing to ask for, even when the viewer locked the category.
    return pinSet() && !unlocked() && categoryLocked(kind, id);
}

bool LineupStore::channelNeedsPin(TypeCategory::Value kind, const QString &streamId, const QString &categoryId,
                                  const QString &isAdult) const
{
    return pinSet() && !unlocked() && channelLocked(kind, streamId, categoryId, isAdult);
}

void LineupStore::hideCategory(TypeCategory::Value kind, const QString &id, const QString &name)
{
    hideCategories(kind, {id}, {name});
}

void LineupStore::hideCategories(TypeCategory::Value kind, const QStringList &ids, const QStringList &names)
{
    // One change() for the whole batch means one write and one signal. If names is shorter than
    // ids, the name becomes empty and hiddenItems shows the id instead.
    change([&](LineupRules &rules) {
        for (int i = 0; i < ids.size(); ++i) {
            const QString id = lineupId(QStringView(ids.at(i)));
            if (!id.isEmpty())
                rules.of(kind).hiddenCategories.insert(id, names.value(i));
        }
    });
}

void LineupStore::showCategory(TypeCategory::Value kind, const QString &id)
{
    change([&](LineupRules &rules) { rules.of(kind).hiddenCategories.remove(lineupId(QStringView(id))); });
}

void LineupStore::setCategoryLocked(TypeCategory::Value kind, const QString &rawId, const QString &name, bool locked)
{
    const QString id = lineupId(QStringView(rawId));
    if (id.isEmpty())
        return;
    change([&](LineupRules &rules) {
        LineupKindRules &own = rules.of(kind);
        if (locked) {
            own.lockedCategories.insert(id, name);
            // Locking takes back an earlier unlocking, so an id is not held as locked and opened
            // at once.
            own.openedCategories.remove(id);
        } else {
            own.lockedCategories.remove(id);
            // An adult category would lock again by default.
            if (rules.adultCategories[size_t(std::clamp(int(kind), 0, 2))].contains(id))
                own.openedCategories.insert(id);
        }
    });
}

void LineupStore::hideChannel(TypeCategory::Value kind, const QString &rawId, const QString &name)
{
    const QString id = lineupId(QStringView(rawId));
    if (id.isEmpty())
        return;
    change([&](LineupRules &rules) { rules.of(kind).hiddenChannels.insert(id, name); });
}

void LineupStore::showChannel(TypeCategory::Value kind, const QString &id)
{
    change([&](LineupRules &rules) { rules.of(kind).hiddenChannels.remove(lineupId(QStringView(id))); });
}

void LineupStore::setChannelLocked(TypeCategory::Value kind, const QString &rawId, const QString &name, bool locked)
{
    const QString id = lineupId(QStringView(rawId));
    if (id.isEmpty())
        return;
    change([&](LineupRules &rules) {
        LineupKindRules &own = rules.of(kind);
        if (locked) {
            own.lockedChannels.insert(id, name);
            own.openedChannels.remove(id);
        } else {
            own.lockedChannels.remove(id);
            // Noted for each unlocked channel, not just adult ones: the adult mark comes with the
            // record and is not known here.
            own.openedChannels.insert(id);
        }
    });
}

void LineupStore::moveCategory(TypeCategory::Value kind, const QStringList &shownIds, const QString &rawId, int to)
{
    const QString id = lineupId(QStringView(rawId));
    if (id.isEmpty())
        return;
    // Built from the ids on screen without the moved one, so the target position counts in the
    // list that remains.
    QStringList order;
    for (const QString &shown : shownIds) {
        const QString other = lineupId(QStringView(shown));
        if (!other.isEmpty() && other != id && !order.contains(other))
            order.append(other);
    }
    // With 5, 7, 9 shown, moving 9 to 0 inserts it into 5, 7 and gives 9, 5, 7. A target of 10 is
    // brought down to 2, the end.
    order.insert(std::clamp(to, 0, int(order.size())), id);
    change([&](LineupRules &rules) {
        // Hidden categories keep their place for when they show again.
        QStringList kept = order;
        // Ids of the earlier order that were not on screen follow behind the new one: if 3 was
        // among them, the example above ends as 9, 5, 7, 3.
        for (const QString &old : std::as_const(rules.of(kind).order)) {
            if (!kept.contains(old))
                kept.append(old);
        }
        rules.of(kind).order = kept;
    });
}

QStringList LineupStore::categoryOrder(TypeCategory::Value kind) const
{
    return m_rules->of(kind).order;
}

void LineupStore::setCategoryOrder(TypeCategory::Value kind, const QStringList &order)
{
    QStringList ids;
    for (const QString &raw : order) {
        const QString id = lineupId(QStringView(raw));
        if (!id.isEmpty() && !ids.contains(id))
            ids.append(id);
    }
    // Replaces the order as a whole. Ids left out lose their place and follow in the provider's
    // order; an empty list goes back to that order entirely.
    change([&](LineupRules &rules) { rules.of(kind).order = ids; });
}

void LineupStore::showAll()
{
    // Only hiding is undone; locks and the order stay. All three kinds change in one step, so
    // there is one write and one signal.
    change([](LineupRules &rules) {
        for (auto kind : {TypeCategory::Live, TypeCategory::Movies, TypeCategory::Series}) {
            rules.of(kind).hiddenCategories.clear();
            rules.of(kind).hiddenChannels.clear();
        }
    });
}

QVariantList LineupStore::hiddenItems(TypeCategory::Value kind) const
{
    QVariantList out;
    const LineupKindRules &own = m_rules->of(kind);
    const auto add = [&out](const QHash<QString, QString> &ids, bool channel) {
        QStringList sorted(ids.keyBegin(), ids.keyEnd());
        // Sorted by name as the viewer's language does, not by id; hash order would differ from
        // one run to the next.
        std::sort(sorted.begin(), sorted.end(), [&ids](const QString &a, const QString &b) {
            return QString::localeAwareCompare(ids.value(a), ids.value(b)) < 0;
        });
        for (const QString &id : sorted)
            out.append(QVariantMap{{QStringLiteral("id"), id},
                                   {QStringLiteral("name"), ids.value(id).isEmpty() ? id : ids.value(id)},
                                   {QStringLiteral("channel"), channel}});
    };
    add(own.hiddenCategories, false);
    add(own.hiddenChannels, true);
    return out;
}

int LineupStore::hiddenCount() const
{
    int count = 0;
    for (auto kind : {TypeCategory::Live, TypeCategory::Movies, TypeCategory::Series})
        count += int(m_rules->of(kind).hiddenCategories.size() + m_rules->of(kind).hiddenChannels.size());
    return count;
}

LineupStore::PinOutcome LineupStore::setPin(const QString &pin, const QString &again)
{
    if (!validPin(pin))
        return PinInvalid;
    if (pin != again)
        return PinMismatch;
    // The record and the open session are set before change(), because its save() writes m_pin and
    // its signal makes listeners read the state.
    m_pin = pinRecord(pin);
    m_wrongTries = 0;
    m_waiting = false;
    // The one who just chose the PIN is the one in front of the screen.
    m_unlocked = true;
    change([](LineupRules &rules) { rules.pinSet = true; });
    // When a PIN was set already, pinSet does not change and change() returns early, so this save
    // is the one that stores the new hash.
    save();
    publish();
    return PinAccepted;
}

LineupStore::PinOutcome LineupStore::checkPin(const QString &pin)
{
    // With no PIN there is nothing to compare, so any text is accepted and unlock() and
    // removePin() go through.
    if (m_pin.isEmpty())
        return PinAccepted;
    // During a wait nothing is derived and no try is counted, so asking again does not make the
    // wait longer.
    if (m_waiting && !m_waitUntil.hasExpired())
        return PinWaiting;
    // The wait has run out: the count starts over and the viewer has the full number of tries
    // again.
    if (m_waiting) {
        m_waiting = false;
        m_wrongTries = 0;
        Q_EMIT waitChanged();
    }
    const QByteArray salt = QByteArray::fromBase64(m_pin.value(kSalt).toString().toLatin1());
    const QByteArray hash = QByteArray::fromBase64(m_pin.value(kHash).toString().toLatin1());
    // A missing number falls back to kIterations. The bounds keep a damaged one workable: 0
    // becomes 1000, and a huge one cannot hold up the thread without end.
    const int rounds = std::clamp(m_pin.value(kRounds).toInt(kIterations), 1000, 10000000);
    // The form is tested first, so a malformed PIN costs no derivation, yet it still counts as a
    // wrong try below.
    if (validPin(pin) && sameBytes(derive(pin, salt, rounds), hash)) {
        m_wrongTries = 0;
        return PinAccepted;
    }
    // The try that starts the wait still returns PinWrong; the next one gets PinWaiting. The timer
    // is needed because a QDeadlineTimer sends no signal when it runs out.
    if (++m_wrongTries >= kWrongTries) {
        m_waiting = true;
        m_waitUntil = QDeadlineTimer(m_waitMs);
        QTimer::singleShot(m_waitMs, this, [this] { Q_EMIT waitChanged(); });
        Q_EMIT waitChanged();
    }
    return PinWrong;
}

LineupStore::PinOutcome LineupStore::unlock(const QString &pin)
{
    const PinOutcome outcome = checkPin(pin);
    if (outcome == PinAccepted && !m_unlocked) {
        m_unlocked = true;
        // The rules are the same, but lists outside a category now include locked rows, so
        // listeners have to rebuild them.
        publish();
    }
    return outcome;
}

LineupStore::PinOutcome LineupStore::removePin(const QString &pin)
{
    const PinOutcome outcome = checkPin(pin);
    if (outcome != PinAccepted)
        return outcome;
    // Cleared before change(), whose save() would otherwise write the old record once more.
    m_pin = {};
    change([](LineupRules &rules) { rules.pinSet = false; });
    save();
    publish();
    return outcome;
}

void LineupStore::lockAgain()
{
    if (!m_unlocked)
        return;
    m_unlocked = false;
    publish();
}

} // namespace orvane
