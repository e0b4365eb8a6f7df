// banc-repondeur: the reference of the door's throughput benchmark. One thread, one epoll
// loop, the door's exchange and nothing more: read one POST up to its Content-Length,
// answer a fixed JSON reply with the door's headers, close. Same listen backlog as the door.
// Prints its port on the first line of standard output, then serves until killed.

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <string>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <unordered_map>

namespace {

const std::string corps =
    R"({"data":{"agents":[],"ailleurs":[],"autres_scenes":[],"crew":[],"dossier":"","scene":"Principale","theme":""},)"
    R"("ok":true,"spoken_text":"Scène Principale — aucun agent."})";
const std::string reponse = "HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
                            std::to_string(corps.size()) + "\r\nConnection: close\r\n\r\n" + corps;

// Whole once the blank line has come and Content-Length bytes follow it.
bool complete(const std::string &r)
{
    const auto fin = r.find("\r\n\r\n");
    if (fin == std::string::npos)
        return false;
    long longueur = 0;
    for (const char *nom : {"Content-Length:", "content-length:"}) {
        const auto i = r.find(nom);
        if (i != std::string::npos && i < fin)
            longueur = std::strtol(r.c_str() + i + std::strlen(nom), nullptr, 10);
    }
    return r.size() - (fin + 4) >= size_t(longueur);
}

} // namespace

int main()
{
    const int ecoute = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int oui = 1;
    ::setsockopt(ecoute, SOL_SOCKET, SO_REUSEADDR, &oui, sizeof oui);
    sockaddr_in adresse{};
    adresse.sin_family = AF_INET;
    adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t taille = sizeof adresse;
    if (::bind(ecoute, reinterpret_cast<sockaddr *>(&adresse), sizeof adresse) != 0 ||
        ::listen(ecoute, SOMAXCONN) != 0 || ::getsockname(ecoute, reinterpret_cast<sockaddr *>(&adresse), &taille) != 0) {
        std::perror("banc-repondeur");
        return 1;
    }
    std::printf("%d\n", ntohs(adresse.sin_port));
    std::fflush(stdout);

    const int ep = ::epoll_create1(EPOLL_CLOEXEC);
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = ecoute;
    ::epoll_ctl(ep, EPOLL_CTL_ADD, ecoute, &ev);
    std::unordered_map<int, std::string> lus;
    epoll_event evs[256];
    char tampon[65536];
    for (;;) {
        const int n = ::epoll_wait(ep, evs, 256, -1);
        for (int i = 0; i < n; ++i) {
            const int fd = evs[i].data.fd;
            if (fd == ecoute) {
                for (;;) {
                    const int c = ::accept4(ecoute, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
                    if (c < 0)
                        break;
                    epoll_event e{};
                    e.events = EPOLLIN;
                    e.data.fd = c;
                    ::epoll_ctl(ep, EPOLL_CTL_ADD, c, &e);
                    lus[c];
                }
                continue;
            }
            const ssize_t r = ::recv(fd, tampon, sizeof tampon, 0);
            if (r < 0 && errno == EAGAIN)
                continue;
            std::string &requete = lus[fd];
            if (r > 0)
                requete.append(tampon, size_t(r));
            if (r <= 0 || complete(requete)) {
                if (r > 0)
                    [[maybe_unused]] auto s = ::send(fd, reponse.data(), reponse.size(), MSG_NOSIGNAL);
                lus.erase(fd);
                ::close(fd);
            }
        }
    }
}
