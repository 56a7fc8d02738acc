/*
 * Turns a viewer's hide, lock and order choices into the row numbers a list should show, and
 * carries those choices to and from JSON. The rule lookups are plain text matches, so ids have to
 * arrive in the form lineupId gives. The content functions share one template that walks the
 * records once, judges the category first and looks at the record's own id only when a rule could
 * apply to it. No record is altered: the results are indices into the caller's list.
 * noteCategories is the step that lets go of rules for categories long gone.
 */
#include "core/lineup/lineuprules.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace orvane {

namespace {

const QString kHiddenCategories = QStringLiteral("hiddenCategories");
const QString kLockedCategories = QStringLiteral("lockedCategories");
const QString kOpenedCategories = QStringLiteral("openedCategories");
const QString kHiddenChannels = QStringLiteral("hiddenChannels");
const QString kLockedChannels = QStringLiteral("lockedChannels");
const QString kOpenedChannels = QStringLiteral("openedChannels");
const QString kOrder = QStringLiteral("order");
const QString kMissing = QStringLiteral("missingSince");
// Each position is the index into m_kinds that toJson and fromJson pair the text with, so
// reordering these would load one kind's stored rules into another.
const std::array<QString, 3> kKindKeys{QStringLiteral("live"), QStringLiteral("movies"), QStringLiteral("series")};

QJsonObject namedIds(const QHash<QString, QString> &ids)
{
    QJsonObject out;
    for (auto it = ids.cbegin(); it != ids.cend(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

// A QSet has no fixed order, so the ids are sorted to give the same JSON for the same set. The
// sort is by text: "10" comes before "9".
QJsonArray idList(const QSet<QString> &ids)
{
    QStringList sorted(ids.cbegin(), ids.cend());
    sorted.sort();
    return QJsonArray::fromStringList(sorted);
}

// Accepts both a map of id → name and a bare list of ids (numbers or texts).
QHash<QString, QString> readNamedIds(const QJsonValue &value)
{
    QHash<QString, QString> out;
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            const QString id = lineupId(QStringView(it.key()));
            // A name that is not a text costs only the name: the rule stays, with an empty one.
            // Keys that normalise alike, such as "12" and "12.0", end as one entry with the name
            // read last.
            if (!id.isEmpty())
                out.insert(id, it.value().isString() ? it.value().toString() : QString());
        }
    } else if (value.isArray()) {
        for (const QJsonValue &entry : value.toArray()) {
            const QString id = lineupId(entry);
            if (!id.isEmpty())
                out.insert(id, QString());
        }
    }
    return out;
}

// Goes through readNamedIds, so a set can be read from the same two forms; names, if there are
// any, are dropped.
QSet<QString> readIds(const QJsonValue &value)
{
    const auto named = readNamedIds(value);
    return QSet<QString>(named.keyBegin(), named.keyEnd());
}

// The id as the rules hold it, straight from a record's bytes: most ids are
// already plain digits, which need no second look.
QString idFromUtf8(std::string_view bytes)
{
    // A space, tab, point, e or n sends the text on to lineupId: " 12 ", "12.0", "1e1" and "null"
    // go that way, while "12" is taken as it stands. An empty text counts as not plain and comes
    // back empty.
    bool plain = !bytes.empty();
    for (char c : bytes) {
        if (c == ' ' || c == '.' || c == 'e' || c == 'E' || c == '\t' || c == 'n' || c == 'N') {
            plain = false;
            break;
        }
    }
    const QString text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    return plain ? text : lineupId(QStringView(text));
}

// What a content list's rows need to know about the rules, gathered once per pass.
struct ContentPass
{
    // Held by reference, so a pass must not outlive the rules it was made with.
    const LineupRules &rules;
    TypeCategory::Value kind;
    LineupScope scope;
    bool unlocked;

    // Verdicts by category: 0 shown, 1 hidden, 2 locked (left out here).
    std::string lastCategory{"\x01"};
    // Belongs to lastCategory, and the two change together. The start text above is no ordinary
    // id, so the first record gets a verdict of its own.
    int lastVerdict{0};

    [[nodiscard]] bool dropsLocked() const { return scope == LineupScope::Everywhere && !unlocked; }

    int categoryVerdict(std::string_view bytes)
    {
        // A run of records with the same category bytes costs one id conversion and one set of
        // lookups. Comparing the raw bytes also avoids building a QString for each row.
        if (bytes == lastCategory)
            return lastVerdict;
        lastCategory.assign(bytes);
        const QString id = idFromUtf8(bytes);
        // Hidden is asked first, so a category both hidden and locked gives 1. While dropsLocked()
        // is false, 2 is not given at all and locked categories count as shown.
        if (rules.categoryHidden(kind, id))
            lastVerdict = 1;
        else if (dropsLocked() && rules.categoryLocked(kind, id))
            lastVerdict = 2;
        else
            lastVerdict = 0;
        return lastVerdict;
    }

    bool shown(std::string_view idBytes, std::string_view categoryBytes, std::string_view adultBytes)
    {
        if (categoryVerdict(categoryBytes) != 0)
            return false;
        const LineupKindRules &own = rules.of(kind);
        // The record's own adult mark counts only with a PIN set and in a list that leaves locked
        // rows out.
        const bool adultMatters = dropsLocked() && rules.pinSet && isAdultFlag(adultBytes);
        // With no channel rule that could drop this row, its id need not be converted.
        // openedChannels is not asked here, as it matters only together with adultMatters.
        if (own.hiddenChannels.isEmpty() && (own.lockedChannels.isEmpty() || !dropsLocked()) && !adultMatters)
            return true;
        const QString id = idFromUtf8(idBytes);
        if (own.hiddenChannels.contains(id))
            return false;
        if (dropsLocked() && own.lockedChannels.contains(id))
            return false;
        // An adult mark drops the row unless this very channel was opened; opening its category is
        // not enough. LineupRules::channelLocked judges the same way, and the two must stay in
        // step, or a list would show a row that the single check calls locked.
        if (adultMatters && !own.openedChannels.contains(id))
            return false;
        return true;
    }
};

// Returns ascending indices into records. T has to offer size-stable field numbers through
// fieldUtf8(int). An adultField below zero stands for a record without an adult mark; the empty
// text used in its place does not count as adult.
template <typename T>
std::vector<int> contentRows(const LineupRules &rules, TypeCategory::Value kind, const QList<T> &records,
                             LineupScope scope, bool unlocked, int idField, int categoryField, int adultField)
{
    std::vector<int> rows;
    rows.reserve(size_t(records.size()));
    // A PIN alone makes this false, since an adult mark can sit on any record and is known only by
    // reading it.
    const bool nothingLocked = !rules.pinSet && rules.of(kind).lockedCategories.isEmpty()
        && rules.of(kind).lockedChannels.isEmpty();
    if (rules.of(kind).hiddenCategories.isEmpty() && rules.of(kind).hiddenChannels.isEmpty()
        && (nothingLocked || scope == LineupScope::Category || unlocked)) {
        // Nothing can drop a row, so the result is every index without reading a field: three
        // records give 0, 1, 2.
        for (int i = 0; i < records.size(); ++i)
            rows.push_back(i);
        return rows;
    }
    ContentPass pass{rules, kind, scope, unlocked};
    for (int i = 0; i < records.size(); ++i) {
        const T &record = records.at(i);
        const std::string_view adult = adultField >= 0 ? record.fieldUtf8(adultField) : std::string_view{};
        if (pass.shown(record.fieldUtf8(idField), record.fieldUtf8(categoryField), adult))
            rows.push_back(i);
    }
    return rows;
}

} // namespace

QString lineupId(QStringView raw)
{
    const QStringView text = raw.trimmed();
    if (text.isEmpty() || text.compare(u"null", Qt::CaseInsensitive) == 0)
        return {};
    bool allDigits = true;
    for (QChar c : text) {
        // A text of digits alone does not pass through a double, so a very long id keeps all its
        // digits and "007" keeps its zeros.
        if (!c.isDigit()) {
            allDigits = false;
            break;
        }
    }
    if (!allDigits) {
        bool ok = false;
        const double value = text.toDouble(&ok);
        // Whole numbers written another way are brought to plain digits: "12.0" gives "12" and
        // "1e3" gives "1000". The bound 9.0e15 lies below 2^53 (about 9.007e15), up to which a
        // double holds each whole number exactly. "12.5" and "abc" fail the test and stay as they
        // are.
        if (ok && std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 9.0e15)
            return QString::number(qint64(value));
    }
    return text.toString();
}

QString lineupId(const QJsonValue &raw)
{
    if (raw.isString())
        return lineupId(QStringView(raw.toString()));
    if (raw.isDouble()) {
        const double value = raw.toDouble();
        if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 9.0e15)
            return QString::number(qint64(value));
        // A fraction keeps its value as text, 12.5 giving "12.5"; 17 significant digits are enough
        // to tell any two doubles apart. Infinite and NaN values give no id.
        return std::isfinite(value) ? QString::number(value, 'g', 17) : QString();
    }
    // Booleans, null, arrays and objects are not ids.
    return {};
}

bool isAdultName(QStringView name)
{
    // "18+" ends in a sign, so the word's end is "not followed by a letter or digit".
    static const QRegularExpression adult(QStringLiteral("(?<![\\p{L}\\p{N}])(xxx|adult|18\\+)(?![\\p{L}\\p{N}])"),
                                          QRegularExpression::CaseInsensitiveOption
                                              | QRegularExpression::UseUnicodePropertiesOption);
    // A letter or digit on either side spoils the match, so "Adults" and "118+" fail while "Movies
    // 18+" passes. An underscore is neither, so "XXX_HD" passes too, which a \b in the pattern
    // would prevent.
    return adult.match(name).hasMatch();
}

bool isAdultFlag(std::string_view text)
{
    // Only plain spaces are cut and letter case counts: " 1 " is adult, "TRUE" is not.
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text == "1" || text == "true";
}

bool LineupRules::categoryHidden(TypeCategory::Value kind, const QString &id) const
{
    return !id.isEmpty() && of(kind).hiddenCategories.contains(id);
}

bool LineupRules::categoryLocked(TypeCategory::Value kind, const QString &id) const
{
    if (id.isEmpty())
        return false;
    const LineupKindRules &own = of(kind);
    // The viewer's own lock is asked first: it holds without a PIN and wins over an entry in
    // openedCategories.
    if (own.lockedCategories.contains(id))
        return true;
    // The default lock takes three things together: a PIN, a name that marks the category adult,
    // and no unlocking by the viewer.
    return pinSet && adultCategories[index(kind)].contains(id) && !own.openedCategories.contains(id);
}

bool LineupRules::channelHidden(TypeCategory::Value kind, const QString &id, const QString &categoryId) const
{
    return (!id.isEmpty() && of(kind).hiddenChannels.contains(id)) || categoryHidden(kind, categoryId);
}

bool LineupRules::channelLocked(TypeCategory::Value kind, const QString &id, const QString &categoryId,
                                bool adult) const
{
    const LineupKindRules &own = of(kind);
    if (!id.isEmpty() && own.lockedChannels.contains(id))
        return true;
    if (categoryLocked(kind, categoryId))
        return true;
    // An empty id is not tested for here: a channel marked adult but lacking an id has no entry
    // among the opened ones, so it stays locked under a PIN.
    return pinSet && adult && !own.openedChannels.contains(id);
}

bool LineupRules::passThrough(TypeCategory::Value kind) const
{
    return of(kind).empty() && (!pinSet || adultCategories[index(kind)].isEmpty());
}

QJsonObject LineupRules::toJson() const
{
    QJsonObject out;
    for (int k = 0; k < 3; ++k) {
        const LineupKindRules &own = m_kinds[k];
        QJsonObject kind;
        kind.insert(kHiddenCategories, namedIds(own.hiddenCategories));
        kind.insert(kLockedCategories, namedIds(own.lockedCategories));
        kind.insert(kOpenedCategories, idList(own.openedCategories));
        kind.insert(kHiddenChannels, namedIds(own.hiddenChannels));
        kind.insert(kLockedChannels, namedIds(own.lockedChannels));
        kind.insert(kOpenedChannels, idList(own.openedChannels));
        kind.insert(kOrder, QJsonArray::fromStringList(own.order));
        QJsonObject missing;
        // JSON numbers are doubles. Seconds since the epoch are far below 2^53, so fromJson gets
        // the same number back.
        for (auto it = own.missingSince.cbegin(); it != own.missingSince.cend(); ++it)
            missing.insert(it.key(), double(it.value()));
        kind.insert(kMissing, missing);
        out.insert(kKindKeys[size_t(k)], kind);
    }
    return out;
}

// A member that is missing or of the wrong type reads as an empty object or array, so its rules
// start empty. pinSet and adultCategories are not part of the object and keep their defaults; the
// caller has to fill them in.
LineupRules LineupRules::fromJson(const QJsonObject &object)
{
    LineupRules rules;
    for (int k = 0; k < 3; ++k) {
        const QJsonObject kind = object.value(kKindKeys[size_t(k)]).toObject();
        LineupKindRules &own = rules.m_kinds[k];
        own.hiddenCategories = readNamedIds(kind.value(kHiddenCategories));
        own.lockedCategories = readNamedIds(kind.value(kLockedCategories));
        own.openedCategories = readIds(kind.value(kOpenedCategories));
        own.hiddenChannels = readNamedIds(kind.value(kHiddenChannels));
        own.lockedChannels = readNamedIds(kind.value(kLockedChannels));
        own.openedChannels = readIds(kind.value(kOpenedChannels));
        QSet<QString> seen;
        for (const QJsonValue &entry : kind.value(kOrder).toArray()) {
            const QString id = lineupId(entry);
            // The first mention decides the place: [5, "5.0", 7] gives 5, 7. With a repeated id,
            // lineupCategoryRows would take the last position instead.
            if (!id.isEmpty() && !seen.contains(id)) {
                seen.insert(id);
                own.order.append(id);
            }
        }
        const QJsonObject missing = kind.value(kMissing).toObject();
        for (auto it = missing.begin(); it != missing.end(); ++it) {
            const QString id = lineupId(QStringView(it.key()));
            if (!id.isEmpty() && it.value().isDouble())
                own.missingSince.insert(id, qint64(it.value().toDouble()));
        }
    }
    return rules;
}

// Expects normalised ids from a list that did load: an empty set would start the clock for each id
// with a rule. Only category rules and the order are watched here; channel rules do not age.
bool LineupRules::noteCategories(TypeCategory::Value kind, const QSet<QString> &present, qint64 now)
{
    LineupKindRules &own = of(kind);
    // Gathered into a set of its own, because the loop below removes ids from the very containers
    // they come from.
    QSet<QString> ruled;
    for (const auto *ids : {&own.hiddenCategories, &own.lockedCategories})
        for (auto it = ids->keyBegin(); it != ids->keyEnd(); ++it)
            ruled.insert(*it);
    ruled.unite(own.openedCategories);
    for (const QString &id : own.order)
        ruled.insert(id);

    // Becomes true also when only a watch began or ended, since missingSince is stored with the
    // rules.
    bool changed = false;
    for (const QString &id : std::as_const(ruled)) {
        if (present.contains(id)) {
            // The id is back, so its clock is cleared and a later absence counts from zero.
            changed |= own.missingSince.remove(id) > 0;
            continue;
        }
        // The limit is 2,592,000 seconds and must be exceeded: at exactly that age the id is kept,
        // one second later its rules, its place in the order and its watch go together.
        const auto since = own.missingSince.constFind(id);
        if (since == own.missingSince.cend()) {
            own.missingSince.insert(id, now);
            changed = true;
        } else if (now - *since > kKeepMissingSecs) {
            own.hiddenCategories.remove(id);
            own.lockedCategories.remove(id);
            own.openedCategories.remove(id);
            own.order.removeAll(id);
            own.missingSince.remove(id);
            changed = true;
        }
    }
    // Ids no rule names any more need no watch.
    for (auto it = own.missingSince.begin(); it != own.missingSince.end();) {
        if (!ruled.contains(it.key())) {
            it = own.missingSince.erase(it);
            changed = true;
        } else {
            ++it;
        }
    }
    return changed;
}

std::vector<int> lineupCategoryRows(const LineupRules &rules, TypeCategory::Value kind,
                                    const QList<CategoryModel> &categories)
{
    const LineupKindRules &own = rules.of(kind);
    QHash<QString, int> position;
    position.reserve(own.order.size());
    for (int i = 0; i < own.order.size(); ++i)
        position.insert(own.order.at(i), i);

    std::vector<std::pair<int, int>> ordered; // (viewer's position, row)
    std::vector<int> rest;
    // With the order 9, 5 and the list 5, 7, 9, row 0 becomes (1, 0), row 1 goes to rest and row 2
    // becomes (0, 2). Sorted and joined this gives rows 2, 0, 1. Ids in the order that the list
    // lacks add nothing.
    for (int row = 0; row < categories.size(); ++row) {
        const QString id = idFromUtf8(categories.at(row).fieldUtf8(CategoryModel::CategoryId));
        if (rules.categoryHidden(kind, id))
            continue;
        const auto at = position.constFind(id);
        if (at != position.cend())
            ordered.emplace_back(*at, row);
        else
            rest.push_back(row);
    }
    // Pairs compare by position and then by row, so rows sharing an id stay in the list's order.
    std::stable_sort(ordered.begin(), ordered.end());
    std::vector<int> rows;
    rows.reserve(ordered.size() + rest.size());
    for (const auto &[pos, row] : ordered)
        rows.push_back(row);
    rows.insert(rows.end(), rest.begin(), rest.end());
    return rows;
}

std::vector<int> lineupContentRows(const LineupRules &rules, TypeCategory::Value kind,
                                   const QList<ChannelLive> &records, LineupScope scope, bool unlocked)
{
    return contentRows(rules, kind, records, scope, unlocked, ChannelLive::StreamId, ChannelLive::CategoryId,
                       ChannelLive::IsAdult);
}

std::vector<int> lineupContentRows(const LineupRules &rules, TypeCategory::Value kind,
                                   const QList<ChannelMovie> &records, LineupScope scope, bool unlocked)
{
    return contentRows(rules, kind, records, scope, unlocked, ChannelMovie::StreamId, ChannelMovie::CategoryId,
                       ChannelMovie::IsAdult);
}

std::vector<int> lineupContentRows(const LineupRules &rules, TypeCategory::Value kind,
                                   const QList<ChannelSerie> &records, LineupScope scope, bool unlocked)
{
    // With -1 no adult mark is read, so a series is left out only through rules on its id or its
    // category.
    return contentRows(rules, kind, records, scope, unlocked, ChannelSerie::SeriesId, ChannelSerie::CategoryId, -1);
}

} // namespace orvane
