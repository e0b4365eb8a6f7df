#pragma once

#include "../state/EtatDeTest.h"

#include "terminals/PosteTerminaux.h"
#include "terminals/ServicesTerminaux.h"
#include "terminals/SurfaceTerminal.h"
#include "terminals/TerminauxStore.h"

#include "support/Attente.h"
#include "support/CleEnv.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>

namespace wxtest {

// Sounds and needs-you events as the terminals raise them, everything else passed on.
class ServicesEspion final : public ServicesTerminaux {
public:
    explicit ServicesEspion(ServicesTerminaux *vrai) : m_vrai(vrai) {}
    void ajouterHistorique(const QString &g, const QString &t) override { m_vrai->ajouterHistorique(g, t); }
    void afficherToast(const QString &t) override { m_vrai->afficherToast(t); }
    void jouerSon(Son son) override { sons.push_back(son); }
    void rafraichirVocabulaireVocal() override {}
    void carteRetournee() override {}
    FenetreEtat etatExactTerminal(const QString &id, const EtatTerminal &vie, FenetreEtat repli) override
    {
        return m_vrai->etatExactTerminal(id, vie, repli);
    }
    std::vector<Son> sons;

private:
    ServicesTerminaux *m_vrai;
};

// A cockpit state with real terminals: a throw-away HOME without XDG variables whose
// ~/.local/bin/claude is the fake agent (tests/fixtures/terminals/faux-agent.py) and whose
// brains stay on this machine, a tmux server of the test's own (TMUX_TMPDIR), and the fake
// agents' journals. The clock is simulated: `passer` moves it and runs the terminal tick,
// while real output is awaited.
class PosteReel : public EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        ASSERT_TRUE(maison.isValid() && tmux.isValid() && journal.isValid());
        for (const char *nom :
             {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "TMUX",
              "TMUX_PANE", "TMUX_TMPDIR", "FAUX_AGENT_JOURNAL", "FAUX_AGENT_SOURD", "FAUX_AGENT_SANS_COLLAGE",
              "HARLUNE_MCP_BIN", "HARLUNECTL_BIN"})
            sauves.push_back({nom, qEnvironmentVariableIsSet(nom), qgetenv(nom)});
        qputenv("HOME", maison.path().toUtf8());
        for (const char *nom : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                                "TMUX", "TMUX_PANE", "FAUX_AGENT_SOURD", "FAUX_AGENT_SANS_COLLAGE"})
            qunsetenv(nom);
        qputenv("TMUX_TMPDIR", tmux.path().toUtf8());
        qputenv("FAUX_AGENT_JOURNAL", journal.path().toUtf8());
        qputenv("HARLUNE_MCP_BIN", builtProgram("harlune-mcp").toUtf8());
        qputenv("HARLUNECTL_BIN", builtProgram("harlunectl").toUtf8());
        installerAgent("claude");
        // The fake claude is also found by the brains: they must neither keep it warm nor
        // leave this machine for a summary.
        poserEnv(cerveauxSurCetteMachine());
    }

    void TearDown() override
    {
        if (etat)
            etat->terminaux().setServices(vraisServices);
        etat.reset();
        // Only the test's own server, whatever the environment says by now.
        QProcess fin;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMUX_TMPDIR"), tmux.path());
        env.remove(QStringLiteral("TMUX"));
        fin.setProcessEnvironment(env);
        fin.start(QStringLiteral("tmux"), {QStringLiteral("kill-server")});
        fin.waitForFinished(5000);
        wxtest::arreterSpeechdSous(maison.path());
        for (const auto &s : sauves) {
            if (s.present)
                qputenv(s.nom, s.valeur);
            else
                qunsetenv(s.nom);
        }
        EtatDeTest::TearDown();
    }

    void installerAgent(const QString &nom)
    {
        const QString bin = maison.path() + QStringLiteral("/.local/bin");
        QDir().mkpath(bin);
        QFile::remove(bin + u'/' + nom);
        ASSERT_TRUE(QFile::copy(fixture(QStringLiteral("terminals/faux-agent.py")), bin + u'/' + nom));
        QFile::setPermissions(bin + u'/' + nom, QFile::permissions(bin + u'/' + nom) | QFileDevice::ExeOwner);
    }

    // The state, with sounds recorded and fast delivery timings.
    AppState &demarrer()
    {
        AppState &app = construire();
        espionner(app);
        return app;
    }
    void espionner(AppState &app)
    {
        vraisServices = app.terminaux().services();
        espion = std::make_unique<ServicesEspion>(vraisServices);
        app.terminaux().setServices(espion.get());
        app.posteTerminaux().tuning = LivreurTuning::rapide();
        app.posteTerminaux().gouverneur().delaiMax = LivreurTuning::rapide().delaiMax;
    }

    PosteTerminaux &poste() { return etat->posteTerminaux(); }
    TerminauxStore &store() { return etat->terminaux(); }
    SessionTerminal session(const QString &id) { return *store().session(id); }
    QString ecran(const QString &id)
    {
        const auto s = store().surface(id);
        return s ? s->tampon() : QString();
    }

    // Moves the simulated clock by `ms` in steps of `pas`, running the tick after each,
    // while the event loop carries the terminals' output.
    void passer(int ms, int pas = 200)
    {
        for (int fait = 0; fait < ms; fait += pas) {
            QTest::qWait(20);
            horloge->avancer(std::chrono::milliseconds(pas));
            poste().tickTerminaux(horloge->maintenant());
        }
    }
    // Ticks until `condition` holds (simulated time moves by `pas` each time).
    bool jusqua(const std::function<bool()> &condition, int pas = 200, int msReel = 15000)
    {
        QDeadlineTimer fin(msReel);
        while (!condition()) {
            if (fin.hasExpired())
                return false;
            passer(pas, pas);
        }
        return true;
    }

    // The lines a fake agent logged, once it has logged its start.
    QList<QJsonObject> journalDe(const QString &id)
    {
        QList<QJsonObject> lignes;
        // Without the door an agent has no node id: the one journal of the test is its.
        QString chemin = journal.path() + u'/' + id + QStringLiteral(".jsonl");
        const QStringList fichiers = QDir(journal.path()).entryList(QDir::Files);
        if (!QFile::exists(chemin) && fichiers.size() == 1)
            chemin = journal.path() + u'/' + fichiers.first();
        for (const QByteArray &l : wxtest::lignesFinies(chemin))
            if (!l.trimmed().isEmpty())
                lignes.push_back(QJsonDocument::fromJson(l).object());
        return lignes;
    }
    // Every byte the agent read, in order.
    QByteArray octetsLus(const QString &id)
    {
        QByteArray tout;
        for (const QJsonObject &o : journalDe(id))
            if (o.contains(QStringLiteral("octets")))
                tout += o.value(QStringLiteral("octets")).toString().toLatin1();
        return tout;
    }
    QJsonObject envDe(const QString &id)
    {
        const auto lignes = journalDe(id);
        return lignes.isEmpty() ? QJsonObject() : lignes.first().value(QStringLiteral("env")).toObject();
    }
    QString tmuxDit(const QStringList &arguments)
    {
        QProcess p;
        p.start(QStringLiteral("tmux"), arguments);
        p.waitForFinished(5000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    QTemporaryDir maison{QDir::tempPath() + QStringLiteral("/wx-maison-XXXXXX")};
    QTemporaryDir tmux{QDir::tempPath() + QStringLiteral("/wx-tmux-XXXXXX")};
    QTemporaryDir journal;
    std::unique_ptr<ServicesEspion> espion;
    ServicesTerminaux *vraisServices = nullptr;

private:
    struct Sauve {
        const char *nom;
        bool present;
        QByteArray valeur;
    };
    std::vector<Sauve> sauves;
};

} // namespace wxtest
