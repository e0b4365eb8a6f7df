#pragma once

#include <QtGlobal>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace wxtest {

// A loopback port nobody listens on: bound without listening and held until the process
// ends, so a connection there is refused. A port taken and released at once is soon handed
// to the next listener, this process's or another test's, which then answers where the test
// expects a refusal.
inline quint16 portFerme()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in adresse{};
    adresse.sin_family = AF_INET;
    adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t taille = sizeof adresse;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&adresse), sizeof adresse) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&adresse), &taille) != 0)
        return 0;
    return ntohs(adresse.sin_port);
}

} // namespace wxtest
