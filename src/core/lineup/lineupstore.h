#pragma once

#include "core/lineup/lineuprules.h"
#include "core/state/typecategory.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

namespace orvane {

class KeyValueStore;

// The viewer's lineup of the current account: hidden, locked and reordered
// categories and channels, and the parental PIN. Kept in the container
// "lineup" under "<account id>-lineup", so another account on the same
// machine has its own. Nothing of it leaves the machine.
//
// The PIN is kept only as a salted PBKDF2-SHA256 hash. A correct PIN unlocks
// every locked item until the program ends or the lock is set again from
// Settings: one PIN per evening, not one per channel, as set-top boxes do.
class LineupStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int revision READ revision NOTIFY rulesChanged)
    Q_PROPERTY(bool pinSet READ pinSet NOTIFY rulesChanged)
    Q_PROPERTY(bool unlocked READ unlocked NOTIFY rulesChanged)
    // Seconds until the PIN may be tried again after three wrong ones; 0: now.
    Q_PROPERTY(int waitSeconds READ waitSeconds NOTIFY waitChanged)
    // The stored rules could not be read: the provider's own lineup is shown
    // until the viewer changes something.
    Q_PROPERTY(bool unreadable READ unreadable NOTIFY unreadableChanged)
public:
    enum PinOutcome { PinAccepted, PinWrong, PinWaiting, PinMismatch, PinInvalid };
    Q_ENUM(PinOutcome)

    // The program's one store, following the stored account.
    static LineupStore *instance();

    // A store over the given container (tests); the default opens "lineup".
    explicit LineupStore(KeyValueStore *container = nullptr, QObject *parent = nullptr);
    ~LineupStore() override;

    [[nodiscard]] std::shared_ptr<const LineupRules> rules() const { return m_rules; }
    [[nodiscard]] int revision() const { return m_revision; }
    [[nodiscard]] bool pinSet() const { return m_rules->pinSet; }
    [[nodiscard]] bool unlocked() const { return m_unlocked || !m_rules->pinSet; }
    [[nodiscard]] int waitSeconds() const;
    [[nodiscard]] bool unreadable() const { return m_unreadable; }
    [[nodiscard]] QString accountId() const { return m_accountId; }
    // True once per unreadable rule set: the viewer is told once, not on every screen.
    Q_INVOKABLE bool takeUnreadableNotice();

    // Reads the rules of the stored account (sign-in, sign-out, start).
    Q_INVOKABLE void followAccount();
    // The rules of the account with this id ("" none).
    void setAccountId(const QString &id);
    // The provider moves to a new address: the next account followed (the
    // same user at the new address) takes this account's lineup, unless it
    // has one of its own. The provider's ids are the same there.
    void carryToNextAccount() { m_carryFrom = m_accountId; }

    // Categories of a kind as the provider listed them now: adult names lock
    // by default, dropped ids start their 30 days. Called by the holders.
    void noteCategories(TypeCategory::Value kind, const QList<CategoryModel> &categories);

    // Questions for screens; ids as the provider gave them.
    Q_INVOKABLE bool categoryLocked(orvane::TypeCategory::Value kind, const QString &id) const;
    Q_INVOKABLE bool channelLocked(orvane::TypeCategory::Value kind, const QString &streamId,
                                   const QString &categoryId, const QString &isAdult = {}) const;
    // Locked and the session not unlocked: opening asks the PIN first.
    Q_INVOKABLE bool categoryNeedsPin(orvane::TypeCategory::Value kind, const QString &id) const;
    Q_INVOKABLE bool channelNeedsPin(orvane::TypeCategory::Value kind, const QString &streamId,
                                     const QString &categoryId, const QString &isAdult = {}) const;

    // Changes; each is saved at once and announced by rulesChanged().
    Q_INVOKABLE void hideCategory(orvane::TypeCategory::Value kind, const QString &id, const QString &name);
    Q_INVOKABLE void hideCategories(orvane::TypeCategory::Value kind, const QStringList &ids,
                                    const QStringList &names);
    Q_INVOKABLE void showCategory(orvane::TypeCategory::Value kind, const QString &id);
    Q_INVOKABLE void setCategoryLocked(orvane::TypeCategory::Value kind, const QString &id, const QString &name,
                                       bool locked);
    Q_INVOKABLE void hideChannel(orvane::TypeCategory::Value kind, const QString &id, const QString &name);
    Q_INVOKABLE void showChannel(orvane::TypeCategory::Value kind, const QString &id);
    Q_INVOKABLE void setChannelLocked(orvane::TypeCategory::Value kind, const QString &id, const QString &name,
                                      bool locked);
    // The category with id goes to position `to` among the ids shown now.
    Q_INVOKABLE void moveCategory(orvane::TypeCategory::Value kind, const QStringList &shownIds,
                                  const QString &id, int to);
    // The viewer's order as it stands, and its return (Move cancelled).
    Q_INVOKABLE QStringList categoryOrder(orvane::TypeCategory::Value kind) const;
    Q_INVOKABLE void setCategoryOrder(orvane::TypeCategory::Value kind, const QStringList &order);
    // Every hidden category and channel of every kind shows again.
    Q_INVOKABLE void showAll();
    // Hidden items of a kind, for the Hidden And Locked screen: maps with
    // "id", "name" and "channel" (false for a category).
    Q_INVOKABLE QVariantList hiddenItems(orvane::TypeCategory::Value kind) const;
    Q_INVOKABLE int hiddenCount() const;

    // The parental PIN: four digits, typed twice.
    Q_INVOKABLE orvane::LineupStore::PinOutcome setPin(const QString &pin, const QString &again);
    // Asks the PIN: a correct one unlocks the session; three wrong ones in a
    // row make it wait 30 seconds.
    Q_INVOKABLE orvane::LineupStore::PinOutcome unlock(const QString &pin);
    // Removes the PIN (asked first); locked items stay locked by the viewer's
    // choice but open without a PIN.
    Q_INVOKABLE orvane::LineupStore::PinOutcome removePin(const QString &pin);
    // The lock set again from Settings: locked items ask the PIN anew.
    Q_INVOKABLE void lockAgain();

    // Tests shorten the wait and the key derivation's cost.
    void setWaitForTesting(int milliseconds) { m_waitMs = milliseconds; }
    static constexpr int kWrongTries = 3;
    static constexpr int kWaitMs = 30000;
    static constexpr int kIterations = 120000;

Q_SIGNALS:
    void rulesChanged();
    void waitChanged();
    void unreadableChanged();

private:
    [[nodiscard]] KeyValueStore *container() const;
    [[nodiscard]] QString key() const { return m_accountId + QStringLiteral("-lineup"); }
    void load();
    // Applies change to a copy of the rules, saves and announces it.
    template <typename Change>
    void change(Change &&change);
    void save();
    [[nodiscard]] PinOutcome checkPin(const QString &pin);
    void publish();

    bool m_useDefault{true};
    QPointer<KeyValueStore> m_container;
    QString m_accountId;
    QString m_carryFrom;
    std::shared_ptr<const LineupRules> m_rules;
    // The PIN's stored form: salt, hash and rounds, never the PIN.
    QJsonObject m_pin;
    bool m_unlocked{false};
    bool m_unreadable{false};
    bool m_unreadableTold{false};
    int m_wrongTries{0};
    QDeadlineTimer m_waitUntil{QDeadlineTimer::Forever};
    bool m_waiting{false};
    int m_waitMs{kWaitMs};
    int m_revision{0};
};

} // namespace orvane
