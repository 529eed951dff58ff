#pragma once
// A host window's event map: an ordered list of rules matched top-down, the
// first match handles the event. Rules match by event id alone, by event id
// and sender id, by an id range, or by event id and sender name
// (case-sensitive). Window thread only.

#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "ui/SEvents.h"

class SEventMap {
public:
    using Handler = std::function<void(EventArgs&)>;

    SEventMap& On(int eventId, Handler handler);
    SEventMap& OnId(int eventId, int senderId, Handler handler);
    SEventMap& OnIdRange(int eventId, int firstId, int lastId, Handler handler);
    SEventMap& OnName(int eventId, const QString& senderName, Handler handler);
    SEventMap& OnName(int eventId, const std::wstring& senderName, Handler handler) {
        return OnName(eventId, QString::fromStdWString(senderName), std::move(handler));
    }
    // Click of the named control (event 10000).
    SEventMap& OnCommand(const QString& senderName, std::function<void()> handler);
    SEventMap& OnCommand(const std::wstring& senderName, std::function<void()> handler) {
        return OnCommand(QString::fromStdWString(senderName), std::move(handler));
    }

    // Whether a rule for this sender's id or name (not a catch-all rule)
    // takes the event.
    bool HasRuleFor(int eventId, int senderId, const QString& senderName) const;
    // Runs the first matching rule; true when one matched.
    bool Dispatch(EventArgs& args) const;
    void Clear() { m_rules.clear(); }

private:
    enum class Match { Any, Id, IdRange, Name };
    struct Rule {
        int eventId;
        Match match;
        int id1, id2;
        QString name;
        Handler handler;
    };
    std::vector<Rule> m_rules;
};
