#pragma once
// The service module's answers in the shapes net/ works with. Window thread
// (the module is called from there only).

#include "net/CheckForUpdate.h"
#include "platform/IServiceExport.h"

// Online and installed facts for CheckForUpdate. An empty latest version
// means the module does not know one: "no update known".
UpdateFacts UpdateFactsFrom(IServiceExport& service);

// Hands the machine code, user id and version information to the crash
// catcher; call after start-up and again when the user signs in or out.
void SetCrashIdentityFrom(IServiceExport& service);
