#pragma once
// The window's language. Chinese is the source language: under a Chinese
// locale every text is shown as written. Under any other locale the program's
// translation for that language is loaded from its translations folder
// (kestrune_<language>.qm), English when there is none, together with Qt's own
// catalogue for its dialogs when one exists for that language.
//
// Layout texts are looked up in one place, as the XML is parsed
// (SXmlNode::Parse), under the context "layout"; texts made in code use the
// context "window" (QCoreApplication::translate or TrText of base/Tr.h).
//
// Window thread only, before the UI definitions and layouts load (texts
// already parsed keep their language).

#include <QString>

namespace slang {

inline constexpr char kLayoutContext[] = "layout";
inline constexpr char kCodeContext[] = "window";

// The language the environment asks for: the first of LANGUAGE (its first
// entry), LC_ALL, LC_MESSAGES and LANG that is set, without encoding and
// modifier ("zh_CN", "en_GB", "de"); "C" when none is set.
QString FromEnvironment();
// True for the source language's locales (zh, zh_CN, zh_TW ...).
bool IsSourceLanguage(const QString& language);

// Installs the translations for language (replacing earlier ones) from
// folder and answers the language whose texts the window now shows ("zh",
// "en", "de" ...). A missing translation file leaves the source texts and
// answers "zh".
QString Install(const QString& folder, const QString& language = FromEnvironment());
// <program folder>/translations, where the build and the installation put
// the .qm files.
QString DefaultFolder();

// True when an attribute holds a text the window shows: text, tip, title and
// cueText of any element; value of an entry of a string table (the element's
// parent is <string>).
bool IsTextAttribute(const QString& attribute, const QString& parentTag);
// The text in the window's language (context "layout").
QString LayoutText(const QString& source);

}  // namespace slang
