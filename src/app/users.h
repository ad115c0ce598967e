#pragma once
#include <functional>
#include <optional>

#include <QString>

class Dialogs;
class TDataSet;

// Users of a payroll (WAGWOORD.DB: Gebruiker, Wagwoord, Toegang), their passwords and the login.
// A password identifies its user, so the login needs no user name. Passwords are kept as salted
// PBKDF2-HMAC-SHA256 hashes; a row written by an older version may still hold plain text.

inline constexpr const char* TechnicianUserName = "Velder Lone Technician";
inline constexpr const char* DefaultUserName = "Gebruiker5";

// ---- built-in passwords: settings of the installation, never shown or logged ----

struct BuiltInPasswords
{
    // Logs in as the technician with level 5. Off until an installation sets it: a password that
    // came with the program would be known to everyone who has read the manual.
    QString Technician;
    QString DefaultUser = QStringLiteral("Qom"); // given to "Gebruiker5" when it is added

    bool technicianLoginOn() const { return !Technician.trimmed().isEmpty(); }
};

// "Installation.ini" in the data folder.
QString installationSettingsFile();
// Section [Passwords], keys "Technician" and "DefaultUser"; a missing key keeps the shipped value
// (for the technician: none, the login off).
// Throws sys::SysError when the file cannot be read.
BuiltInPasswords readBuiltInPasswords(const QString& iniFile = installationSettingsFile());
// The same for a screen: a file that cannot be read is shown as an error, and the shipped values
// stand in with the technician login off, so it cannot be opened by a value nobody chose.
BuiltInPasswords loadBuiltInPasswords(Dialogs& dlg, const QString& iniFile = installationSettingsFile());

// ---- hashes ----

// "pbkdf2-sha256$<iterations>$<salt, base 64>$<hash, base 64>", at most 100 characters.
QString hashPassword(const QString& plain);
// A well-formed hash of hashPassword; anything else is taken as a plain password.
bool isPasswordHash(const QString& stored);
// Whether `typed` is the password stored as `stored` (a hash, or plain text of an older version).
bool passwordMatches(const QString& stored, const QString& typed);
// Compares two secrets in time that depends on neither.
bool sameSecret(const QString& a, const QString& b);
// The cost of new hashes (100,000 unless set); existing hashes keep their own.
int passwordHashIterations();
void setPasswordHashIterations(int iterations);

// ---- login ----

struct LoginUser
{
    QString Name;
    int Level = 0;
};

// The user the typed password belongs to: the technician for the technician password while that
// login is on (no row read), else the first row in the table's current order whose password
// matches, exactly and with capitals as typed. A matching row still holding plain text is
// rewritten as a hash.
std::optional<LoginUser> findLoginUser(TDataSet& users, const QString& typed,
                                       const BuiltInPasswords& builtIn);

// The login's OK: the user found becomes MainForm()->Gebruiker and his level AccessLevel;
// otherwise "Invalid password" ("Ongeldige wagwoord") and nothing changes. True when accepted.
bool passwordLogin(TDataSet& users, const QString& typed, const BuiltInPasswords& builtIn, Dialogs& dlg);

// Whether any user still has the default user's password.
bool defaultPasswordInUse(TDataSet& users, const BuiltInPasswords& builtIn);

// ---- the user dialog ----

// Before a row is posted: a password not yet hashed (typed, or left by an older version) must
// differ from every other user's; it is then stored as a hash. A duplicate shows an error and
// aborts the post (EAbort), leaving the row in edit.
void protectPasswordBeforePost(TDataSet& users, Dialogs& dlg);

// Posts the row in edit, or drops a new row nothing was typed into (as leaving it would).
void finishPendingEdit(TDataSet& users);

// When no user has level 5, appends "Gebruiker5" with level 5 and the default password.
// True when it was added.
bool ensureLevel5User(TDataSet& users, const BuiltInPasswords& builtIn);

// The user dialog's OK after the pending edit is finished: a level-5 user is ensured, then the
// login is asked again. False when it was refused or cancelled: the payroll is then to be closed.
bool leaveUserDialog(TDataSet& users, const BuiltInPasswords& builtIn, const std::function<bool()>& login);
