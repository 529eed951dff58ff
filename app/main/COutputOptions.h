#pragma once
// The output options of the settings panel: three check boxes (never larger,
// keep the folder structure, strip the location), each mirrored into the
// window's settings record and kept in config.ini. Off unless the file says
// "1". Window thread only; the host, the settings and the adapter outlive
// this object.

struct ImgSettings;
class CAdapterFileList;
class SHostWnd;

class COutputOptions {
public:
    COutputOptions(SHostWnd& host, ImgSettings& settings, CAdapterFileList& files);

    // The boxes and the settings take the stored values.
    void Load();
    // A box was clicked: the settings, the rows and the file follow the boxes.
    void OnToggled();

private:
    void Apply(bool neverLarger, bool keepStructure, bool stripLocation);

    SHostWnd& m_host;
    ImgSettings& m_settings;
    CAdapterFileList& m_files;
};
