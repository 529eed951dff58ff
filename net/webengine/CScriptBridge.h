#pragma once
// The script bridge of one view: the global functions its pages may call.
// Pages reach it through a web channel; a small script put into every page
// defines each bound name as a plain global function that turns its arguments
// into texts, queues the call until the channel is up and returns undefined.
// Window thread only.

#include <QObject>
#include <QString>
#include <QStringList>
#include <map>

#include "net/web/IWebEngine.h"

class CScriptBridge : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void Bind(const QString& name, WebFunction function);
    QStringList Names() const;

    // The script that defines the bound names in a page (run at the start of
    // every page, and once more in the page shown when a name is added).
    QString PageScript() const;

    // Called by pages through the channel.
    Q_INVOKABLE void call(const QString& name, const QStringList& args);

    // The name pages see the bridge under.
    static QString ChannelName() { return QStringLiteral("kestruneBridge"); }

private:
    std::map<QString, WebFunction> m_functions;
};
