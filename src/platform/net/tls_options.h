#pragma once
#include <chrono>

#include <QString>

namespace net {

// The lowest TLS version a connection accepts. Nothing below TLS 1.2 is offered.
enum class TlsVersion { Tls12, Tls13 };

// Stored settings name TLS 1.0, 1.1 and 1.2 as 0, 1 and 2 (and -1 for "none chosen").
// The older versions are broken, so every stored value means "at least TLS 1.2".
TlsVersion tlsVersionFromSetting(int stored);

struct TlsOptions
{
    TlsVersion minimum = TlsVersion::Tls12;
    // Certificate authorities to trust instead of the system's, for installations with
    // their own CA (and for tests). Empty: the system's trusted certificates.
    QString caFile;
    QString caPath;
};

} // namespace net
