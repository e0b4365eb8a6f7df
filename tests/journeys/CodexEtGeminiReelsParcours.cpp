#include "journeys/ParcoursReels.h"
#include "support/OutilsReels.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <memory>

// A user drives the real codex and the real gemini, each against a local stand-in of its model
// API, in a git repository: opened by the palette, a typed order and the door; working, asking
// its own permission, idle once answered, failing, ending; orders by name reaching each tool
// once by every road, and a text held while a tool asks, typed once it is answered.
namespace {

using wxtest::RequeteModele;
using wxtest::TourModele;

class CodexEtGeminiReels : public wxtest::ParcoursReels {
protected:
    // What each tool shows, as the cockpit's user reads it on its card.
    struct OutilReel {
        QString cli;
        QString fil;         // its model API's wire in the stand-in's journal
        QString invite;      // at rest, ready for a prompt
        QString travail;     // its working line
        QString permission;  // its own question before it runs a command
        QString erreur;      // how it shows an error reply
        QString fin;         // its last words once it ended
        QString prefixeTmux; // its agents' tmux sessions
    };

    static inline const OutilReel codexReel{
        .cli = QStringLiteral("codex"),
        .fil = QStringLiteral("openai"),
        .invite = QStringLiteral("Ask Codex to do anything"),
        .travail = QStringLiteral("esc to interrupt"),
        .permission = QStringLiteral("Would you like to run the following command?"),
        .erreur = QStringLiteral("■ {\"error\""),
        .fin = QStringLiteral("codex resume"),
        .prefixeTmux = QStringLiteral("harlune-codex"),
    };

    static inline const OutilReel geminiReel{
        .cli = QStringLiteral("gemini"),
        .fil = QStringLiteral("gemini"),
        .invite = QStringLiteral("Type your message or @path/to/file"),
        .travail = QStringLiteral("esc to cancel"),
        .permission = QStringLiteral("Allow execution of [Shell]?"),
        .erreur = QStringLiteral("✕ [API Error"),
        .fin = QStringLiteral("Agent powering down. Goodbye!"),
        .prefixeTmux = QStringLiteral("harlune-gemini"),
    };

    static void SetUpTestSuite()
    {
        ouvrirCockpit({}, [](wxtest::CockpitReel &k) {
            s_depot = k.maison + QStringLiteral("/atelier");
            wxtest::depotGit(s_depot, {{QStringLiteral("lisez.txt"), "avant\n"}});
            demarrerModeles(k, {TourModele::parle({}, QStringLiteral("Réponse par défaut."))});
            wxtest::OutilsReels::preparer(k, *s_modeles, wxtest::Accueil::pret, {s_depot});
            // The delivery's own bounds: a text held while a real tool asks waits as long as
            // the user takes to answer, and the tool to run the command and come back.
            k.env.insert(QStringLiteral("WX_LIVREUR_FAST"), QStringLiteral("0"));
        });
    }
    // The agent that joined the door's list after `connus`, once its tool sits idle at its
    // prompt; empty (and a message) when none did.
    QString nouveau(const QStringList &connus, const OutilReel &outil)
    {
        QString nom;
        attendreQue(
            [&] {
                for (const auto &[n, t] : agents())
                    if (!connus.contains(n)) {
                        nom = n;
                        return ecranDe(n).contains(outil.invite) && activiteDe(n) == QStringLiteral("idle");
                    }
                return false;
            },
            QStringLiteral("a new %1 idle at « %2 »").arg(outil.cli, outil.invite), 45000);
        return nom;
    }
    QStringList noms()
    {
        QStringList l;
        for (const auto &[n, t] : agents())
            l << n;
        return l;
    }

    // The palette opened with Ctrl+K, `mot` typed, then its row « Ouvrir un agent … » clicked,
    // the one row right above the console: with a card on the canvas, neither Down nor Tab
    // reaches that row from the keyboard yet, and Return then sends the word as an order.
    void parLaPalette(const QString &mot)
    {
        if (!paletteAvec(mot, QRect(250, 770, 740, 60)))
            return;
        photo(QStringLiteral("CodexEtGeminiReels-palette-") + mot);
        cliquer(400, 805);
    }

    // The process the tool runs as in that agent's pane: tmux's shell keeps the pane, the tool
    // is its child.
    QStringList environnementDeLOutil(const QString &nom)
    {
        const QString pid = c().tmux({QStringLiteral("display-message"), QStringLiteral("-p"),
                                      QStringLiteral("-t"), tmuxDe(nom), QStringLiteral("#{pane_pid}")})
                                .trimmed();
        const QString enfant =
            c().lancer(QStringLiteral("pgrep"), {QStringLiteral("-P"), pid}).section(u'\n', 0, 0).trimmed();
        QFile f(QStringLiteral("/proc/%1/environ").arg(enfant));
        if (enfant.isEmpty() || !f.open(QIODevice::ReadOnly))
            return {};
        QStringList variables;
        for (const QByteArray &v : f.readAll().split('\0'))
            variables << QString::fromUtf8(v);
        return variables;
    }
    QString dossierDe(const QString &nom)
    {
        return c()
            .tmux({QStringLiteral("display-message"), QStringLiteral("-p"), QStringLiteral("-t"), tmuxDe(nom),
                   QStringLiteral("#{pane_current_path}")})
            .trimmed();
    }

    // The requests the tool made for a message of the user holding `texte`: side requests and
    // the closing request after a command's result left out.
    QList<RequeteModele> tours(const OutilReel &outil, const QString &texte)
    {
        QList<RequeteModele> l;
        for (const RequeteModele &r : s_modeles->requetes())
            if (!r.annexe && r.genre != QStringLiteral("cloture") && r.fil == outil.fil &&
                r.texte.contains(texte))
                l << r;
        return l;
    }

    // The history lines that say that agent finished or needs its user.
    QStringList annonces(const QString &nom, const QString &quoi)
    {
        QStringList l;
        for (const QString &h : c().historique())
            if (h.contains(nom) && h.contains(quoi))
                l << h;
        return l;
    }

    bool idle(const QString &nom, const QString &quoi)
    {
        return attendreQue([&] { return activiteDe(nom) == QStringLiteral("idle"); }, quoi, 30000);
    }

    static const OutilReel &outilDe(const QString &nom) { return nom == s_gemini ? geminiReel : codexReel; }

    static inline QString s_depot;
    static inline QString s_codex, s_gemini;
};

TEST_F(CodexEtGeminiReels, EachToolOpensByThePaletteATypedOrderAndTheDoor)
{
    passerAccueil();
    struct Route {
        QString quoi;
        const OutilReel &outil;
        std::function<void()> ouvrir;
        QString *garde; // the agent this road opens is kept for the cases after, else closed
    };
    const QList<Route> routes{
        {QStringLiteral("the door, in the repository: harlunectl ouvrir_agent --cli codex --dossier"),
         codexReel,
         [&] {
             const auto sortie = c().appel({QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"),
                                            QStringLiteral("codex"), QStringLiteral("--dossier"), s_depot});
             EXPECT_EQ(sortie.code, 0) << sortie.texte.toStdString();
         },
         &s_codex},
        {QStringLiteral("the palette: Ctrl+K, « codex », its row clicked"), codexReel,
         [&] { parLaPalette(QStringLiteral("codex")); }, nullptr},
        {QStringLiteral("an order in the console: « ouvre codex »"), codexReel,
         [&] { commander(QStringLiteral("ouvre codex")); }, nullptr},
        {QStringLiteral("the palette: Ctrl+K, « gemini », its row clicked"), geminiReel,
         [&] { parLaPalette(QStringLiteral("gemini")); }, &s_gemini},
        {QStringLiteral("an order in the console: « ouvre gemini »"), geminiReel,
         [&] { commander(QStringLiteral("ouvre gemini")); }, nullptr},
        {QStringLiteral("the door: harlunectl ouvrir_agent --cli gemini"), geminiReel,
         [&] {
             const auto sortie = c().appel(
                 {QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"), QStringLiteral("gemini")});
             EXPECT_EQ(sortie.code, 0) << sortie.texte.toStdString();
         },
         nullptr},
    };
    for (const Route &r : routes) {
        etape(QStringLiteral("a %1 opened by %2").arg(r.outil.cli, r.quoi));
        const QStringList connus = noms();
        r.ouvrir();
        QString nom;
        ASSERT_TRUE(attendreQue(
            [&] {
                for (const QString &n : noms())
                    if (!connus.contains(n))
                        nom = n;
                return !nom.isEmpty();
            },
            QStringLiteral("the new %1 on the door's list").arg(r.outil.cli)));
        // Starting: neither asking nor ended, and its summary says it starts.
        const QString activite = activiteDe(nom);
        EXPECT_TRUE(activite == QStringLiteral("travaille") || activite == QStringLiteral("idle"))
            << activite.toStdString();
        const QString resume = c().ctl({QStringLiteral("resumer"), nom});
        EXPECT_TRUE(resume.contains(QStringLiteral("démarre"))) << resume.toStdString();
        if (r.garde)
            photo(QStringLiteral("CodexEtGeminiReels-demarre-") + r.outil.cli);
        ASSERT_EQ(nouveau(connus, r.outil), nom) << r.quoi.toStdString();
        EXPECT_TRUE(tmuxDe(nom).startsWith(r.outil.prefixeTmux)) << tmuxDe(nom).toStdString();
        EXPECT_EQ(dossierDe(nom), s_depot) << "opened in the repository the scene is about";
        EXPECT_EQ(agent(nom).value(QStringLiteral("etat")).toString(), QStringLiteral("au repos"));

        etape(QStringLiteral("%1's tool is told of 24-bit colour").arg(nom));
        const QStringList env = environnementDeLOutil(nom);
        EXPECT_TRUE(env.contains(QStringLiteral("COLORTERM=truecolor"))) << env.join(u' ').toStdString();
        EXPECT_FALSE(ecranDe(nom).contains(QStringLiteral("True color"))) << ecranDe(nom).toStdString();
        if (r.garde) {
            *r.garde = nom;
            photo(QStringLiteral("CodexEtGeminiReels-pret-") + r.outil.cli);
            continue;
        }
        etape(QStringLiteral("%1 closed again: two agents are enough for what follows").arg(nom));
        const QString session = tmuxDe(nom);
        const auto fermeture = c().appel({QStringLiteral("fermer"), nom});
        EXPECT_EQ(fermeture.code, 0) << fermeture.texte.toStdString();
        EXPECT_TRUE(attendreQue([&] { return !c().sessionsTmux().contains(session); },
                                QStringLiteral("%1's session gone").arg(nom)));
    }
    EXPECT_EQ(noms(), (QStringList{s_codex, s_gemini}));
}

// Working while the model streams, then asking its own permission before a command: a text
// for it meanwhile waits on its card, the console never says it finished, a short card keeps
// saying it needs its user; once answered it runs the command, is idle, and takes the text once.
TEST_F(CodexEtGeminiReels, EachToolWorksAsksItsPermissionAndIsIdleOnceAnswered)
{
    ASSERT_FALSE(s_codex.isEmpty());
    ASSERT_FALSE(s_gemini.isEmpty());
    for (const QString &nom : {s_codex, s_gemini}) {
        const OutilReel &outil = outilDe(nom);
        const QString histoire =
            QStringLiteral("Il était une fois un dépôt, %1, qui grandissait ligne à ligne.").arg(nom);
        const QString fichier = QStringLiteral("permis-%1.txt").arg(outil.cli);
        const QString fait = QStringLiteral("Fichier %1 créé.").arg(fichier);
        const QString retenu = QStringLiteral("ajoute une ligne au journal pour %1").arg(outil.cli);
        // Over two passes of the cockpit's reading of its screens, which come every 2 s: the
        // card may have changed size just before, and its first pass after that waits.
        s_modeles->jouer(
            {TourModele::parle(QStringLiteral("raconte"), histoire, 10, 500),
             TourModele::demande(QStringLiteral("crée"), QStringLiteral("touch ") + fichier, fait),
             TourModele::parle(QStringLiteral("ajoute une ligne"),
                               QStringLiteral("Ligne ajoutée, ") + nom + u'.'),
             TourModele::parle({}, QStringLiteral("Réponse par défaut."))});

        etape(QStringLiteral("%1 is asked for a story the model streams slowly: it works").arg(nom));
        const auto raconte =
            c().appel({QStringLiteral("commande"), nom + QStringLiteral(", raconte l'histoire du dépôt")});
        EXPECT_EQ(raconte.code, 0) << raconte.texte.toStdString();
        ASSERT_TRUE(attendreQue(
            [&] {
                return activiteDe(nom) == QStringLiteral("travaille") && ecranDe(nom).contains(outil.travail);
            },
            QStringLiteral("%1 working, its working line on its card").arg(nom)))
            << ecranDe(nom).toStdString();
        EXPECT_EQ(agent(nom).value(QStringLiteral("etat")).toString(), QStringLiteral("travaille"));
        photo(QStringLiteral("CodexEtGeminiReels-travaille-") + outil.cli);
        ASSERT_TRUE(attendreQue([&] { return ecranDe(nom).contains(histoire); },
                                QStringLiteral("the whole story on %1's card").arg(nom)))
            << ecranDe(nom).toStdString();
        ASSERT_TRUE(idle(nom, QStringLiteral("%1 idle once its answer is complete").arg(nom)));

        etape(QStringLiteral("%1 is asked to create a file: it asks its own permission first").arg(nom));
        const auto cree =
            c().appel({QStringLiteral("commande"), nom + QStringLiteral(", crée le fichier de permis")});
        EXPECT_EQ(cree.code, 0) << cree.texte.toStdString();
        ASSERT_TRUE(attendreQue(
            [&] {
                return activiteDe(nom) == QStringLiteral("besoin") && ecranDe(nom).contains(outil.permission);
            },
            QStringLiteral("%1 waiting on its permission prompt").arg(nom)))
            << ecranDe(nom).toStdString();
        EXPECT_EQ(agent(nom).value(QStringLiteral("etat")).toString(), QStringLiteral("attend une réponse"));
        EXPECT_FALSE(QFile::exists(s_depot + u'/' + fichier)) << "nothing runs before the user says so";
        const QStringList finisAvant = annonces(nom, QStringLiteral(" fini"));
        photo(QStringLiteral("CodexEtGeminiReels-permission-") + outil.cli);
        ASSERT_TRUE(attendreQue([&] { return !annonces(nom, QStringLiteral("a besoin de vous")).isEmpty(); },
                                QStringLiteral("the console saying %1 needs its user").arg(nom)))
            << c().historique().mid(0, 6).join(u'|').toStdString();
        const QStringList besoins = annonces(nom, QStringLiteral("besoin de vous"));

        if (nom == s_gemini) {
            etape(
                QStringLiteral(
                    "%1's card made short, its question's last lines out of sight: still « besoin de vous »")
                    .arg(nom));
            const auto hauteur = [&] {
                return c()
                    .tmux({QStringLiteral("display-message"), QStringLiteral("-p"), QStringLiteral("-t"),
                           tmuxDe(nom), QStringLiteral("#{pane_height}")})
                    .trimmed()
                    .toInt();
            };
            const int avant = hauteur();
            const auto scene = c().appel({QStringLiteral("ranger"), QStringLiteral("scene")});
            EXPECT_EQ(scene.code, 0) << scene.texte.toStdString();
            ASSERT_TRUE(attendreQue(
                [&] { return hauteur() < 13; },
                QStringLiteral("%1's card shorter than its question (%2 rows before)").arg(nom).arg(avant)));
            // Two passes of the cockpit's reading after the cut, the pill looked at all along.
            QStringList vus;
            QElapsedTimer depuis;
            depuis.start();
            attendreQue(
                [&] {
                    const QString a = activiteDe(nom);
                    if (a != QStringLiteral("besoin"))
                        vus << a;
                    return depuis.elapsed() > 4500;
                },
                QStringLiteral("two passes of the cockpit's reading"), 10000);
            EXPECT_TRUE(vus.isEmpty()) << vus.join(u' ').toStdString();
            EXPECT_EQ(agent(nom).value(QStringLiteral("etat")).toString(),
                      QStringLiteral("attend une réponse"));
            EXPECT_EQ(annonces(nom, QStringLiteral("besoin de vous")), besoins)
                << "its call did not ring again";
            photo(QStringLiteral("CodexEtGeminiReels-carte-courte-") + outil.cli);
            const auto grille = c().appel({QStringLiteral("ranger"), QStringLiteral("grille")});
            EXPECT_EQ(grille.code, 0) << grille.texte.toStdString();
            EXPECT_TRUE(attendreQue([&] { return hauteur() >= 13; },
                                    QStringLiteral("%1's card tall again").arg(nom)));
            attendreImmobile(QRect(0, 30, 1440, 720), QStringLiteral("the cards at rest in their grid"));
        }
        etape(QStringLiteral("« %1, %2 » while it asks: held on its card and in the door's state")
                  .arg(nom, retenu));
        const auto tenu = c().appel({QStringLiteral("commande"), nom + QStringLiteral(", ") + retenu});
        EXPECT_EQ(tenu.code, 0) << tenu.texte.toStdString();
        ASSERT_TRUE(attendreQue([&] { return !enAttente(nom).isEmpty(); },
                                QStringLiteral("the text waiting for %1 in the door's state").arg(nom)));
        EXPECT_EQ(enAttente(nom),
                  (QJsonArray{QJsonObject{
                      {QStringLiteral("texte"), retenu},
                      {QStringLiteral("raison"), QStringLiteral("il attend une réponse à l'écran")}}}))
            << QJsonDocument(enAttente(nom)).toJson().constData();
        photo(QStringLiteral("CodexEtGeminiReels-texte-tenu-") + outil.cli);

        EXPECT_EQ(annonces(nom, QStringLiteral(" fini")), finisAvant)
            << "never said to have finished while it asks: "
            << c().historique().mid(0, 6).join(u'|').toStdString();
        EXPECT_TRUE(tours(outil, retenu).isEmpty()) << "nothing typed into its question";

        etape(QStringLiteral("%1's permission given: the command runs, then the held text goes, once")
                  .arg(nom));
        const auto oui = c().appel({QStringLiteral("envoyer_touches"), nom, QStringLiteral("entree")});
        EXPECT_EQ(oui.code, 0) << oui.texte.toStdString();
        ASSERT_TRUE(attendreQue([&] { return ecranDe(nom).contains(fait); },
                                QStringLiteral("%1's closing answer on its card").arg(nom)))
            << ecranDe(nom).toStdString();
        EXPECT_TRUE(QFile::exists(s_depot + u'/' + fichier));
        ASSERT_TRUE(
            attendreQue([&] { return ecranDe(nom).contains(QStringLiteral("Ligne ajoutée, ") + nom); },
                        QStringLiteral("%1 answering the held text").arg(nom)))
            << ecranDe(nom).toStdString();
        EXPECT_EQ(tours(outil, retenu).size(), 1) << "submitted once";
        EXPECT_TRUE(enAttente(nom).isEmpty());
        EXPECT_TRUE(idle(nom, QStringLiteral("%1 idle after its last answer").arg(nom)));
        photo(QStringLiteral("CodexEtGeminiReels-repondu-") + outil.cli);
    }
}

// An order for a tool by its call sign, by each road a user has: typed in the console, and
// harlunectl's commande, dicter and souffler. Each reaches the tool's model once, as one
// submitted prompt, its answer shows on the card, and the cockpit sees the tool idle again.
TEST_F(CodexEtGeminiReels, AnOrderByNameReachesEachToolOnceByEveryRoad)
{
    ASSERT_FALSE(s_codex.isEmpty());
    ASSERT_FALSE(s_gemini.isEmpty());
    using Sortie = wxtest::CockpitReel::Sortie;
    struct Route {
        QString quoi;
        QString fleur; // what the order asks for, one a road
        std::function<Sortie(const QString &nom, const QString &texte)> donner;
    };
    const QList<Route> routes{
        // xdotool types plain letters into the console.
        {QStringLiteral("typed in the console"), QStringLiteral("violette"),
         [&](const QString &nom, const QString &texte) {
             commander(nom + QStringLiteral(", ") + texte);
             return Sortie{0, {}};
         }},
        {QStringLiteral("harlunectl commande"), QStringLiteral("pervenche"),
         [&](const QString &nom, const QString &texte) {
             return c().appel({QStringLiteral("commande"), nom + QStringLiteral(", ") + texte});
         }},
        {QStringLiteral("harlunectl dicter"), QStringLiteral("jonquille"),
         [&](const QString &nom, const QString &texte) {
             return c().appel({QStringLiteral("dicter"), texte, QStringLiteral("--agent"), nom});
         }},
        {QStringLiteral("harlunectl souffler"), QStringLiteral("capucine"),
         [&](const QString &nom, const QString &texte) {
             return c().appel({QStringLiteral("souffler"), texte, QStringLiteral("--agent"), nom});
         }},
    };
    for (const QString &nom : {s_codex, s_gemini}) {
        const OutilReel &outil = outilDe(nom);
        for (const Route &r : routes) {
            const QString ordre = QStringLiteral("cueille la %1 du jardin pour %2").arg(r.fleur, outil.cli);
            const QString reponse = QStringLiteral("Voilà, %1 : une fleur de plus au bouquet.").arg(nom);
            s_modeles->jouer({TourModele::parle(r.fleur, reponse),
                              TourModele::parle({}, QStringLiteral("Réponse par défaut."))});
            etape(QStringLiteral("« %1, %2 » %3").arg(nom, ordre, r.quoi));
            const auto sortie = r.donner(nom, ordre);
            EXPECT_EQ(sortie.code, 0) << sortie.texte.toStdString();
            EXPECT_FALSE(sortie.texte.contains(QStringLiteral("attend"))) << sortie.texte.toStdString();
            ASSERT_TRUE(
                attendreQue([&] { return tours(outil, ordre).size() == 1 && ecranDe(nom).contains(reponse); },
                            QStringLiteral("%1's answer on its card").arg(nom)))
                << ecranDe(nom).toStdString();
            EXPECT_TRUE(idle(nom, QStringLiteral("%1 idle again").arg(nom)));
            EXPECT_EQ(tours(outil, ordre).size(), 1) << "submitted once";
            EXPECT_EQ(tours(nom == s_codex ? geminiReel : codexReel, ordre).size(), 0)
                << "the other tool heard nothing";
            EXPECT_TRUE(enAttente(nom).isEmpty());
            // Typed into the prompt, then sent: nothing left in the tool's input.
            EXPECT_TRUE(ecranDe(nom).contains(outil.invite)) << ecranDe(nom).toStdString();
        }
        photo(QStringLiteral("CodexEtGeminiReels-routes-") + outil.cli);
    }
}

// codex's card turns to its conversation, read from the rollout transcript codex itself
// writes: the user's orders and the answers. gemini's card has no such face.
TEST_F(CodexEtGeminiReels, CodexsConversationFaceReadsItsRolloutTranscript)
{
    ASSERT_FALSE(s_codex.isEmpty());
    etape(QStringLiteral("codex wrote its rollout transcript in ~/.codex/sessions"));
    const QStringList rollouts = wxtest::OutilsReels::transcripts(c().maison, QStringLiteral("codex"));
    ASSERT_FALSE(rollouts.isEmpty());
    const QString transcript = QString::fromUtf8(wxtest::lireFichier(rollouts.last()));
    EXPECT_TRUE(transcript.contains(QStringLiteral("cueille la capucine du jardin pour codex")))
        << rollouts.last().toStdString();
    EXPECT_TRUE(
        transcript.contains(QStringLiteral("Voilà, %1 : une fleur de plus au bouquet.").arg(s_codex)));

    etape(QStringLiteral("the conversation button of %1's card pressed, at the left of its header")
              .arg(s_codex));
    const auto grille = c().appel({QStringLiteral("ranger"), QStringLiteral("grille")});
    EXPECT_EQ(grille.code, 0) << grille.texte.toStdString();
    // The two cards side by side: codex's on the left, its header's buttons at its right end.
    const QRect carte(20, 95, 690, 690);
    attendreImmobile(QRect(0, 30, 1440, 720), QStringLiteral("the cards at rest in their grid"));
    const QImage terminal = photo(QStringLiteral("CodexEtGeminiReels-face-terminal"));
    // gemini writes its sessions too, but the cockpit has no reader for them: its card's header
    // has nothing where codex's has its conversation button.
    EXPECT_FALSE(wxtest::OutilsReels::transcripts(c().maison, QStringLiteral("gemini")).isEmpty());
    EXPECT_GT(clairs(terminal, QRect(604, 64, 22, 20), 70), 0);
    EXPECT_EQ(clairs(terminal, QRect(1317, 64, 22, 20), 70), 0);
    cliquer(615, 74);
    ASSERT_TRUE(attendreDessin(terminal, carte, QStringLiteral("the conversation face")));
    attendreImmobile(carte, QStringLiteral("the conversation at rest"));
    const QImage conversation = photo(QStringLiteral("CodexEtGeminiReels-face-conversation"));
    // The user's messages are teal bubbles at the right, one for each of the seven orders codex
    // was given; its terminal face had none.
    const auto bulle = [](QRgb p) { return qGreen(p) > qRed(p) + 15 && qBlue(p) > qRed(p) + 20; };
    const QRect droite(300, 95, 410, 680);
    EXPECT_EQ(taches(conversation, droite, bulle, 2000).size(), 7);
    EXPECT_TRUE(taches(terminal, droite, bulle, 2000).isEmpty());

    etape(QStringLiteral("back to the terminal"));
    cliquer(615, 74);
    EXPECT_TRUE(attendreDessin(conversation, carte, QStringLiteral("the terminal face again")));
    // The pointer leaves the button, and its tooltip goes.
    c().xdo({QStringLiteral("mousemove"), QStringLiteral("1100"), QStringLiteral("885")});
    attendreImmobile(carte, QStringLiteral("the terminal at rest"));
}

// A model that refuses: the tool shows the error on its card, and the cockpit sees it idle
// again at once, not working for ever.
TEST_F(CodexEtGeminiReels, AnErrorReplyShowsOnTheCardAndTheToolIsIdleAfterIt)
{
    ASSERT_FALSE(s_codex.isEmpty());
    s_modeles->jouer(
        {TourModele::echoue(QStringLiteral("casse"), 400, QStringLiteral("Refus du modèle local.")),
         TourModele::parle({}, QStringLiteral("Réponse par défaut."))});
    for (const QString &nom : {s_codex, s_gemini}) {
        const OutilReel &outil = outilDe(nom);
        etape(QStringLiteral("%1 is given an order its model refuses").arg(nom));
        const auto sortie =
            c().appel({QStringLiteral("commande"), nom + QStringLiteral(", casse la branche")});
        EXPECT_EQ(sortie.code, 0) << sortie.texte.toStdString();
        ASSERT_TRUE(attendreQue(
            [&] {
                const QString e = ecranDe(nom);
                return e.contains(outil.erreur) && e.contains(QStringLiteral("Refus du modèle"));
            },
            QStringLiteral("the error on %1's card").arg(nom)))
            << ecranDe(nom).toStdString();
        EXPECT_TRUE(idle(nom, QStringLiteral("%1 idle after the error").arg(nom)));
        EXPECT_EQ(agent(nom).value(QStringLiteral("etat")).toString(), QStringLiteral("au repos"));
        photo(QStringLiteral("CodexEtGeminiReels-erreur-") + outil.cli);
    }
}

// codex ended by Ctrl+C twice, gemini by /quit: each card keeps its tool's last screen and
// how it ended, the door says it ended, never that it rests, and nothing of either tool is
// left running.
TEST_F(CodexEtGeminiReels, EachToolEndsAndItsCardKeepsItsLastScreenAndHowItEnded)
{
    ASSERT_FALSE(s_codex.isEmpty());
    struct Fin {
        QString nom;
        QStringList arguments;
    };
    for (const Fin &f :
         {Fin{s_codex, {QStringLiteral("envoyer_touches"), s_codex, QStringLiteral("ctrl+c ctrl+c")}},
          Fin{s_gemini,
              {QStringLiteral("souffler"), QStringLiteral("/quit"), QStringLiteral("--agent"), s_gemini}}}) {
        const OutilReel &outil = outilDe(f.nom);
        etape(QStringLiteral("%1's tool ended by its user").arg(f.nom));
        const QString session = tmuxDe(f.nom);
        const auto sortie = c().appel(f.arguments);
        EXPECT_EQ(sortie.code, 0) << sortie.texte.toStdString();
        ASSERT_TRUE(attendreQue(
            [&] { return agent(f.nom).value(QStringLiteral("activite")) == QStringLiteral("mort"); },
            QStringLiteral("the door saying %1 ended").arg(f.nom)))
            << ecranDe(f.nom).toStdString();
        const QJsonObject vu = agent(f.nom);
        EXPECT_TRUE(vu.value(QStringLiteral("fin")).toString().startsWith(QStringLiteral("terminé")))
            << QJsonDocument(vu).toJson().constData();
        EXPECT_EQ(vu.value(QStringLiteral("etat")).toString(), vu.value(QStringLiteral("fin")).toString());
        EXPECT_TRUE(c().ctl({QStringLiteral("etat")}).contains(f.nom + QStringLiteral(" terminé")))
            << c().ctl({QStringLiteral("etat")}).toStdString();

        etape(QStringLiteral("%1's card keeps its last screen").arg(f.nom));
        const QString ecran = c().ctl({QStringLiteral("lire_terminal"), f.nom});
        EXPECT_TRUE(ecran.contains(outil.fin)) << ecran.toStdString();
        EXPECT_EQ(c().tmux({QStringLiteral("display-message"), QStringLiteral("-p"), QStringLiteral("-t"),
                            session, QStringLiteral("#{pane_dead}")})
                      .trimmed(),
                  QStringLiteral("1"));
        photo(QStringLiteral("CodexEtGeminiReels-fin-") + outil.cli);
    }

    etape(QStringLiteral("nothing of codex or gemini runs on in this home"));
    const QByteArray maison = "HOME=" + c().maison.toUtf8();
    QStringList restes;
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        if (pid.toInt() <= 0)
            continue;
        QFile env(QStringLiteral("/proc/%1/environ").arg(pid)),
            ligne(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!env.open(QIODevice::ReadOnly) || !env.readAll().split('\0').contains(maison) ||
            !ligne.open(QIODevice::ReadOnly))
            continue;
        // The cards' tmux clients name the tools in their command lines; the tools run as node
        // (codex's launcher, gemini) and as codex's own program.
        const QString programme = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
        const QString commande = QString::fromUtf8(ligne.readAll()).replace(QChar(0), u' ');
        if (programme.endsWith(QStringLiteral("/node")) || programme.contains(QStringLiteral("codex")))
            restes << pid + u' ' + programme + u' ' + commande.left(200);
    }
    EXPECT_TRUE(restes.isEmpty()) << restes.join(u'\n').toStdString();
}

} // namespace
