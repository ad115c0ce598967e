#pragma once
// FTP servers for the update tests, on 127.0.0.1: the network layer's FTP peer (plain FTP here)
// and a listener that never answers.
#include <QString>

#include "peers.h"

class FtpPeer
{
  public:
    FtpPeer(const QString& home, const QString& user, const QString& password)
        : process(QStringLiteral("ftp_peer.py"), {"--home", home, "--user", user, "--password", password}),
          port(process.port())
    {
    }

  private:
    PeerProcess process;

  public:
    const int port;
};
