// The string tables of the monitor, English and Japanese, looked up by text ID.
// The Japanese table is used when the system's user-interface language is Japanese.
#pragma once

#include <QString>

namespace zdk {

enum class Language { English, Japanese };

// Picks the table from QLocale::system() (called once at start; tests force a language).
void initLanguage();
void setLanguage(Language language);
Language language();

// Text of the given ID in the current table; empty when the ID does not exist.
QString LoadResString(int id);
// Text of the given ID in the named table.
QString LoadResString(int id, Language language);
bool hasString(int id, Language language);

} // namespace zdk
