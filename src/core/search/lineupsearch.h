#pragma once

#include "core/lineup/lineuprules.h"
#include "core/search/searchbloc.h"

#include <memory>

namespace orvane {

// Search through the viewer's lineup: what it hides is never found, and what
// it locks is found only once the PIN has unlocked the session, as in every
// list wider than a category's own.
class LineupSearchRules : public SearchRules
{
public:
    LineupSearchRules(std::shared_ptr<const LineupRules> rules, bool unlocked)
        : m_rules(std::move(rules))
        , m_unlocked(unlocked)
    {
    }
    [[nodiscard]] bool allowsLive(const ChannelLive &channel) const override;
    [[nodiscard]] bool allowsMovie(const ChannelMovie &movie) const override;
    [[nodiscard]] bool allowsSeries(const ChannelSerie &serie) const override;

private:
    std::shared_ptr<const LineupRules> m_rules;
    bool m_unlocked;
};

} // namespace orvane
