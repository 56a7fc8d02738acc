#pragma once

#include "core/models/category.h"
#include "core/models/channellive.h"
#include "core/models/channelmovie.h"
#include "core/models/channelserie.h"
#include "core/state/typecategory.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <string_view>
#include <vector>

namespace orvane {

// A provider id as the rules keep it. Providers send the same id as 12, "12",
// " 12 " or 12.0 from one answer to the next: all are "12". A missing id, an
// empty text or "null" gives the empty text, which no rule ever matches.
[[nodiscard]] QString lineupId(QStringView raw);
[[nodiscard]] QString lineupId(const QJsonValue &raw);

// A category the provider marks as adult by its name: "XXX", "Adult" or "18+"
// standing as a word of their own, in any letter case.
[[nodiscard]] bool isAdultName(QStringView name);

// "is_adult" as providers send it: 1, "1", true; anything else is not adult.
[[nodiscard]] bool isAdultFlag(std::string_view text);

// The viewer's decisions about one kind of content (live, movies or series).
// Ids map to the name they had when the rule was made, so the Hidden And
// Locked list can name an item whose category is not loaded.
struct LineupKindRules
{
    QHash<QString, QString> hiddenCategories;
    QHash<QString, QString> lockedCategories;
    // Adult categories the viewer unlocked: no longer locked by default.
    QSet<QString> openedCategories;
    QHash<QString, QString> hiddenChannels;
    QHash<QString, QString> lockedChannels;
    QSet<QString> openedChannels;
    // The viewer's order of category ids; categories not in it follow, in the
    // provider's order.
    QStringList order;
    // When an id with a rule was first seen missing from the provider's list
    // (seconds since the epoch); dropped with its rules 30 days later.
    QHash<QString, qint64> missingSince;

    [[nodiscard]] bool empty() const
    {
        return hiddenCategories.isEmpty() && lockedCategories.isEmpty() && hiddenChannels.isEmpty()
            && lockedChannels.isEmpty() && order.isEmpty();
    }
    bool operator==(const LineupKindRules &) const = default;
};

// One account's lineup: what is hidden, locked and reordered, per kind. A
// plain value; holders and screens share it read-only.
class LineupRules
{
public:
    static constexpr qint64 kKeepMissingSecs = 30LL * 24 * 3600;

    [[nodiscard]] const LineupKindRules &of(TypeCategory::Value kind) const { return m_kinds[index(kind)]; }
    [[nodiscard]] LineupKindRules &of(TypeCategory::Value kind) { return m_kinds[index(kind)]; }

    // Adult categories and channels are locked by default once a PIN exists.
    bool pinSet{false};
    // The categories whose names mark them adult, from the last category
    // lists (not stored: the names may change at the provider).
    std::array<QSet<QString>, 3> adultCategories;

    [[nodiscard]] bool categoryHidden(TypeCategory::Value kind, const QString &id) const;
    [[nodiscard]] bool categoryLocked(TypeCategory::Value kind, const QString &id) const;
    // A channel (movie, series) is hidden when it or its category is.
    [[nodiscard]] bool channelHidden(TypeCategory::Value kind, const QString &id, const QString &categoryId) const;
    // Locked by itself, by its category or, with a PIN, by the provider's adult mark.
    [[nodiscard]] bool channelLocked(TypeCategory::Value kind, const QString &id, const QString &categoryId,
                                     bool adult) const;
    // Nothing of this kind to apply: lists pass through untouched.
    [[nodiscard]] bool passThrough(TypeCategory::Value kind) const;

    // The stored form (no PIN; the store keeps its hash beside).
    [[nodiscard]] QJsonObject toJson() const;
    // Whatever the object holds, the result is usable: unknown members and
    // ill-formed entries are skipped, ids normalised.
    [[nodiscard]] static LineupRules fromJson(const QJsonObject &object);

    // Keeps the rules of ids the provider dropped for 30 days in case they
    // return; after that they are forgotten. True when anything changed.
    bool noteCategories(TypeCategory::Value kind, const QSet<QString> &present, qint64 now);

    bool operator==(const LineupRules &) const = default;

private:
    [[nodiscard]] static int index(TypeCategory::Value kind) { return std::clamp(int(kind), 0, 2); }
    std::array<LineupKindRules, 3> m_kinds;
};

// Where a content list is shown. A category's own list keeps locked items
// (the screen marks them and asks the PIN); everywhere else (all channels,
// the guide's rows, search, zapping) leaves them out until the PIN unlocked
// the session.
enum class LineupScope { Category, Everywhere };

// The rows of a category list to show, in the viewer's order: hidden
// categories left out, locked ones kept (opening one asks the PIN).
[[nodiscard]] std::vector<int> lineupCategoryRows(const LineupRules &rules, TypeCategory::Value kind,
                                                  const QList<CategoryModel> &categories);

// The rows of a content list to show, in the provider's order.
[[nodiscard]] std::vector<int> lineupContentRows(const LineupRules &rules, TypeCategory::Value kind,
                                                 const QList<ChannelLive> &records, LineupScope scope,
                                                 bool unlocked);
[[nodiscard]] std::vector<int> lineupContentRows(const LineupRules &rules, TypeCategory::Value kind,
                                                 const QList<ChannelMovie> &records, LineupScope scope,
                                                 bool unlocked);
[[nodiscard]] std::vector<int> lineupContentRows(const LineupRules &rules, TypeCategory::Value kind,
                                                 const QList<ChannelSerie> &records, LineupScope scope,
                                                 bool unlocked);

} // namespace orvane
