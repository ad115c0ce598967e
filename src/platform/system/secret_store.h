#pragma once
#include <QString>

namespace sys {

// Protects passwords kept in settings files: AES-256-GCM under a random key of this user,
// stored as "enc1:" + base64(nonce, cipher text, tag). The key lies in its own file, readable
// by the user alone, outside the settings folder, so a copied settings file gives nothing away.
// A stored value without the prefix was written in plain text by an earlier version and is
// read as it stands.
class SecretStore
{
  public:
    // `keyFile` is created on the first protect(), with a folder when missing.
    explicit SecretStore(const QString& keyFile = defaultKeyFile());

    QString keyFile() const { return key; }

    // The key file of the user running the program: "velder-lone/secret.key" in the user's
    // configuration folder ($XDG_CONFIG_HOME, normally ~/.config).
    static QString defaultKeyFile();

    // The stored form of `clear`; an empty value stays empty. Throws SysError when the key
    // cannot be made or read.
    QString protect(const QString& clear) const;
    // The clear value of a stored one. Throws SysError naming the key file when a protected
    // value cannot be opened (another user's or a lost key, or a damaged value).
    QString unprotect(const QString& stored) const;

    static bool isProtected(const QString& stored);

  private:
    QByteArray readKey(bool create) const;
    QString key;
};

} // namespace sys
