#pragma once
// The main window's size state: which of the maximise and restore buttons
// shows, and the "frameState" setting that remembers it for the next start.
// Window thread only; the host must outlive this object.

class SHostWnd;

class CWindowState {
public:
    explicit CWindowState(SHostWnd& host) : m_host(host) {}
    // A size message of kind SizeMaximized, SizeRestored or SizeMinimized;
    // minimising changes neither buttons nor setting. The setting goes to the
    // program's configuration file (CFileIni::Global), none when unset.
    void OnSize(unsigned kind);

private:
    SHostWnd& m_host;
};
