/*
 * Answers search's question about one record by running the lineup's own list filter on a list of
 * one, with the rules and unlock state fixed at construction.
 */
#include "core/search/lineupsearch.h"

namespace orvane {

namespace {
template <typename T>
bool allows(const std::shared_ptr<const LineupRules> &rules, TypeCategory::Value kind, const T &record, bool unlocked)
{
    // Without a rule set nothing is held back.
    if (!rules)
        return true;
    // The record is allowed when the filter gives back a row for it.
    return !lineupContentRows(*rules, kind, QList<T>{record}, LineupScope::Everywhere, unlocked).empty();
}
} // namespace

bool LineupSearchRules::allowsLive(const ChannelLive &channel) const
{
    return allows(m_rules, TypeCategory::Live, channel, m_unlocked);
}

bool LineupSearchRules::allowsMovie(const ChannelMovie &movie) const
{
    return allows(m_rules, TypeCategory::Movies, movie, m_unlocked);
}

bool LineupSearchRules::allowsSeries(const ChannelSerie &serie) const
{
    return allows(m_rules, TypeCategory::Series, serie, m_unlocked);
}

} // namespace orvane
