#pragma once
// The registry of control classes by XML tag and of the named-ID table.
// Built-in controls are registered on first use; the program adds its own with
// SApplication::RegisterFactory. Window thread only.

#include <QString>

#include "ui/SWindowClass.h"

namespace sfactory {
void Register(const SWindowClass& cls);
// The class registered for tag (case-sensitive, as the layout writes it);
// null when unknown.
const SWindowClass* Find(const QString& tag);
// Creates a control for an element tag; a plain window for unknown tags.
SWindow* Create(const QString& tag);
}  // namespace sfactory

namespace snamedid {
// The id for a control name: the preset or first-seen value (first 65536).
int IdOf(const QString& name);
void Preset(const QString& name, int id);
void Reset();
}  // namespace snamedid
