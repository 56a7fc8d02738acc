#pragma once

#include <QtGlobal>

#include <functional>
#include <map>
#include <set>

namespace orvane {

// Publishes the results of overlapping loads in the order their answers
// arrived, although each is decoded on a worker and may finish out of order:
// the answer that arrived last always publishes last.
class ArrivalOrder
{
public:
    // The answer with this sequence number arrived and is being decoded.
    void arrived(quint64 sequence) { m_decoding.insert(sequence); }
    // Its result is ready: publishes it, and any others now due, in order.
    void ready(quint64 sequence, std::function<void()> publish)
    {
        m_decoding.erase(sequence);
        m_ready.emplace(sequence, std::move(publish));
        while (!m_ready.empty() && (m_decoding.empty() || m_ready.begin()->first < *m_decoding.begin())) {
            auto next = std::move(m_ready.begin()->second);
            m_ready.erase(m_ready.begin());
            next();
        }
    }

private:
    std::set<quint64> m_decoding;
    std::map<quint64, std::function<void()>> m_ready;
};

} // namespace orvane
