#pragma once
#include <QString>

// The support access code that guards the renumbering and the editing of posted period figures:
// a setting of the installation, "Installation.ini" [Passwords] SupportAccessCode in the data
// folder, "7519" when not set. Never shown or logged.

inline constexpr const char* ShippedSupportAccessCode = "7519";

// "Installation.ini" in the data folder.
QString supportCodeSettingsFile();
// The code set in `iniFile`, or the shipped one. Throws sys::SysError when the file cannot be read.
QString readSupportAccessCode(const QString& iniFile = supportCodeSettingsFile());
// Whether `typed` is the code, compared in time that depends on neither.
bool isSupportAccessCode(const QString& typed, const QString& iniFile = supportCodeSettingsFile());
