#include "journeys/ParcoursReels.h"

#include "support/Attente.h"
#include "support/OutilsReels.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>

#include <csignal>
#include <functional>
#include <memory>
#include <optional>

// A user drives the real claude (the pinned Claude Code, talking to a local stand-in of the
// model API) in a git repository: opened by every road, followed through its life on its card
// and in the door's state, given orders by name by every road (once while its machine holds it
// still), held back behind its own permission prompt, read as a conversation, reviewed in the
// Files window, moved about the canvas while it asks, found again after the cockpit restarts,
// back at rest once its question is refused with Escape, and started with true colours.
namespace {

class ClaudeReel : public wxtest::ParcoursReels {
protected:
    static void SetUpTestSuite()
    {
        ouvrirCockpit({}, [](wxtest::CockpitReel &k) {
            k.enregistrerLaVoix();
            QByteArray vingt;
            for (int i = 1; i <= 20; ++i)
                vingt += "ligne " + QByteArray::number(i) + "\n";
            const QString depot = k.maison + QStringLiteral("/chantier");
            wxtest::depotGit(depot, {{QStringLiteral("src/main.cpp"), vingt}});
            demarrerModeles(k, scenario());
            wxtest::OutilsReels::preparer(k, *s_modeles, wxtest::Accueil::pret, {depot});
        });
    }

    // What the stand-in answers, whichever case asks: each order carries words of its own.
    static QList<wxtest::TourModele> scenario()
    {
        using wxtest::TourModele;
        return {
            // Long enough for the card to be read while claude works on it.
            TourModele::parle(
                QStringLiteral("histoire lente"),
                QStringLiteral("Il était une fois un dépôt bien rangé, puis vint un agent patient."), 14,
                400),
            TourModele::demande(QStringLiteral("crée le témoin"), QStringLiteral("touch temoin.txt"),
                                QStringLiteral("Le témoin est créé.")),
            TourModele::parle(QStringLiteral("fruit abricot"),
                              QStringLiteral("Abricot reçu par la console.")),
            TourModele::parle(QStringLiteral("fruit banane"), QStringLiteral("Banane reçue par la porte.")),
            TourModele::parle(QStringLiteral("fruit cerise"), QStringLiteral("Cerise reçue en dictée.")),
            TourModele::parle(QStringLiteral("fruit datte"), QStringLiteral("Datte reçue en souffle.")),
            TourModele::parle(QStringLiteral("fruit figue"), QStringLiteral("Figue reçue par l'outil MCP.")),
            // Commands that write: claude runs the ones that only read without asking.
            TourModele::demande(QStringLiteral("marque le dépôt"), QStringLiteral("touch marque.txt"),
                                QStringLiteral("Le dépôt est marqué.")),
            TourModele::parle(QStringLiteral("le mot kiwi"), QStringLiteral("Kiwi noté après la question.")),
            TourModele::edite(QStringLiteral("réécris la ligne douze"), QStringLiteral("src/main.cpp"),
                              douze(), QStringLiteral("La ligne douze est réécrite.")),
            TourModele::parle(QStringLiteral("Pourquoi ce changement ?"),
                              QStringLiteral("Parce que la revue le demandait.")),
            TourModele::demande(QStringLiteral("prépare la construction"),
                                QStringLiteral("mkdir -p construit"),
                                QStringLiteral("La construction est prête.")),
            TourModele::edite(QStringLiteral("réécris la ligne trois"), QStringLiteral("src/main.cpp"),
                              QStringLiteral("ligne trois\n"),
                              QStringLiteral("La ligne trois est réécrite.")),
            TourModele::parle({}, QStringLiteral("Réponse par défaut.")),
        };
    }
    static QString douze()
    {
        QString t;
        for (int i = 1; i <= 20; ++i)
            t += i == 12 ? QStringLiteral("ligne douze\n") : QStringLiteral("ligne %1\n").arg(i);
        return t;
    }

    static QString chantier() { return c().maison + QStringLiteral("/chantier"); }

    // The door's entry for that agent, empty when it lists none.
    QJsonObject agent(const QString &nom)
    {
        for (const QJsonValue &a : etat().value(QStringLiteral("agents")).toArray())
            if (a.toObject().value(QStringLiteral("nom")).toString() == nom)
                return a.toObject();
        return {};
    }

    QStringList connus()
    {
        QStringList l;
        for (const auto &[n, t] : agents())
            l << n;
        return l;
    }

    // After `geste`, the agent that joined the door's list once claude's prompt shows in its
    // pane; the door's words for it meanwhile in `vus`.
    QString claudeOuvert(const std::function<void()> &geste, QStringList *vus = nullptr)
    {
        const QStringList avant = connus();
        geste();
        QString nom;
        attendreQue(
            [&] {
                for (const QJsonValue &a : etat().value(QStringLiteral("agents")).toArray()) {
                    const QJsonObject o = a.toObject();
                    if (avant.contains(o.value(QStringLiteral("nom")).toString()))
                        continue;
                    nom = o.value(QStringLiteral("nom")).toString();
                    if (vus &&
                        (vus->isEmpty() || vus->last() != o.value(QStringLiteral("activite")).toString()))
                        vus->append(o.value(QStringLiteral("activite")).toString());
                    return auRepos(nom);
                }
                return false;
            },
            QStringLiteral("a new claude at its prompt"), 60000);
        return auRepos(nom) ? nom : QString();
    }

    // The non-side requests the stand-in received whose user's words hold `texte`.
    QList<wxtest::RequeteModele> demandesAvec(const QString &texte)
    {
        QList<wxtest::RequeteModele> l;
        for (const wxtest::RequeteModele &r : modeles().requetes())
            if (!r.annexe && r.texte.contains(texte))
                l.append(r);
        return l;
    }

    // The words tesseract reads in `zone` of the screen, upper-cased on one line.
    QString lu(const QRect &zone, int echelle = 3)
    {
        const QImage ecran = photo(QStringLiteral("attente"));
        if (ecran.isNull())
            return {};
        return lireImage(ecran.copy(zone).scaled(zone.size() * echelle, Qt::IgnoreAspectRatio,
                                                 Qt::SmoothTransformation),
                         {QStringLiteral("-l"), QStringLiteral("fra"), QStringLiteral("--psm"),
                          QStringLiteral("11")})
            .simplified()
            .toUpper();
    }

    // The band of the cards' headers when they stand in a row at the top of the canvas.
    static QRect entetes(int gauche = 0, int droite = 1440) { return QRect(gauche, 60, droite - gauche, 28); }
    static constexpr int milieu = 720;
    static QRect toileEntiere() { return QRect(0, 30, 1440, 770); }

    // claude's permission dialog has stood in the pane long enough to take a key: it drops a
    // key sent the instant it appears, and says nothing once it listens.
    bool dialogueStable(const QString &nom, const QString &question)
    {
        QElapsedTimer vu;
        return attendreQue(
            [&] {
                if (!ecranDe(nom).contains(question)) {
                    vu.invalidate();
                    return false;
                }
                if (!vu.isValid())
                    vu.start();
                return vu.elapsed() >= 500;
            },
            QStringLiteral("%1's dialog « %2 »").arg(nom, question), 30000);
    }

    // The user clicks into the card at `dans` and answers claude's dialog with Return (its
    // first choice, « Yes », is the one selected), then the dialog goes.
    void repondreOui(const QString &nom, QPoint dans,
                     const QString &question = QStringLiteral("Do you want to"))
    {
        etape(QStringLiteral("%1's dialog answered from its card: a click into it, Return").arg(nom));
        ASSERT_TRUE(dialogueStable(nom, question));
        cliquer(dans.x(), dans.y());
        touches(QStringLiteral("Return"));
        ASSERT_TRUE(attendreQue([&] { return !ecranDe(nom).contains(question); },
                                QStringLiteral("%1's dialog gone").arg(nom)))
            << ecranDe(nom).toStdString();
    }

    // The controls of a card's header inside `bande` (its right end, left of the card's
    // border), right to left: the glyphs drawn lighter than the header's band.
    static QList<QRect> controles(const QImage &ecran, const QRect &bande)
    {
        QList<QRect> l;
        for (const QRect &r : taches(
                 ecran, bande, [](QRgb p) { return qGray(p) > 60; }, 6))
            if (r.height() <= 18)
                l.append(r);
        std::sort(l.begin(), l.end(), [](const QRect &a, const QRect &b) { return a.left() > b.left(); });
        return l;
    }

    // A drag of the hand from `de` to `a`, at a hand's pace: a move every 30 ms.
    void glisser(QPoint de, QPoint a)
    {
        QStringList suite{QStringLiteral("mousedown"), QStringLiteral("1")};
        for (int i = 1; i <= 10; ++i) {
            const QPoint p = de + (a - de) * i / 10;
            suite << QStringLiteral("sleep") << QStringLiteral("0.03") << QStringLiteral("mousemove")
                  << QString::number(p.x()) << QString::number(p.y());
        }
        suite << QStringLiteral("mouseup") << QStringLiteral("1");
        c().xdo(suite);
    }

    // The card's conversation button, in its header: clicked, the face it turns to drawn and at
    // rest. Its place, for the click back; none when the header shows no controls.
    std::optional<QPoint> basculerConversation(const QString &photoAvant, const QString &face)
    {
        const QImage avant = photo(photoAvant);
        const QList<QRect> boutons = controles(avant, QRect(1000, 62, 418, 24));
        if (boutons.size() < 4) {
            ADD_FAILURE() << "no controls in the header";
            return std::nullopt;
        }
        // From the right: close, pin, widen, then the conversation.
        const QPoint bouton = boutons[3].center();
        cliquer(bouton.x(), bouton.y());
        if (!attendreDessin(avant, QRect(20, 100, 1400, 600), face))
            return std::nullopt;
        attendreImmobile(toileEntiere(), face + QStringLiteral(" at rest"));
        return bouton;
    }

    // The door's environment claude was started with, from its process.
    QMap<QString, QString> environnementDe(const QString &nom)
    {
        QMap<QString, QString> env;
        const QString pane = c().tmux({QStringLiteral("display-message"), QStringLiteral("-p"),
                                       QStringLiteral("-t"), tmuxDe(nom), QStringLiteral("#{pane_pid}")})
                                 .trimmed();
        // The pane runs a small wrapper: claude is its descendant.
        QStringList file{pane};
        while (!file.isEmpty()) {
            const QString pid = file.takeFirst();
            const QByteArray ligne = wxtest::lireFichier(QStringLiteral("/proc/%1/cmdline").arg(pid));
            const QString programme = QString::fromUtf8(ligne.left(ligne.indexOf('\0')));
            if (QFileInfo(programme).fileName().startsWith(QStringLiteral("claude"))) {
                for (const QByteArray &v :
                     wxtest::lireFichier(QStringLiteral("/proc/%1/environ").arg(pid)).split('\0'))
                    if (const qsizetype egal = v.indexOf('='); egal > 0)
                        env.insert(QString::fromUtf8(v.left(egal)), QString::fromUtf8(v.mid(egal + 1)));
                return env;
            }
            for (const QString &t :
                 QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
                file += QString::fromLatin1(
                            wxtest::lireFichier(QStringLiteral("/proc/%1/task/%2/children").arg(pid, t)))
                            .split(u' ', Qt::SkipEmptyParts);
        }
        return env;
    }

    // The claude opened in the repository, through every case.
    static inline QString s_claude;
};

TEST_F(ClaudeReel, EveryRoadOpensARealClaudeAndItsCardFollowsItsWholeLife)
{
    passerAccueil();
    etape(QStringLiteral("the door: harlunectl ouvrir_agent --cli claude --dossier chantier"));
    QStringList depart;
    s_claude = claudeOuvert(
        [&] {
            const auto sortie =
                c().appel({QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"), QStringLiteral("claude"),
                           QStringLiteral("--dossier"), chantier()});
            EXPECT_EQ(sortie.code, 0) << sortie.texte.toStdString();
        },
        &depart);
    ASSERT_FALSE(s_claude.isEmpty());
    EXPECT_TRUE(tmuxDe(s_claude).startsWith(QStringLiteral("harlune-claude")))
        << tmuxDe(s_claude).toStdString();
    etape(QStringLiteral(
        "while it started the door never said it asked or ended, and once at its prompt it is idle"));
    EXPECT_FALSE(depart.contains(QStringLiteral("besoin")) || depart.contains(QStringLiteral("mort")))
        << depart.join(u' ').toStdString();
    EXPECT_TRUE(attendreQue([&] { return activiteDe(s_claude) == QStringLiteral("idle"); },
                            QStringLiteral("%1 idle at its prompt").arg(s_claude)))
        << depart.join(u' ').toStdString();
    EXPECT_EQ(etat().value(QStringLiteral("dossier")).toString(), chantier());
    photo(QStringLiteral("ClaudeReel-porte"));

    struct Route {
        QString quoi;
        std::function<void()> ouvrir;
    };
    const QList<Route> routes{
        // With a card on the canvas and none under the gaze, Tab takes the keyboard to the
        // cards, and the down arrow only moves a highlight already there: the user clicks the row.
        {QStringLiteral("the palette: Ctrl+K, « Claude Code », a click on its first row"),
         [&] {
             // Left of the toasts that come and go above the console's middle.
             const QRect liste(250, 560, 380, 270);
             ASSERT_TRUE(paletteAvec(QStringLiteral("Claude Code"), liste));
             const auto lignes = lignesEncrees(photo(QStringLiteral("ClaudeReel-palette")), liste);
             ASSERT_FALSE(lignes.isEmpty()) << "no row in the palette";
             cliquer(380, (lignes.first().first + lignes.first().second) / 2);
         }},
        {QStringLiteral("Ctrl+T"),
         [&] {
             cliquer(560, 860);
             touches(QStringLiteral("ctrl+t"));
         }},
        {QStringLiteral("the menu bar: Canvas, Nouveau terminal"),
         [&] {
             const QRect item(200, 272, 240, 20);
             const QImage avant = photo(QStringLiteral("attente"));
             cliquer(222, 12);
             attendreDessin(avant, item, QStringLiteral("the Canvas menu open"));
             cliquer(254, 282);
         }},
        {QStringLiteral("an order in the console: « ouvre claude »"),
         [&] { commander(QStringLiteral("ouvre claude")); }},
    };
    QString dernier;
    for (const Route &r : routes) {
        etape(QStringLiteral("a claude opened by ") + r.quoi);
        const QString nom = claudeOuvert(r.ouvrir);
        ASSERT_FALSE(nom.isEmpty()) << r.quoi.toStdString();
        EXPECT_TRUE(tmuxDe(nom).startsWith(QStringLiteral("harlune-claude"))) << tmuxDe(nom).toStdString();
        EXPECT_TRUE(ecranDe(nom).contains(QStringLiteral("~/chantier"))) << ecranDe(nom).toStdString();
        EXPECT_TRUE(attendreQue([&] { return activiteDe(nom) == QStringLiteral("idle"); },
                                QStringLiteral("%1 idle at its prompt").arg(nom)));
        if (!dernier.isEmpty()) {
            const auto ferme = c().appel({QStringLiteral("fermer"), dernier});
            EXPECT_EQ(ferme.code, 0) << ferme.texte.toStdString();
        }
        dernier = nom;
    }
    ASSERT_TRUE(attendreQue([&] { return agents().size() == 2; }, QStringLiteral("two claudes left")));
    const QString b = dernier;
    // Two cards side by side: the repository's claude on the left, the newest on the right.
    attendreImmobile(toileEntiere(), QStringLiteral("the two cards in place"));
    photo(QStringLiteral("ClaudeReel-deux-cartes"));

    etape(QStringLiteral("%1 told a slow story: the door and its card say it works").arg(b));
    ASSERT_EQ(
        c().appel({QStringLiteral("commande"), b + QStringLiteral(", raconte une histoire lente")}).code, 0);
    EXPECT_TRUE(attendreQue([&] { return activiteDe(b) == QStringLiteral("travaille"); },
                            QStringLiteral("the door saying %1 works").arg(b)));
    EXPECT_TRUE(attendreQue([&] { return lu(entetes(milieu)).contains(QStringLiteral("TRAVAILLE")); },
                            QStringLiteral("« travaille » on %1's card").arg(b), 8000));
    photo(QStringLiteral("ClaudeReel-travaille"));
    EXPECT_TRUE(attendreQue([&] { return ecranDe(b).contains(QStringLiteral("un agent patient")); },
                            QStringLiteral("the story on %1's card").arg(b)));
    EXPECT_TRUE(attendreQue([&] { return activiteDe(b) == QStringLiteral("idle"); },
                            QStringLiteral("%1 idle once the story is told").arg(b)));

    etape(QStringLiteral("%1 asked for a command: claude's permission prompt, « besoin de vous »").arg(b));
    ASSERT_EQ(c().appel({QStringLiteral("commande"), b + QStringLiteral(", crée le témoin")}).code, 0);
    EXPECT_TRUE(attendreQue([&] { return activiteDe(b) == QStringLiteral("besoin"); },
                            QStringLiteral("the door saying %1 needs the user").arg(b)));
    EXPECT_TRUE(attendreQue([&] { return lu(entetes(milieu)).contains(QStringLiteral("BESOIN DE VOUS")); },
                            QStringLiteral("« besoin de vous » on %1's card").arg(b)));
    photo(QStringLiteral("ClaudeReel-besoin"));

    repondreOui(b, QPoint(1080, 400));
    EXPECT_TRUE(
        attendreQue([&] { return ecranDe(b).contains(QStringLiteral("Le témoin est créé.")) && auRepos(b); },
                    QStringLiteral("%1 back at its prompt").arg(b)))
        << ecranDe(b).toStdString();
    EXPECT_TRUE(QFile::exists(chantier() + QStringLiteral("/temoin.txt")));
    EXPECT_TRUE(attendreQue([&] { return activiteDe(b) == QStringLiteral("idle"); },
                            QStringLiteral("the door saying %1 is idle").arg(b)));
    EXPECT_TRUE(attendreQue([&] { return !lu(entetes(milieu)).contains(QStringLiteral("BESOIN")); },
                            QStringLiteral("no pill on %1's card at rest").arg(b)));
    photo(QStringLiteral("ClaudeReel-repondu"));

    etape(QStringLiteral("/exit typed into %1: claude ends, its card keeps its last screen and how it ended")
              .arg(b));
    cliquer(1080, 400);
    taper(QStringLiteral("/exit"));
    ASSERT_TRUE(attendreQue([&] { return ecranDe(b).contains(QStringLiteral("/exit")); },
                            QStringLiteral("/exit in %1's composer").arg(b)));
    touches(QStringLiteral("Return"));
    ASSERT_TRUE(
        attendreQue([&] { return agent(b).value(QStringLiteral("activite")) == QStringLiteral("mort"); },
                    QStringLiteral("the door saying %1 ended").arg(b)))
        << QJsonDocument(agent(b)).toJson().constData();
    EXPECT_EQ(agent(b).value(QStringLiteral("fin")).toString(), QStringLiteral("terminé"));
    const QString fin = c().ctl({QStringLiteral("lire_terminal"), b});
    EXPECT_TRUE(fin.contains(QStringLiteral("claude --resume"))) << fin.toStdString();
    EXPECT_TRUE(
        attendreQue([&] { return lu(QRect(milieu, 85, 720, 40)).contains(QStringLiteral("TERMINÉ")); },
                    QStringLiteral("« terminé » over %1's last screen").arg(b)));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(activiteDe(b), QStringLiteral("mort")) << "an ended claude is never idle";
    photo(QStringLiteral("ClaudeReel-fin"));

    const auto ferme = c().appel({QStringLiteral("fermer"), b});
    EXPECT_EQ(ferme.code, 0) << ferme.texte.toStdString();
    ASSERT_TRUE(
        attendreQue([&] { return agents().size() == 1; }, QStringLiteral("the repository's claude alone")));
}

TEST_F(ClaudeReel, AnOrderByNameReachesClaudeOnceByEveryRoad)
{
    ASSERT_FALSE(s_claude.isEmpty());
    const QString nom = s_claude;
    const QMap<QString, QString> env = environnementDe(nom);
    ASSERT_FALSE(env.value(QStringLiteral("HARLUNE_CONTROL_URL")).isEmpty())
        << "the door's address in claude's environment";

    struct Route {
        QString quoi, fruit, reponse;
        std::function<void(const QString &texte)> envoyer;
        // claude's tmux server held still as the text is typed, as a loaded machine holds it,
        // until the cockpit says its screen has not shown the text yet.
        bool tenuImmobile = false;
    };
    const QList<Route> routes{
        {QStringLiteral("typed in the console"), QStringLiteral("abricot"),
         QStringLiteral("Abricot reçu par la console."),
         [&](const QString &texte) { commander(nom + QStringLiteral(", ") + texte); }},
        {QStringLiteral("harlunectl commande"), QStringLiteral("banane"),
         QStringLiteral("Banane reçue par la porte."),
         [&](const QString &texte) {
             const auto s = c().appel({QStringLiteral("commande"), nom + QStringLiteral(", ") + texte});
             EXPECT_EQ(s.code, 0) << s.texte.toStdString();
         },
         true},
        {QStringLiteral("harlunectl dicter"), QStringLiteral("cerise"),
         QStringLiteral("Cerise reçue en dictée."),
         [&](const QString &texte) {
             const auto s = c().appel({QStringLiteral("dicter"), texte, QStringLiteral("--agent"), nom});
             EXPECT_EQ(s.code, 0) << s.texte.toStdString();
         }},
        {QStringLiteral("harlunectl souffler"), QStringLiteral("datte"),
         QStringLiteral("Datte reçue en souffle."),
         [&](const QString &texte) {
             const auto s = c().appel({QStringLiteral("souffler"), texte, QStringLiteral("--agent"), nom});
             EXPECT_EQ(s.code, 0) << s.texte.toStdString();
         }},
        {QStringLiteral("the MCP tool hrl_dicter, as an agent's tool calls it"), QStringLiteral("figue"),
         QStringLiteral("Figue reçue par l'outil MCP."),
         [&](const QString &texte) {
             QProcess mcp;
             QProcessEnvironment e = c().env;
             for (const char *cle : {"HARLUNE_CONTROL_URL", "HARLUNE_CONTROL_TOKEN", "HARLUNE_NODE_ID"})
                 e.insert(QString::fromLatin1(cle), env.value(QString::fromLatin1(cle)));
             mcp.setProcessEnvironment(e);
             mcp.start(wxtest::builtProgram(QStringLiteral("harlune-mcp")), {});
             ASSERT_TRUE(mcp.waitForStarted(10000));
             const QJsonObject appel{
                 {QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                 {QStringLiteral("id"), 2},
                 {QStringLiteral("method"), QStringLiteral("tools/call")},
                 {QStringLiteral("params"),
                  QJsonObject{{QStringLiteral("name"), QStringLiteral("hrl_dicter")},
                              {QStringLiteral("arguments"), QJsonObject{{QStringLiteral("texte"), texte},
                                                                        {QStringLiteral("agent"), nom}}}}}};
             mcp.write(
                 R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2024-11-05"}})"
                 "\n"
                 R"({"jsonrpc":"2.0","method":"notifications/initialized"})"
                 "\n" +
                 QJsonDocument(appel).toJson(QJsonDocument::Compact) + '\n');
             QByteArray lu;
             QJsonObject reponse;
             EXPECT_TRUE(wxtest::attendre(
                 [&] {
                     lu += mcp.readAllStandardOutput();
                     for (const QByteArray &l : lu.split('\n'))
                         if (const QJsonObject o = QJsonDocument::fromJson(l).object();
                             o.value(QStringLiteral("id")) == 2)
                             reponse = o;
                     return !reponse.isEmpty();
                 },
                 30000))
                 << lu.toStdString();
             mcp.closeWriteChannel();
             EXPECT_TRUE(mcp.waitForFinished(10000));
             const QJsonObject resultat = reponse.value(QStringLiteral("result")).toObject();
             EXPECT_FALSE(resultat.value(QStringLiteral("isError")).toBool(true))
                 << QJsonDocument(reponse).toJson().constData();
         }},
    };
    for (const Route &r : routes) {
        const QString texte = QStringLiteral("cite le fruit ") + r.fruit;
        etape(QStringLiteral("« %1 » for %2, %3").arg(texte, nom, r.quoi));
        const qint64 serveur = r.tenuImmobile ? c().tmux({QStringLiteral("display-message"),
                                                          QStringLiteral("-p"), QStringLiteral("#{pid}")})
                                                    .trimmed()
                                                    .toLongLong()
                                              : 0;
        if (serveur > 0)
            ::kill(pid_t(serveur), SIGSTOP);
        r.envoyer(texte);
        if (serveur > 0) {
            EXPECT_TRUE(attendreQue(
                [&] {
                    const QJsonArray attente = agent(nom).value(QStringLiteral("en_attente")).toArray();
                    return !attente.isEmpty() && attente[0].toObject().value(QStringLiteral("raison")) ==
                                                     QStringLiteral("son écran ne l'a pas encore montré");
                },
                QStringLiteral("the door saying %1's screen has not shown the text yet").arg(nom)));
            ::kill(pid_t(serveur), SIGCONT);
        }
        EXPECT_TRUE(attendreQue([&] { return ecranDe(nom).contains(r.reponse); },
                                QStringLiteral("« %1 » on %2's card").arg(r.reponse, nom)))
            << ecranDe(nom).toStdString();
        EXPECT_TRUE(attendreQue([&] { return activiteDe(nom) == QStringLiteral("idle") && auRepos(nom); },
                                QStringLiteral("%1 idle again").arg(nom)));
        const auto demandes = demandesAvec(QStringLiteral("fruit ") + r.fruit);
        EXPECT_EQ(demandes.size(), 1) << r.quoi.toStdString();
        for (const auto &d : demandes)
            EXPECT_EQ(d.texte, texte) << r.quoi.toStdString();
        EXPECT_EQ(ecranDe(nom).count(texte), 1) << "typed once: " << ecranDe(nom).toStdString();
        // Its summary has moved on from its opening, and never tells claude's own chrome.
        const QString resume = c().ctl({QStringLiteral("resumer"), nom});
        EXPECT_FALSE(resume.contains(QStringLiteral("démarre"))) << resume.toStdString();
        EXPECT_FALSE(resume.contains(QStringLiteral("/effort"))) << resume.toStdString();
        photo(QStringLiteral("ClaudeReel-ordre-") + r.fruit);
    }
}

TEST_F(ClaudeReel, ATextWhileClaudeAsksWaitsOnItsCardAndGoesOnceAnswered)
{
    ASSERT_FALSE(s_claude.isEmpty());
    const QString nom = s_claude;
    etape(QStringLiteral("%1 asked to mark the repository: its permission prompt").arg(nom));
    ASSERT_EQ(c().appel({QStringLiteral("commande"), nom + QStringLiteral(", marque le dépôt")}).code, 0);
    ASSERT_TRUE(attendreQue([&] { return activiteDe(nom) == QStringLiteral("besoin"); },
                            QStringLiteral("the door saying %1 needs the user").arg(nom)));

    etape(QStringLiteral("« %1, note le mot kiwi » meanwhile: held on its card and in the door's state")
              .arg(nom));
    ASSERT_EQ(c().appel({QStringLiteral("commande"), nom + QStringLiteral(", note le mot kiwi")}).code, 0);
    ASSERT_TRUE(
        attendreQue([&] { return !agent(nom).value(QStringLiteral("en_attente")).toArray().isEmpty(); },
                    QStringLiteral("the text waiting in the door's state")));
    EXPECT_EQ(agent(nom).value(QStringLiteral("en_attente")).toArray(),
              (QJsonArray{QJsonObject{
                  {QStringLiteral("texte"), QStringLiteral("note le mot kiwi")},
                  {QStringLiteral("raison"), QStringLiteral("il attend une réponse à l'écran")}}}))
        << QJsonDocument(agent(nom)).toJson().constData();
    EXPECT_TRUE(
        attendreQue([&] { return lu(QRect(900, 85, 540, 40)).contains(QStringLiteral("EN ATTENTE")); },
                    QStringLiteral("the held text on %1's card").arg(nom)));
    photo(QStringLiteral("ClaudeReel-texte-retenu"));
    EXPECT_TRUE(demandesAvec(QStringLiteral("kiwi")).isEmpty()) << "nothing typed into the dialog";
    EXPECT_FALSE(ecranDe(nom).contains(QStringLiteral("kiwi"))) << ecranDe(nom).toStdString();

    repondreOui(nom, QPoint(720, 400));
    etape(QStringLiteral("the prompt back: the held text is typed once, and answered"));
    EXPECT_TRUE(
        attendreQue([&] { return ecranDe(nom).contains(QStringLiteral("Kiwi noté après la question.")); },
                    QStringLiteral("%1 answering the held text").arg(nom)))
        << ecranDe(nom).toStdString();
    EXPECT_EQ(demandesAvec(QStringLiteral("le mot kiwi")).size(), 1);
    EXPECT_EQ(ecranDe(nom).count(QStringLiteral("note le mot kiwi")), 1) << ecranDe(nom).toStdString();
    EXPECT_TRUE(
        attendreQue([&] { return agent(nom).value(QStringLiteral("en_attente")).toArray().isEmpty(); },
                    QStringLiteral("nothing left waiting")));
    EXPECT_TRUE(
        attendreQue([&] { return activiteDe(nom) == QStringLiteral("idle"); }, QStringLiteral("idle again")));
    photo(QStringLiteral("ClaudeReel-texte-parti"));
}

TEST_F(ClaudeReel, TheChatFaceReadsClaudesOwnTranscript)
{
    ASSERT_FALSE(s_claude.isEmpty());
    const QString nom = s_claude;
    const QStringList journaux = wxtest::OutilsReels::transcripts(c().maison, QStringLiteral("claude"));
    ASSERT_FALSE(journaux.isEmpty());
    QString projet = chantier();
    projet.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("-"));
    EXPECT_TRUE(journaux.last().contains(QStringLiteral("/.claude/projects/") + projet + u'/'))
        << journaux.join(u' ').toStdString();

    etape(QStringLiteral("the card's conversation button, in its header"));
    const std::optional<QPoint> bouton = basculerConversation(QStringLiteral("ClaudeReel-avant-chat"),
                                                              QStringLiteral("the conversation face"));
    ASSERT_TRUE(bouton);
    const QString texte = lu(QRect(15, 90, 1410, 700), 2);
    for (const char *attendu :
         {"CITE LE FRUIT ABRICOT", "ABRICOT REÇU PAR LA CONSOLE", "KIWI NOTÉ APRÈS LA QUESTION"})
        EXPECT_TRUE(texte.contains(QString::fromUtf8(attendu)))
            << attendu << " not read in: " << texte.toStdString();
    photo(QStringLiteral("ClaudeReel-conversation"));

    etape(QStringLiteral("the same button brings the terminal back"));
    const QImage chat = photo(QStringLiteral("attente"));
    cliquer(bouton->x(), bouton->y());
    ASSERT_TRUE(attendreDessin(chat, QRect(20, 100, 1400, 600), QStringLiteral("the terminal face")));
    EXPECT_TRUE(attendreQue([&] { return lu(entetes(0, 1440)).contains(nom.toUpper()); },
                            QStringLiteral("the header")));
}

// Thirty wrapped answers written to the transcript at once, as one read brings them: the chat
// face lays them out and rests on the last, while the door answers and the cockpit's memory
// stays where it was.
TEST_F(ClaudeReel, ThirtyAnswersInOneWriteLeaveTheChatFaceAtRestAndTheDoorAnswering)
{
    ASSERT_FALSE(s_claude.isEmpty());
    // The transcript the card follows, as its terminal's record names it: the one holding its
    // answer after the question.
    QString journal;
    for (const QFileInfo &f : QDir(c().support() + QStringLiteral("/statuts"))
                                  .entryInfoList({QStringLiteral("*.cible")}, QDir::Files))
        for (const QByteArray &ligne : wxtest::lireFichier(f.filePath()).split('\n')) {
            const QString t =
                QJsonDocument::fromJson(ligne).object().value(QStringLiteral("transcript_path")).toString();
            if (!t.isEmpty() && wxtest::lireFichier(t).contains("Kiwi not"))
                journal = t;
        }
    ASSERT_FALSE(journal.isEmpty()) << "no record names a transcript holding the answer";
    const auto memoire = [&] {
        // The cockpit's resident memory, in MiB.
        for (const QByteArray &l :
             wxtest::lireFichier(QStringLiteral("/proc/%1/status").arg(c().cockpit.processId())).split('\n'))
            if (l.startsWith("VmRSS:"))
                return l.mid(6).trimmed().split(' ').value(0).toLongLong() / 1024;
        return qint64(-1);
    };

    etape(QStringLiteral("the card's conversation face"));
    const std::optional<QPoint> bouton =
        basculerConversation(QStringLiteral("attente"), QStringLiteral("the conversation face"));
    ASSERT_TRUE(bouton);
    const qint64 auDepart = memoire();
    ASSERT_GT(auDepart, 0);

    etape(QStringLiteral("thirty answers of 300 characters appended to claude's transcript in one write"));
    QByteArray lot;
    for (int i = 1; i <= 30; ++i) {
        QString texte = QStringLiteral("Réponse %1 :").arg(i);
        while (texte.size() < 300)
            texte += QStringLiteral(" le dépôt est rangé, les tests passent et la revue attend son tour.");
        const QJsonObject message{{QStringLiteral("role"), QStringLiteral("assistant")},
                                  {QStringLiteral("content"),
                                   QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("text")},
                                                          {QStringLiteral("text"), texte}}}}};
        lot += QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("assistant")},
                                         {QStringLiteral("message"), message}})
                   .toJson(QJsonDocument::Compact) +
               '\n';
    }
    {
        QFile f(journal);
        ASSERT_TRUE(f.open(QIODevice::Append));
        ASSERT_EQ(f.write(lot), lot.size());
    }

    etape(QStringLiteral("the door asked for the cockpit's state while the chat draws them"));
    QElapsedTimer depuis;
    depuis.start();
    qint64 pire = 0, plusHaut = auDepart;
    while (depuis.elapsed() < 8000) {
        QElapsedTimer appel;
        appel.start();
        const auto reponse = c().appel({QStringLiteral("etat")}, 3000);
        pire = std::max(pire, appel.elapsed());
        plusHaut = std::max(plusHaut, memoire());
        ASSERT_EQ(reponse.code, 0) << "the door gave no answer after " << depuis.elapsed() << " ms; "
                                   << plusHaut - auDepart << " MiB more than before";
    }
    EXPECT_LT(pire, 2000) << "the slowest state took " << pire << " ms";
    EXPECT_LT(plusHaut - auDepart, 150) << "from " << auDepart << " MiB to " << plusHaut;

    etape(QStringLiteral("the last answer at the foot of the conversation"));
    attendreImmobile(toileEntiere(), QStringLiteral("the conversation at rest"));
    EXPECT_TRUE(
        attendreQue([&] { return lu(QRect(15, 90, 1410, 700), 2).contains(QStringLiteral("RÉPONSE 30")); },
                    QStringLiteral("« Réponse 30 » on the chat face")));
    photo(QStringLiteral("ClaudeReel-trente-reponses"));
    const qint64 auRepos = memoire();
    EXPECT_LT(auRepos - auDepart, 150) << "from " << auDepart << " MiB to " << auRepos << " at rest";

    etape(QStringLiteral("an answer with a heading, a list and a fence: marks as typed, the code in a box"));
    {
        const QJsonObject message{
            {QStringLiteral("role"), QStringLiteral("assistant")},
            {QStringLiteral("content"),
             QJsonArray{
                 QJsonObject{{QStringLiteral("type"), QStringLiteral("text")},
                             {QStringLiteral("text"),
                              QStringLiteral("## Bilan\n- tests verts\n```sh\nmake test\n```\nFini.")}}}}};
        QFile f(journal);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("assistant")},
                                          {QStringLiteral("message"), message}})
                    .toJson(QJsonDocument::Compact) +
                '\n');
    }
    EXPECT_TRUE(attendreQue(
        [&] {
            const QString vu = lu(QRect(15, 90, 1410, 700), 2);
            return vu.contains(QStringLiteral("## BILAN")) && vu.contains(QStringLiteral("- TESTS VERTS")) &&
                   vu.contains(QStringLiteral("MAKE TEST"));
        },
        QStringLiteral("« ## Bilan » and « - tests verts » as typed, and the code")))
        << lu(QRect(15, 90, 1410, 700), 2).toStdString();
    photo(QStringLiteral("ClaudeReel-reponse-balisee"));

    etape(QStringLiteral("the same button brings the terminal back"));
    const QImage chat = photo(QStringLiteral("attente"));
    cliquer(bouton->x(), bouton->y());
    ASSERT_TRUE(attendreDessin(chat, QRect(20, 100, 1400, 600), QStringLiteral("the terminal face")));
    attendreImmobile(toileEntiere(), QStringLiteral("the terminal at rest"));
}

TEST_F(ClaudeReel, AnEditShowsInTheReviewAndTheCommentReachesClaudeAsOnePrompt)
{
    ASSERT_FALSE(s_claude.isEmpty());
    const QString nom = s_claude;
    etape(QStringLiteral("%1 asked to rewrite line 12 of src/main.cpp: it asks first").arg(nom));
    ASSERT_EQ(c().appel({QStringLiteral("commande"), nom + QStringLiteral(", réécris la ligne douze")}).code,
              0);
    ASSERT_TRUE(attendreQue([&] { return activiteDe(nom) == QStringLiteral("besoin"); },
                            QStringLiteral("the door saying %1 asks before editing").arg(nom)));
    photo(QStringLiteral("ClaudeReel-edition-demandee"));
    repondreOui(nom, QPoint(720, 400));
    ASSERT_TRUE(attendreQue(
        [&] { return ecranDe(nom).contains(QStringLiteral("La ligne douze est réécrite.")) && auRepos(nom); },
        QStringLiteral("%1 done with the edit").arg(nom)))
        << ecranDe(nom).toStdString();
    EXPECT_EQ(QString::fromUtf8(wxtest::lireFichier(chantier() + QStringLiteral("/src/main.cpp"))), douze());

    QImage revue;
    const QList<QRect> verts =
        revueDansFichiers(nom, QStringLiteral("main"), QStringLiteral("ClaudeReel"), revue);
    ASSERT_FALSE(verts.isEmpty()) << "no review of main.cpp with its rewritten line 12";
    const QRect ajout = verts.first();

    ASSERT_TRUE(commenterEtEnvoyer(revue, ajout, QStringLiteral("Pourquoi ce changement ?"), nom,
                                   QStringLiteral("ClaudeReel")));
    EXPECT_TRUE(
        attendreQue([&] { return ecranDe(nom).contains(QStringLiteral("Parce que la revue le demandait.")); },
                    QStringLiteral("%1's answer to the review on its card").arg(nom)))
        << ecranDe(nom).toStdString();
    const auto demandes = demandesAvec(QStringLiteral("Pourquoi ce changement ?"));
    ASSERT_EQ(demandes.size(), 1) << "one prompt for the whole review";
    for (const char *morceau : {"Revue de code", "## src/main.cpp", "- src/main.cpp:12", "> ligne douze"})
        EXPECT_TRUE(demandes.first().texte.contains(QString::fromUtf8(morceau)))
            << morceau << " not in: " << demandes.first().texte.toStdString();
    EXPECT_TRUE(
        attendreQue([&] { return activiteDe(nom) == QStringLiteral("idle"); }, QStringLiteral("idle again")));
    attendreImmobile(toileEntiere(), QStringLiteral("the answer at rest"));
    const QImage repondue = photo(QStringLiteral("ClaudeReel-revue-repondue"));

    etape(QStringLiteral("the Files window closed by its header's close button"));
    const QList<QRect> boutons = controles(repondue, QRect(milieu + 8, 62, 690, 24));
    ASSERT_FALSE(boutons.isEmpty()) << "no controls in the Files window's header";
    cliquer(boutons.first().center().x(), boutons.first().center().y());
    ASSERT_TRUE(
        attendreDessin(repondue, QRect(milieu + 8, 100, 700, 600), QStringLiteral("the Files window gone")));
    attendreImmobile(toileEntiere(), QStringLiteral("%1's card alone").arg(nom));
}

TEST_F(ClaudeReel, WhileClaudeAsksItsPillHoldsThroughResizeZoomStageLayoutAndARestart)
{
    ASSERT_FALSE(s_claude.isEmpty());
    const QString nom = s_claude;
    const QString session = tmuxDe(nom);
    etape(QStringLiteral("%1 asked to prepare the build: its permission prompt").arg(nom));
    ASSERT_EQ(c().appel({QStringLiteral("commande"), nom + QStringLiteral(", prépare la construction")}).code,
              0);
    ASSERT_TRUE(attendreQue([&] { return activiteDe(nom) == QStringLiteral("besoin"); },
                            QStringLiteral("the door saying %1 needs the user").arg(nom)));
    const auto demandeTenue = [&](const QString &apres) {
        EXPECT_EQ(activiteDe(nom), QStringLiteral("besoin")) << "after " << apres.toStdString();
        EXPECT_TRUE(
            attendreQue([&] { return lu(toileEntiere(), 2).contains(QStringLiteral("BESOIN DE VOUS")); },
                        QStringLiteral("« besoin de vous » on %1's card after %2").arg(nom, apres)));
    };
    demandeTenue(QStringLiteral("the question"));
    photo(QStringLiteral("ClaudeReel-tenue-question"));

    etape(QStringLiteral("the card made smaller by dragging its corner"));
    // The grip shows while the pointer is over the card, in its lower right corner.
    const QPoint coin(1411, 780);
    // From the canvas below the card, where it shows none.
    c().xdo({QStringLiteral("mousemove"), QStringLiteral("720"), QStringLiteral("815")});
    ASSERT_TRUE(attendreImmobile(QRect(coin - QPoint(12, 12), QSize(24, 24)),
                                 QStringLiteral("the corner without its grip")));
    QImage avant = photo(QStringLiteral("attente"));
    c().xdo({QStringLiteral("mousemove"), QString::number(coin.x()), QString::number(coin.y())});
    ASSERT_TRUE(attendreDessin(avant, QRect(coin - QPoint(12, 12), QSize(24, 24)),
                               QStringLiteral("the corner's grip")));
    avant = photo(QStringLiteral("attente"));
    glisser(coin, QPoint(1100, 560));
    ASSERT_TRUE(attendreDessin(avant, QRect(1120, 600, 300, 180), QStringLiteral("the card drawn smaller")));
    attendreImmobile(toileEntiere(), QStringLiteral("the smaller card at rest"));
    demandeTenue(QStringLiteral("the resize"));
    photo(QStringLiteral("ClaudeReel-tenue-retaillee"));

    etape(QStringLiteral("the canvas zoomed in with Ctrl+="));
    cliquer(560, 860);
    avant = photo(QStringLiteral("attente"));
    touches(QStringLiteral("ctrl+equal"));
    attendreDessin(avant, toileEntiere(), QStringLiteral("the canvas zoomed"));
    attendreImmobile(toileEntiere(), QStringLiteral("the zoomed canvas at rest"));
    demandeTenue(QStringLiteral("the zoom"));
    photo(QStringLiteral("ClaudeReel-tenue-zoom"));

    etape(QStringLiteral("the card put on the stage: a click into its terminal, Ctrl+Shift+S"));
    cliquer(400, 300);
    avant = photo(QStringLiteral("attente"));
    touches(QStringLiteral("ctrl+shift+s"));
    attendreDessin(avant, toileEntiere(), QStringLiteral("the stage"));
    attendreImmobile(toileEntiere(), QStringLiteral("the stage at rest"));
    demandeTenue(QStringLiteral("the stage"));
    photo(QStringLiteral("ClaudeReel-tenue-stage"));
    avant = photo(QStringLiteral("attente"));
    touches(QStringLiteral("ctrl+shift+s"));
    attendreDessin(avant, toileEntiere(), QStringLiteral("the stage left"));

    etape(QStringLiteral("the scene laid out again: harlunectl ranger grille"));
    const auto range = c().appel({QStringLiteral("ranger"), QStringLiteral("grille")});
    EXPECT_EQ(range.code, 0) << range.texte.toStdString();
    attendreImmobile(toileEntiere(), QStringLiteral("the grid at rest"));
    demandeTenue(QStringLiteral("the layout"));
    photo(QStringLiteral("ClaudeReel-tenue-grille"));

    etape(QStringLiteral("the cockpit quit with Ctrl+Q from the console, claude still asking"));
    cliquer(560, 860);
    touches(QStringLiteral("ctrl+q"));
    ASSERT_TRUE(wxtest::attendre([&] { return c().cockpit.state() == QProcess::NotRunning; }, 30000))
        << "the cockpit still runs 30 s after Ctrl+Q";
    ASSERT_TRUE(c().sessionsTmux().contains(session)) << "claude's session lives on";

    etape(QStringLiteral("the cockpit started again: %1 comes back re-attached, still asking").arg(nom));
    c().demarrer();
    c().fenetre();
    passerAccueil();
    ASSERT_TRUE(attendreQue([&] { return tmuxDe(nom) == session; },
                            QStringLiteral("%1 back in its session").arg(nom)));
    EXPECT_TRUE(attendreQue(
        [&] { return c().historique().contains(QStringLiteral("• Scène rebranchée : 1 session(s)")); },
        QStringLiteral("« Scène rebranchée : 1 session(s) » in the history")))
        << c().historique().mid(0, 8).join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(attendreQue([&] { return activiteDe(nom) == QStringLiteral("besoin"); },
                            QStringLiteral("the door saying %1 still needs the user").arg(nom)));
    attendreImmobile(toileEntiere(), QStringLiteral("the canvas at rest after the restart"));
    demandeTenue(QStringLiteral("the restart"));
    photo(QStringLiteral("ClaudeReel-tenue-relance"));

    etape(QStringLiteral("the question answered through the door's keys: %1 builds and rests").arg(nom));
    ASSERT_TRUE(dialogueStable(nom, QStringLiteral("Do you want to")));
    const auto touche = c().appel({QStringLiteral("envoyer_touches"), nom, QStringLiteral("entree")});
    EXPECT_EQ(touche.code, 0) << touche.texte.toStdString();
    EXPECT_TRUE(attendreQue(
        [&] { return ecranDe(nom).contains(QStringLiteral("La construction est prête.")) && auRepos(nom); },
        QStringLiteral("%1 done").arg(nom)))
        << ecranDe(nom).toStdString();
    EXPECT_TRUE(QFileInfo(chantier() + QStringLiteral("/construit")).isDir());
    EXPECT_TRUE(
        attendreQue([&] { return activiteDe(nom) == QStringLiteral("idle"); }, QStringLiteral("idle again")));
    // Re-attached, it was said to be starting; ready, it no longer is.
    QString resume;
    EXPECT_TRUE(attendreQue(
        [&] {
            resume = c().ctl({QStringLiteral("resumer"), nom});
            return !resume.contains(QStringLiteral("démarre"));
        },
        QStringLiteral("%1's summary moved on from its re-attachment").arg(nom)))
        << resume.toStdString();
}

TEST_F(ClaudeReel, AnEditRefusedWithEscapeLeavesClaudeIdleEverywhere)
{
    ASSERT_FALSE(s_claude.isEmpty());
    const QString nom = s_claude;
    etape(QStringLiteral("%1 asked to rewrite line 3: it asks first").arg(nom));
    ASSERT_EQ(c().appel({QStringLiteral("commande"), nom + QStringLiteral(", réécris la ligne trois")}).code,
              0);
    ASSERT_TRUE(attendreQue([&] { return activiteDe(nom) == QStringLiteral("besoin"); },
                            QStringLiteral("the door saying %1 asks before editing").arg(nom)));
    ASSERT_TRUE(dialogueStable(nom, QStringLiteral("Do you want to")));

    etape(QStringLiteral("the edit refused through the door's keys: Escape"));
    const auto touche = c().appel({QStringLiteral("envoyer_touches"), nom, QStringLiteral("esc")});
    EXPECT_EQ(touche.code, 0) << touche.texte.toStdString();
    ASSERT_TRUE(attendreQue([&] { return !ecranDe(nom).contains(QStringLiteral("Do you want to")); },
                            QStringLiteral("%1's dialog gone").arg(nom)))
        << ecranDe(nom).toStdString();
    EXPECT_TRUE(attendreQue([&] { return activiteDe(nom) == QStringLiteral("idle"); },
                            QStringLiteral("the door saying %1 is idle again").arg(nom)))
        << QJsonDocument(agent(nom)).toJson().constData();
    // The console's line follows within a pass of the cockpit's reading: past it, and through
    // the time news waits before it is said, it never says he needs the user.
    const QRect console(260, 845, 600, 30);
    QStringList lus;
    QElapsedTimer depuis;
    depuis.start();
    attendreQue(
        [&] {
            if (depuis.elapsed() > 2500)
                lus << lu(console);
            return depuis.elapsed() > 6000;
        },
        QStringLiteral("the console watched for 6 s"), 10000);
    EXPECT_TRUE(lus.filter(QStringLiteral("besoin de vous")).isEmpty()) << lus.join(u'|').toStdString();
    EXPECT_TRUE(attendreQue([&] { return !lu(toileEntiere(), 2).contains(QStringLiteral("BESOIN DE VOUS")); },
                            QStringLiteral("« besoin de vous » gone from %1's card").arg(nom)));
    photo(QStringLiteral("ClaudeReel-edition-refusee"));
    EXPECT_EQ(QString::fromUtf8(wxtest::lireFichier(chantier() + QStringLiteral("/src/main.cpp"))), douze());
}

TEST_F(ClaudeReel, ClaudeRunsWithTrueColours)
{
    ASSERT_FALSE(s_claude.isEmpty());
    etape(QStringLiteral("COLORTERM in the environment of %1's claude").arg(s_claude));
    const QMap<QString, QString> env = environnementDe(s_claude);
    ASSERT_FALSE(env.isEmpty()) << "claude's process not found under its pane";
    EXPECT_EQ(env.value(QStringLiteral("COLORTERM")), QStringLiteral("truecolor"));
}

} // namespace
