#include "journeys/Parcours.h"

#include <QFile>
#include <QJsonArray>

// A user hands work to a headless claude through the door with a verification command: the
// task card comes up at the foot of the window and follows the run from its start to its
// verification seal. Its close button hides it; the next task brings it back with both tasks.
namespace {

class PondreTaches : public wxtest::Parcours {
protected:
    // The scripted claude holds its first line until this file exists, so the run is seen
    // before it ends.
    static inline QString s_porte;

    static void SetUpTestSuite()
    {
        ouvrirCockpit({}, [](wxtest::CockpitReel &k) {
            k.installerAgents({"claude"}, QStringLiteral("headless/faux-claude.py"));
            s_porte = k.racine.path() + QStringLiteral("/laisser-passer");
            k.env.insert(QStringLiteral("FAUX_CLAUDE_TARDIF"), s_porte);
        });
    }

    // The door's word for the task's state ("en_cours", "verification", "done"…).
    QStringList statuts()
    {
        QStringList liste;
        const auto sortie = c().appel({QStringLiteral("taches"), QStringLiteral("--json")}, 20000);
        for (const QJsonValue &t : sortie.json().value(QStringLiteral("data")).toArray())
            liste << t.toObject().value(QStringLiteral("statut")).toString();
        return liste;
    }

    void pondre(const QString &nom, const QString &prompt)
    {
        etape(QStringLiteral("harlunectl pondre_agent --cli claude --verify true, named %1").arg(nom));
        const auto sortie = c().appel({QStringLiteral("pondre_agent"), QStringLiteral("--cli"), QStringLiteral("claude"),
                                       QStringLiteral("--prompt"), prompt, QStringLiteral("--verify"),
                                       QStringLiteral("true"), QStringLiteral("--nom"), nom});
        ASSERT_EQ(sortie.code, 0) << sortie.texte.toStdString();
    }

    // Whether the card shows: the light text of its last row's tool and state, at its foot
    // below the headless card's window, where only the canvas and a shadow are otherwise.
    bool carteAffichee() { return clairs(photo(QStringLiteral("attente")), piedCarte) > 10; }

    // Pixels of the verification's green seal at the right end of the task's row.
    int vertsDuSceau()
    {
        const QImage ecran = photo(QStringLiteral("attente"));
        int verts = 0;
        for (int y = sceau.top(); y <= sceau.bottom(); ++y)
            for (int x = sceau.left(); x <= sceau.right(); ++x) {
                const QColor p = ecran.pixelColor(x, y);
                verts += p.green() > 150 && p.green() > p.red() + 60 && p.green() > p.blue() + 30;
            }
        return verts;
    }

    // The card stands above the console down to y 824, as tall as it is on the canvas (from
    // y 718 with one task), its last row over the headless card's reply field, between the
    // field's edges; its close button and its row's seal at the right.
    static inline const QRect piedCarte{575, 776, 110, 14};
    static inline const QRect sceau{862, 770, 30, 26};
    static inline const QPoint fermer{880, 736};
};

TEST_F(PondreTaches, TheTaskCardFollowsTheRunToItsSeal)
{
    passerAccueil();
    photo(QStringLiteral("PondreTaches-avant"));
    EXPECT_FALSE(carteAffichee()) << "no task, no card";
    pondre(QStringLiteral("Menage"), QStringLiteral("retard liste le dossier"));
    etape(QStringLiteral("the run holds at its start: the card shows it, with no seal yet"));
    ASSERT_TRUE(attendreQue([&] { return carteAffichee(); }, QStringLiteral("the task card at the foot of the window")));
    ASSERT_TRUE(attendreQue([&] { return statuts() == QStringList{QStringLiteral("en_cours")}; },
                            QStringLiteral("the task running")));
    photo(QStringLiteral("PondreTaches-en-cours"));
    EXPECT_EQ(vertsDuSceau(), 0);

    etape(QStringLiteral("the run goes on and ends; `true` verifies it: the green seal"));
    QFile porte(s_porte);
    ASSERT_TRUE(porte.open(QIODevice::WriteOnly));
    porte.close();
    ASSERT_TRUE(attendreQue([&] { return statuts() == QStringList{QStringLiteral("done")}; },
                            QStringLiteral("the task done and verified")));
    EXPECT_TRUE(attendreQue([&] { return vertsDuSceau() > 10; }, QStringLiteral("the seal on the task's row")));
    photo(QStringLiteral("PondreTaches-scellee"));
}

TEST_F(PondreTaches, ClosingHidesTheCardUntilTheNextTask)
{
    etape(QStringLiteral("a click on the card's close button"));
    cliquer(fermer.x(), fermer.y());
    ASSERT_TRUE(attendreQue([&] { return !carteAffichee(); }, QStringLiteral("the card gone")));
    photo(QStringLiteral("PondreTaches-fermee"));
    EXPECT_EQ(statuts(), QStringList{QStringLiteral("done")}) << "closing the card removes no task";

    pondre(QStringLiteral("Rangement"), QStringLiteral("range le dossier"));
    etape(QStringLiteral("the next task brings the card back, both tasks listed"));
    ASSERT_TRUE(attendreQue([&] { return carteAffichee(); }, QStringLiteral("the task card back")));
    ASSERT_TRUE(attendreQue([&] { return statuts() == QStringList{QStringLiteral("done"), QStringLiteral("done")}; },
                            QStringLiteral("both tasks done")));
    photo(QStringLiteral("PondreTaches-deux"));
}

} // namespace
