#pragma once
// Window message numbers understood by SHostWnd, with their Windows values so
// that code written against either reads the same.

namespace swm {
constexpr unsigned Create = 0x0001;
constexpr unsigned Destroy = 0x0002;
constexpr unsigned Size = 0x0005;  // wParam: SizeRestored / SizeMinimized / SizeMaximized
constexpr unsigned Close = 0x0010;
constexpr unsigned InitDialog = 0x0110;
constexpr unsigned Command = 0x0111;  // menu: wParam = item id (high word 0)
constexpr unsigned SysCommand = 0x0112;
constexpr unsigned Timer = 0x0113;
constexpr unsigned CopyData = 0x004A;
constexpr unsigned User = 0x0400;

constexpr unsigned SizeRestored = 0;
constexpr unsigned SizeMinimized = 1;
constexpr unsigned SizeMaximized = 2;

constexpr unsigned ScMinimize = 0xF020;
constexpr unsigned ScMaximize = 0xF030;
constexpr unsigned ScClose = 0xF060;
constexpr unsigned ScRestore = 0xF120;

// ShowWindow commands.
constexpr int SwHide = 0;
constexpr int SwShowNormal = 1;
constexpr int SwShowMinimized = 2;
constexpr int SwShowMaximized = 3;
constexpr int SwShow = 5;
constexpr int SwMinimize = 6;
constexpr int SwRestore = 9;

// Dialog results.
constexpr int IdOk = 1;
constexpr int IdCancel = 2;
constexpr int IdClose = 8;
}  // namespace swm
