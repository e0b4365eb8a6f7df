// The real cockpit's door against local clients without the token that try to take its
// descriptors: the cockpit must live, and honest companions must be served.
#include "ClientPorte.h"

#include "support/Attente.h"
#include "support/CockpitHorsEcran.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

using wxtest::u8;

using clientporte::connecter;

// Many descriptors for the attackers: this process's soft limit is raised to its hard one.
// How many it may hold, with room left for the test's own files and children.
int descripteursDisponibles()
{
    rlimit lim{};
    ::getrlimit(RLIMIT_NOFILE, &lim);
    lim.rlim_cur = lim.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &lim);
    ::getrlimit(RLIMIT_NOFILE, &lim);
    return int(std::min<rlim_t>(lim.rlim_cur, 1 << 20)) - 256;
}

// Threads that connect as fast as they can, each sending a request with a wrong token and
// keeping up to `tenues` connections open unread, the oldest closed for each new one: the
// door answers 401 to each and is left holding what they do not close.
class Assaut {
public:
    Assaut(quint16 port, int fils, int tenues)
    {
        const QByteArray corps = R"({"action":"etat"})";
        const QByteArray requete = "POST /action HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer faux\r\n"
                                   "Content-Type: application/json\r\nContent-Length: " +
                                   QByteArray::number(corps.size()) + "\r\n\r\n" + corps;
        for (int f = 0; f < fils; ++f)
            m_fils.emplace_back([this, port, tenues, requete] {
                std::deque<int> ouvertes;
                while (!m_arret) {
                    const int fd = connecter(port, 200ms);
                    if (fd < 0)
                        continue;
                    if (::send(fd, requete.constData(), size_t(requete.size()), MSG_NOSIGNAL) == requete.size())
                        ++m_envoyees;
                    ouvertes.push_back(fd);
                    if (int(ouvertes.size()) > tenues) {
                        ::close(ouvertes.front());
                        ouvertes.pop_front();
                    }
                }
                for (const int fd : ouvertes)
                    ::close(fd);
            });
    }
    ~Assaut() { arreter(); }

    void arreter()
    {
        m_arret = true;
        for (std::thread &f : m_fils)
            if (f.joinable())
                f.join();
    }
    int envoyees() const { return m_envoyees; }

private:
    std::atomic<bool> m_arret{false};
    std::atomic<int> m_envoyees{0};
    std::vector<std::thread> m_fils;
};

class DescripteursPorte : public wxtest::CockpitHorsEcran {
protected:
    quint16 port() const
    {
        QFile f(maison + QStringLiteral("/.local/share/Harlune/porte-commande.json"));
        return f.open(QIODevice::ReadOnly) ? quint16(QJsonDocument::fromJson(f.readAll()).object().value(u"port").toInt())
                                           : 0;
    }
    bool sessionContient(const QByteArray &texte) const
    {
        QFile f(support() + QStringLiteral("/session.json"));
        return f.open(QIODevice::ReadOnly) && f.readAll().contains(texte);
    }
};

} // namespace

// With the desktop's 1,024 descriptors (soft and hard, so the cockpit cannot raise them),
// clients flooding the door with a wrong token used to fill the descriptor table until the
// next pipe the cockpit made aborted it, losing the post-it sent meanwhile.
TEST_F(DescripteursPorte, AWrongTokenFloodLeavesTheCockpitAliveAndItsPostItKept)
{
    const int disponibles = descripteursDisponibles();
    constexpr int fils = 4;
    // Several times the cockpit's whole table held open against it.
    const int tenues = std::min(700, disponibles / fils);
    if (tenues * fils < 2 * 1024)
        GTEST_SKIP() << "the attack needs more descriptors than this process's hard limit gives";
    cockpit.setChildProcessModifier([] {
        const rlimit lim{1024, 1024};
        ::setrlimit(RLIMIT_NOFILE, &lim);
    });
    demarrer();
    ASSERT_EQ(appel({QStringLiteral("etat")}).code, 0);

    QElapsedTimer duree;
    duree.start();
    Assaut assaut(port(), fils, tenues);
    ASSERT_TRUE(wxtest::attendre([&] { return assaut.envoyees() >= 2 * 1024; }, 30000));
    const Sortie postit = appel({QStringLiteral("postit"), QStringLiteral("tenir pendant l'assaut")}, 30000);
    EXPECT_EQ(postit.code, 0);
    EXPECT_EQ(postit.texte, u8("Post-it posé : tenir pendant l'assaut"));
    // A few seconds of attack in all.
    wxtest::attendre([&] { return cockpit.state() != QProcess::Running || duree.elapsed() >= 4000; }, 30000);
    assaut.arreter();
    ASSERT_EQ(cockpit.state(), QProcess::Running) << "the cockpit died under the attack";

    QElapsedTimer reponse;
    reponse.start();
    EXPECT_EQ(appel({QStringLiteral("etat")}).code, 0);
    EXPECT_LT(reponse.elapsed(), 1000) << "ms for etat once the attack stopped";
    EXPECT_TRUE(wxtest::attendre([&] { return sessionContient("tenir pendant l'assaut"); }, 10000));
    EXPECT_FALSE(wxtest::lireFichier(erreurs()).contains("Too many open files"));
}

// A companion connects, then writes its request: a door full of idle strangers used to judge
// it by one read right after accepting it and answer « porte saturée » before its request
// had arrived. It now makes room by closing the oldest stranger instead.
TEST_F(DescripteursPorte, HonestCallsAreAllServedWhile512IdleStrangersHold)
{
    demarrer();
    const quint16 porte = port();
    ASSERT_GT(descripteursDisponibles(), 600);
    // Strangers that begin a request and say no more; each one the door lets go is replaced,
    // so every honest call meets a full door.
    std::vector<int> etrangers;
    const auto completer = [&] {
        for (int &fd : etrangers) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 0) > 0) {
                ::close(fd);
                fd = -1;
            }
        }
        std::erase(etrangers, -1);
        while (etrangers.size() < 512) {
            const int fd = connecter(porte, 5000ms);
            ASSERT_GE(fd, 0);
            ASSERT_GT(::send(fd, "POST /action HTTP/1.1\r\n", 23, MSG_NOSIGNAL), 0);
            etrangers.push_back(fd);
        }
    };
    completer();

    QStringList refus;
    for (int i = 0; i < 30; ++i) {
        const Sortie etat = appel({QStringLiteral("etat")}, 20000);
        if (etat.code != 0)
            refus << etat.texte;
        completer();
    }
    EXPECT_TRUE(refus.isEmpty()) << refus.join(u'\n').toStdString();
    EXPECT_EQ(cockpit.state(), QProcess::Running);
    for (const int fd : etrangers)
        ::close(fd);
}
