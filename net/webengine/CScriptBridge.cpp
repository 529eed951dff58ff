#include "net/webengine/CScriptBridge.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Arguments beyond this are dropped (no bound function reads more than a few).
constexpr int kMaxArguments = 16;

// The page side: a channel to the bridge, and one global per bound name. The
// names come in as a JSON array. Calls made before the channel is up wait in
// a queue. Re-running it (a name added later) only adds the new globals.
const char kPageScript[] = R"JS(
(function (names) {
  var state = window.__kestruneBridge;
  if (!state) {
    state = window.__kestruneBridge = { queue: [], bridge: null };
    if (typeof QWebChannel === 'function' && window.qt && qt.webChannelTransport) {
      new QWebChannel(qt.webChannelTransport, function (channel) {
        state.bridge = channel.objects.%1;
        var waiting = state.queue;
        state.queue = [];
        waiting.forEach(function (call) { state.bridge.call(call[0], call[1]); });
      });
    }
  }
  function text(value) {
    if (value === undefined || value === null) return '';
    if (typeof value === 'string') return value;
    try { return String(value); } catch (e) { return ''; }
  }
  names.forEach(function (name) {
    window[name] = function () {
      var args = [];
      for (var i = 0; i < arguments.length && i < %2; ++i) args.push(text(arguments[i]));
      if (state.bridge) state.bridge.call(name, args); else state.queue.push([name, args]);
      return undefined;
    };
  });
})(%3);
)JS";

QString ChannelLibrary() {
    QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

}  // namespace

void CScriptBridge::Bind(const QString& name, WebFunction function) {
    m_functions[name] = std::move(function);
}

QStringList CScriptBridge::Names() const {
    QStringList names;
    for (const auto& [name, function] : m_functions) names << name;
    return names;
}

QString CScriptBridge::PageScript() const {
    static const QString library = ChannelLibrary();
    const QString names = QString::fromUtf8(
        QJsonDocument(QJsonArray::fromStringList(Names())).toJson(QJsonDocument::Compact));
    return library +
           QString::fromLatin1(kPageScript).arg(ChannelName()).arg(kMaxArguments).arg(names);
}

void CScriptBridge::call(const QString& name, const QStringList& args) {
    const auto found = m_functions.find(name);
    if (found == m_functions.end() || !found->second) return;
    std::vector<std::wstring> texts;
    texts.reserve(std::min<qsizetype>(args.size(), kMaxArguments));
    for (const QString& arg : args.mid(0, kMaxArguments)) texts.push_back(arg.toStdWString());
    // A copy: the function may rebind names while it runs.
    const WebFunction function = found->second;
    function(texts);
}
