#pragma once
// The colours controls draw with when a layout gives them no skin or colour:
// a plain light look, named once here so every control's fallback agrees.

#include <QColor>

namespace sfallback {

inline const QColor kWindow{0xff, 0xff, 0xff};        // host windows, popups, list backgrounds
inline const QColor kText{0x33, 0x33, 0x33};          // popup and list item text
inline const QColor kDefaultText{0x44, 0x44, 0x44};   // controls' text when no font colour is set
inline const QColor kMenuTextHot{0xdd, 0x24, 0x21};   // the menu item under the mouse
inline const QColor kLine{0xdd, 0xdd, 0xdd};          // popup borders, separators, slider rails
inline const QColor kAccent{0x1e, 0x78, 0xd5};        // slider thumbs and filled progress
inline const QColor kListHover{0xea, 0xf2, 0xfb};     // a list item under the mouse
inline const QColor kListSelected{0xd4, 0xe6, 0xf8};  // the selected list item
inline const QColor kMenuHover{0xf5, 0xf5, 0xf5};     // a menu item under the mouse
inline const QColor kTrack{0xf0, 0xf0, 0xf0};         // scroll bar tracks
inline const QColor kThumb{0xc8, 0xc8, 0xc8};         // scroll bar thumbs
inline const QColor kThumbActive{0xa8, 0xa8, 0xa8};   // a scroll bar thumb hovered or dragged
inline const QColor kButtonBorder{0xad, 0xad, 0xad};
// Button faces by state: normal, hover, pushed, disabled.
inline const QColor kButtonFace[4] = {
    {0xf0, 0xf0, 0xf0}, {0xe5, 0xf1, 0xfb}, {0xcc, 0xe4, 0xf7}, {0xf4, 0xf4, 0xf4}};

}  // namespace sfallback
