#pragma once
// Shared set-up of the resource tests: one application object with the
// program's own control and skin classes and the shipped UI definitions.

#include <QString>
#include <QStringList>
#include <functional>

#include "ui/SXmlNode.h"

namespace restest {

// Creates the application once and loads "UIDEF:XML_INIT"; false when the
// definitions cannot be loaded.
bool StartApplication();

// True when the program's custom controls (imgex, gifplayer, gif skin) are
// registered in this build.
bool HaveCustomControls();

// Every layout the program ships.
const QStringList& ShippedLayouts();

// Calls `visit` for every element of a resource's document, entering
// <include src=...> documents as the framework does.
void WalkDocument(const QString& resource, const std::function<void(const SXmlNode&)>& visit);

}  // namespace restest
