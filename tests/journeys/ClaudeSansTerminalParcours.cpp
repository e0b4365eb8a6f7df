#include "journeys/ParcoursReels.h"

#include "support/OutilsReels.h"
#include "support/TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

#include <memory>
#include <optional>

// The real claude run without a terminal, as the cockpit runs it (print mode, its JSON event
// stream, no setting sources): a task handed to it shows on its card as the stand-in streams
// and ends done; the next instruction, typed in the card, resumes the session, and the command
// it asks to run waits for the user's green light in the waiting stack, then runs once
// approved. Beside it a claude terminal, with « Diffs par agent » on, has its folder
// checkpointed at its birth and at its next turn, under the transcript claude writes.
namespace {

class ClaudeSansTerminal : public wxtest::ParcoursReels {
protected:
    static void SetUpTestSuite()
    {
        ouvrirCockpit({}, [](wxtest::CockpitReel &k) {
            k.enregistrerLaVoix();
            demarrerModeles(k, scenario());
            s_chantier = k.maison + QStringLiteral("/chantier");
            wxtest::depotGit(s_chantier, {{QStringLiteral("lisez.txt"), "Le chantier du panier.\n"},
                                          {QStringLiteral(".gitignore"), "cache/\n"}});
            wxtest::ecrireFichier(s_chantier + QStringLiteral("/cache/vieux.tmp"), "périmé\n");
            wxtest::OutilsReels::preparer(k, *s_modeles, wxtest::Accueil::pret, {s_chantier});
            wxtest::OutilsReels::claudeHorsLigne(k);
            wxtest::OutilsReels::claudeParLEnvironnement(k, *s_modeles);
            // The user turned « Mesurer ce que chaque agent a changé » on in the settings.
            const QString reglages = k.maison + QStringLiteral("/.config/Wexmoor/Wexmoor.json");
            QJsonObject valeurs = QJsonDocument::fromJson(wxtest::lireFichier(reglages)).object();
            valeurs.insert(QStringLiteral("fichiers.jalons.actifs"), true);
            wxtest::ecrireFichier(reglages, QJsonDocument(valeurs).toJson());
        });
    }

    static QList<wxtest::TourModele> scenario()
    {
        using wxtest::TourModele;
        return {
            // Streamed over about three seconds: the card is seen at work.
            TourModele::parle(
                QStringLiteral("décris le chantier"),
                QStringLiteral("Le chantier tient en un fichier, lisez.txt, qui parle du panier."), 6, 500),
            TourModele::demande(QStringLiteral("vide le cache"), QStringLiteral("rm -rf cache"),
                                QStringLiteral("Le cache est vidé.")),
            TourModele::parle(QStringLiteral("parle-moi du panier"),
                              QStringLiteral("Le panier attend ses tests."), 6, 400),
            TourModele::parle({}, QStringLiteral("Entendu.")),
        };
    }

    // git in the workshop; its standard output.
    QString git(const QStringList &arguments)
    {
        return c()
            .lancer(QStringLiteral("git"), QStringList{QStringLiteral("-C"), s_chantier} + arguments)
            .trimmed();
    }

    // The door's tracked tasks, by name.
    QJsonObject tache(const QString &nom)
    {
        const auto sortie = c().appel({QStringLiteral("taches"), QStringLiteral("--json")}, 20000);
        for (const QJsonValue &t : sortie.json().value(QStringLiteral("data")).toArray())
            if (t.toObject().value(QStringLiteral("nom")).toString() == nom)
                return t.toObject();
        return {};
    }
    QString statut(const QString &nom) { return tache(nom).value(QStringLiteral("statut")).toString(); }

    // The user's own state of the repository: where HEAD is, what its branches and its index hold.
    QString etatDuDepot()
    {
        return git({QStringLiteral("rev-parse"), QStringLiteral("HEAD")}) + u'\n' +
               git({QStringLiteral("for-each-ref"), QStringLiteral("--format=%(refname) %(objectname)"),
                    QStringLiteral("refs/heads"), QStringLiteral("refs/tags")}) +
               u'\n' + git({QStringLiteral("ls-files"), QStringLiteral("--stage")});
    }

    // The approve button of the request waiting in the stack above the console: a green tick
    // right beside a red cross, on one line.
    static std::optional<QPoint> approuver(const QImage &ecran)
    {
        const QRect pile(470, 540, 500, 240);
        const auto vert = [](QRgb p) {
            return qGreen(p) > 150 && qGreen(p) > qRed(p) + 60 && qGreen(p) > qBlue(p) + 20;
        };
        const auto rouge = [](QRgb p) {
            return qRed(p) > 190 && qRed(p) > qGreen(p) + 90 && qRed(p) > qBlue(p) + 60;
        };
        const QList<QRect> rouges = taches(ecran, pile, rouge, 8);
        for (const QRect &v : taches(ecran, pile, vert, 8))
            for (const QRect &r : rouges)
                if (qAbs(r.center().y() - v.center().y()) < 8 && v.left() > r.right() &&
                    v.left() - r.right() < 40)
                    return v.center();
        return std::nullopt;
    }

    // The task card's instruction field, at the foot of the card beside the terminal's.
    static inline const QPoint champ{1040, 775};

    static inline QString s_chantier;
    static inline QString s_depotAvant;
};

// The terminal opened in the workshop also puts the scene there, where the tasks then run.
TEST_F(ClaudeSansTerminal, AClaudeTerminalsFolderIsCheckpointedAtItsBirthAndAtItsNextTurn)
{
    passerAccueil();
    s_depotAvant = etatDuDepot();
    etape(QStringLiteral("a claude terminal opened in the workshop through the door"));
    const auto sortie = c().appel({QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"),
                                   QStringLiteral("claude"), QStringLiteral("--dossier"), s_chantier});
    ASSERT_EQ(sortie.code, 0) << sortie.texte.toStdString();
    QString nom;
    ASSERT_TRUE(attendreQue(
        [&] {
            const auto liste = agents();
            nom = liste.isEmpty() ? QString() : liste.first().first;
            return !nom.isEmpty() && activiteDe(nom) == QStringLiteral("idle");
        },
        QStringLiteral("claude idle at its prompt"), 60000));
    const QString prefixe = QStringLiteral("refs/harlune/jalons/");
    const auto jalons = [&] {
        return git({QStringLiteral("for-each-ref"), QStringLiteral("--format=%(refname)"), prefixe})
            .split(u'\n', Qt::SkipEmptyParts);
    };
    ASSERT_TRUE(attendreQue([&] { return jalons().size() == 1; }, QStringLiteral("the birth checkpoint")))
        << jalons().join(u'\n').toStdString();

    // Plain letters: xdotool, short of a key for an accented one, maps one for a moment, and a
    // busy display may read the key after the mapping is gone.
    etape(QStringLiteral("« %1, parle-moi du panier » typed in the console: a turn").arg(nom));
    commander(nom + QStringLiteral(", parle-moi du panier"));
    ASSERT_TRUE(
        attendreQue([&] { return ecranDe(nom).contains(QStringLiteral("Le panier attend ses tests.")); },
                    QStringLiteral("claude's answer in its pane"), 60000))
        << ecranDe(nom).toStdString();
    ASSERT_TRUE(attendreQue([&] { return jalons().size() == 2; }, QStringLiteral("the turn's checkpoint")))
        << jalons().join(u'\n').toStdString();

    etape(QStringLiteral("both are kept under the transcript claude writes, the user's branch untouched"));
    const QStringList transcripts = wxtest::OutilsReels::transcripts(c().maison, QStringLiteral("claude"));
    ASSERT_EQ(transcripts.size(), 1) << transcripts.join(u'\n').toStdString();
    const QString cle = QString::fromLatin1(
        QCryptographicHash::hash(transcripts.first().toUtf8(), QCryptographicHash::Sha256).toHex());
    EXPECT_EQ(jalons(), (QStringList{prefixe + cle + QStringLiteral("/tour/0"),
                                     prefixe + cle + QStringLiteral("/tour/1")}));
    EXPECT_EQ(git({QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%s"),
                   prefixe + cle + QStringLiteral("/tour/1")}),
              QStringLiteral("harlune: jalon tour 1 — ") + transcripts.first());
    // The checkpoint holds the folder as the turn found it.
    EXPECT_EQ(git({QStringLiteral("show"), prefixe + cle + QStringLiteral("/tour/1:lisez.txt")}),
              QStringLiteral("Le chantier du panier."));
    EXPECT_EQ(etatDuDepot(), s_depotAvant);
    photo(QStringLiteral("ClaudeSansTerminal-terminal-jalonne"));
}

TEST_F(ClaudeSansTerminal, ATaskHandedToClaudeShowsAtWorkOnItsCardAndEndsDone)
{
    etape(QStringLiteral("harlunectl pondre_agent --cli claude, named Panier"));
    const auto sortie =
        c().appel({QStringLiteral("pondre_agent"), QStringLiteral("--cli"), QStringLiteral("claude"),
                   QStringLiteral("--prompt"), QStringLiteral("décris le chantier"), QStringLiteral("--nom"),
                   QStringLiteral("Panier")});
    ASSERT_EQ(sortie.code, 0) << sortie.texte.toStdString();

    etape(QStringLiteral("the stand-in streams its answer: the task is at work"));
    const auto requete = s_modeles->attendre([](const wxtest::RequeteModele &r) {
        return !r.annexe && r.texte.contains(QStringLiteral("décris le chantier"));
    });
    ASSERT_TRUE(requete) << wxtest::lireFichier(s_modeles->journal()).toStdString();
    EXPECT_EQ(statut(QStringLiteral("Panier")), QStringLiteral("en_cours"));
    photo(QStringLiteral("ClaudeSansTerminal-au-travail"));

    etape(QStringLiteral("the run ends: done, with claude's last words and its session"));
    ASSERT_TRUE(attendreQue([&] { return statut(QStringLiteral("Panier")) == QStringLiteral("done"); },
                            QStringLiteral("the task done"), 60000))
        << QJsonDocument(tache(QStringLiteral("Panier"))).toJson().constData();
    const QJsonObject fin = tache(QStringLiteral("Panier"));
    EXPECT_EQ(fin.value(QStringLiteral("dernier")).toString(),
              QStringLiteral("Le chantier tient en un fichier, lisez.txt, qui parle du panier."));
    EXPECT_FALSE(fin.value(QStringLiteral("session")).toString().isEmpty());
    photo(QStringLiteral("ClaudeSansTerminal-finie"));
}

TEST_F(ClaudeSansTerminal, TheNextInstructionResumesTheSessionAndItsCommandWaitsForTheGreenLight)
{
    const QString session = tache(QStringLiteral("Panier")).value(QStringLiteral("session")).toString();
    ASSERT_FALSE(session.isEmpty());
    etape(QStringLiteral("« vide le cache » typed in the card's field"));
    cliquer(champ.x(), champ.y());
    taper(QStringLiteral("vide le cache"));
    touches(QStringLiteral("Return"));
    ASSERT_TRUE(
        attendreQue([&] { return statut(QStringLiteral("Panier")) == QStringLiteral("attend_permission"); },
                    QStringLiteral("the task waiting for the green light"), 60000))
        << QJsonDocument(tache(QStringLiteral("Panier"))).toJson().constData();
    EXPECT_TRUE(QDir(s_chantier + QStringLiteral("/cache")).exists()) << "nothing ran before the green light";
    std::optional<QPoint> bouton;
    ASSERT_TRUE(attendreQue(
        [&] {
            bouton = approuver(photo(QStringLiteral("ClaudeSansTerminal-feu-vert")));
            return bouton.has_value();
        },
        QStringLiteral("the request in the waiting stack, with its approve button")));

    etape(QStringLiteral("the approve button clicked: the command runs, the turn ends done"));
    cliquer(bouton->x(), bouton->y());
    ASSERT_TRUE(attendreQue([&] { return statut(QStringLiteral("Panier")) == QStringLiteral("done"); },
                            QStringLiteral("the task done once approved"), 60000))
        << QJsonDocument(tache(QStringLiteral("Panier"))).toJson().constData();
    EXPECT_FALSE(QDir(s_chantier + QStringLiteral("/cache")).exists());
    const QJsonObject fin = tache(QStringLiteral("Panier"));
    EXPECT_EQ(fin.value(QStringLiteral("dernier")).toString(), QStringLiteral("Le cache est vidé."));
    EXPECT_EQ(fin.value(QStringLiteral("session")).toString(), session) << "the same conversation, resumed";
    const auto cloture =
        s_modeles->attendre([](const wxtest::RequeteModele &r) { return r.genre == u"cloture"; });
    ASSERT_TRUE(cloture);
    EXPECT_TRUE(cloture->resultat.has_value());
    EXPECT_TRUE(attendreQue([&] { return !approuver(photo(QStringLiteral("attente"))); },
                            QStringLiteral("the request gone from the waiting stack")));
    photo(QStringLiteral("ClaudeSansTerminal-approuvee"));

    etape(QStringLiteral(
        "claude's transcript of that session holds both instructions; the user's branch is untouched"));
    QString transcript;
    for (const QString &chemin : wxtest::OutilsReels::transcripts(c().maison, QStringLiteral("claude")))
        if (chemin.endsWith(session + QStringLiteral(".jsonl")))
            transcript = QString::fromUtf8(wxtest::lireFichier(chemin));
    EXPECT_TRUE(transcript.contains(QStringLiteral("décris le chantier")) &&
                transcript.contains(QStringLiteral("vide le cache")))
        << transcript.left(2000).toStdString();
    EXPECT_EQ(etatDuDepot(), s_depotAvant);
}

} // namespace
