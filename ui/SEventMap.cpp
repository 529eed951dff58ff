/*
 * Each rule builder appends one rule and returns the map, so calls chain and their order is the
 * match order. Dispatch walks the rules in that order, runs only the first whose event id and
 * sender test fit, marks the event handled and stops. HasRuleFor applies the same sender tests but
 * ignores catch-all rules and runs nothing.
 */
#include "ui/SEventMap.h"

SEventMap& SEventMap::On(int eventId, Handler handler) {
    m_rules.push_back({eventId, Match::Any, 0, 0, {}, std::move(handler)});
    return *this;
}

SEventMap& SEventMap::OnId(int eventId, int senderId, Handler handler) {
    m_rules.push_back({eventId, Match::Id, senderId, senderId, {}, std::move(handler)});
    return *this;
}

SEventMap& SEventMap::OnIdRange(int eventId, int firstId, int lastId, Handler handler) {
    m_rules.push_back({eventId, Match::IdRange, firstId, lastId, {}, std::move(handler)});
    return *this;
}

SEventMap& SEventMap::OnName(int eventId, const QString& senderName, Handler handler) {
    m_rules.push_back({eventId, Match::Name, 0, 0, senderName, std::move(handler)});
    return *this;
}

SEventMap& SEventMap::OnCommand(const QString& senderName, std::function<void()> handler) {
    // The handler takes no arguments, so the event record is dropped when it is called.
    return OnName(sevt::Command, senderName, [h = std::move(handler)](EventArgs&) { h(); });
}

bool SEventMap::HasRuleFor(int eventId, int senderId, const QString& senderName) const {
    for (const Rule& rule : m_rules) {
        if (rule.eventId != eventId) continue;
        // A catch-all rule never counts here. An empty sender name never matches, not even a rule
        // registered with an empty name.
        if ((rule.match == Match::Id && senderId == rule.id1) ||
            (rule.match == Match::IdRange && senderId >= rule.id1 && senderId <= rule.id2) ||
            (rule.match == Match::Name && !senderName.isEmpty() && senderName == rule.name))
            return true;
    }
    return false;
}

bool SEventMap::Dispatch(EventArgs& args) const {
    for (const Rule& rule : m_rules) {
        if (rule.eventId != args.id) continue;
        bool hit = false;
        switch (rule.match) {
            case Match::Any:
                hit = true;
                break;
            case Match::Id:
                hit = args.idFrom == rule.id1;
                break;
            case Match::IdRange:
                hit = args.idFrom >= rule.id1 && args.idFrom <= rule.id2;
                break;
            case Match::Name:
                hit = !args.nameFrom.isEmpty() && args.nameFrom == rule.name;
                break;
        }
        if (!hit) continue;
        rule.handler(args);
        // Set after the handler returns, so it stays true whatever the handler left in it.
        args.handled = true;
        // Later matching rules never run. After On(Command, A) and then OnId(Command, 5, B), A
        // takes every Command event, including sender 5.
        return true;
    }
    return false;
}
