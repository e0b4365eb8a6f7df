#include "journeys/BusPrives.h"
#include "journeys/LecteurBoutons.h"
#include "journeys/ParcoursSurHote.h"

#include "app/hermes/PasserelleHermes.h"
#include "support/ServeurSSH.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>

// A user with an SSH host « banc » (the throw-away OpenSSH server on 127.0.0.1, a fake hermes
// on its PATH, a gateway stand-in on the port of its settings) talks to Ridaru in a chat card: the
// empty card first offers the install, the first request goes over the command line, the next
// ones stream through the tunnel into one bubble, a green light is answered by a click, the
// host's threads are listed, resumed and deleted, an answer's Markdown table is drawn as a
// table, and the card comes back after a restart.
namespace {

using wxtest::reponseSSE;

class ParlerARidaru : public wxtest::AvecLecteur<wxtest::ParcoursSurHote> {
protected:
    static void SetUpTestSuite()
    {
        if (!demarrerHote())
            return;
        s_passerelle = std::make_unique<wxtest::PasserelleHermes>(s_serveur->home());
        ouvrirCockpit({}, [](wxtest::CockpitReel &k) {
            declarerHote(k);
            // A screen reader on private buses, where the machine has them.
            if (!s_bureau.ouvrir())
                return;
            s_bureau.brancher(k.env, k.racine.path() + QStringLiteral("/notifications.log"));
            s_lecteur = s_accessible.ouvrir(k.env) && wxtest::lecteurPresent(k.env);
        });
    }
    static void TearDownTestSuite()
    {
        Parcours::TearDownTestSuite();
        s_accessible.fermer();
        s_bureau.fermer();
        if (s_ntfy) {
            s_ntfy->kill();
            s_ntfy->waitForFinished(5000);
            s_ntfy.reset();
        }
        if (s_passerelle)
            s_passerelle->arreter();
        s_passerelle.reset();
        s_serveur.reset();
    }
    void TearDown() override
    {
        // Each case goes on from the cockpit the one before left: say what it said at once.
        if (HasFailure())
            std::fprintf(stderr, "--- the cockpit's standard error (end) ---\n%s\n",
                         wxtest::lireFichier(c().erreurs()).right(4000).constData());
        ParcoursSurHote::TearDown();
    }

    // The fake hermes on the host's PATH, and its gateway stand-in switched on in the host's
    // settings.
    static void installerHermes()
    {
        ASSERT_TRUE(s_serveur->installer(QStringLiteral("hermes"),
                                         wxtest::lireFichier(wxtest::fixture("ssh/hermes")),
                                         s_serveur->home() + QStringLiteral("/.local/bin")));
        QFile::remove(s_serveur->home() + QStringLiteral("/passerelle.py"));
        ASSERT_TRUE(QFile::copy(wxtest::PasserelleHermes::programme(),
                                s_serveur->home() + QStringLiteral("/passerelle.py")));
        // The gateway runs already: the host's check for one looks at the whole machine, where
        // another run's stand-in may stand, and only the port tells ours apart.
        const int port = s_passerelle->demarrer(
            {QStringLiteral("hermes"), QStringLiteral("gateway"), QStringLiteral("run")});
        ASSERT_GT(port, 0);
        QDir().mkpath(s_serveur->home() + QStringLiteral("/.hermes"));
        wxtest::ecrireFichier(s_serveur->home() + QStringLiteral("/.hermes/.env"),
                              "API_SERVER_ENABLED=true\nAPI_SERVER_KEY=cle-banc-7\nAPI_SERVER_PORT=" +
                                  QByteArray::number(port) + "\n");
    }
    // The cases of a user without a pointer skip where the reader cannot run.
    static bool sansLecteur() { return !s_lecteur; }
    // The names of the buttons the reader finds in the main window.
    static QStringList boutonsLus()
    {
        QString sortie;
        lecteur({QStringLiteral("liste"), QStringLiteral("Harlune")}, &sortie);
        QStringList noms;
        for (const QString &ligne : sortie.split(u'\n', Qt::SkipEmptyParts))
            noms << QJsonDocument::fromJson(ligne.toUtf8()).object().value(QStringLiteral("nom")).toString();
        return noms;
    }
    // Tab (or `touche`) in the main window until the reader says the focus is on `nom`.
    bool tabJusqua(const QString &nom, const QString &photoNom, const QString &touche = QStringLiteral("Tab"))
    {
        return AvecLecteur::tabJusqua(nom, photoNom, [&] { clesPrincipale(touche); });
    }
    // The verdicts the gateway received on its first route, in order: whether each approved.
    static QList<bool> verdicts()
    {
        QList<bool> l;
        for (const QJsonObject &d : s_passerelle->requetes(QStringLiteral("/v1/approvals/respond")))
            l << QJsonDocument::fromJson(d[QStringLiteral("body")].toString().toUtf8())
                     .object()[QStringLiteral("approved")]
                     .toBool();
        return l;
    }

    // Ends a stream the stand-in holds.
    static void liberer(const QString &nom) { wxtest::ecrireFichier(s_serveur->home() + u'/' + nom, "1"); }

    // The fake hermes's calls, one argument per line, each call after a "--" line.
    static QStringList appels()
    {
        QStringList calls;
        QStringList lignes =
            QString::fromUtf8(wxtest::lireFichier(s_serveur->home() + QStringLiteral("/hermes-appels")))
                .split(u'\n');
        if (!lignes.isEmpty() && lignes.last().isEmpty())
            lignes.removeLast(); // after the last line's break
        for (const QString &l : lignes) {
            if (l == u"--")
                calls.append(QString());
            else if (!calls.isEmpty())
                calls.last() += (calls.last().isEmpty() ? QString() : QStringLiteral(" ")) + l;
        }
        return calls;
    }
    static QList<QJsonObject> demandes(const QString &chemin) { return s_passerelle->requetes(chemin); }

    // Ridaru's orange: the card's frame and its accent.
    static bool orange(QRgb p)
    {
        return qRed(p) > 100 && qRed(p) * 10 > qGreen(p) * 14 && qGreen(p) * 10 > qBlue(p) * 16;
    }
    static bool vert(QRgb p)
    {
        return qGreen(p) > 150 && qGreen(p) > qRed(p) + 60 && qGreen(p) > qBlue(p) + 20;
    }
    static bool rouge(QRgb p) { return qRed(p) > 190 && qRed(p) > qGreen(p) + 90 && qRed(p) > qBlue(p) + 60; }

    // The chat card's frame, from its header's glyph tile (Ridaru's orange square) once it has
    // come to rest: the card is the one window, centred on the canvas above the console.
    std::optional<QRect> carte(const QString &quoi)
    {
        QRect tuile;
        const bool vu = attendreTuileSeule(
            [](const QImage &img) {
                // The highest square of orange: the empty state's mark is another, lower.
                std::optional<QRect> haut;
                for (const QRect &t : taches(img, QRect(0, 30, img.width(), 760), orange, 150))
                    if (t.width() >= 12 && t.width() <= 36 && t.height() >= 12 && t.height() <= 36 &&
                        (!haut || t.top() < haut->top()))
                        haut = t;
                return haut ? QList<QRect>{*haut} : QList<QRect>{};
            },
            tuile, quoi);
        if (!vu)
            return std::nullopt;
        const int gauche = tuile.left() - 14, haut = tuile.top() - 8;
        return QRect(gauche, haut, 1440 - 2 * gauche, 800 - haut);
    }
    // A harlunectl call's answer as JSON.
    static wxtest::CockpitReel::Sortie porte(QStringList arguments)
    {
        arguments.append(QStringLiteral("--json"));
        return c().appel(arguments);
    }
    // The thread of the host's card, asked without sending anything.
    static QString filDeLaCarte()
    {
        return porte({QStringLiteral("ouvrir_chat"), QStringLiteral("--hote"), QStringLiteral("banc")})
            .data()
            .value(QStringLiteral("fil"))
            .toString();
    }
    // An ntfy topic stand-in whose one message, titled with the host's name, waits for `s_repereNtfy`;
    // the cockpit's key file names it.
    static void ouvrirLOreille()
    {
        const QString topic = QStringLiteral("wx-oreille-0123456789abcdef");
        const QString script = s_serveur->racine() + QStringLiteral("/ntfy.json");
        wxtest::ecrireFichier(
            script,
            QJsonDocument(
                QJsonArray{QJsonObject{
                    {QStringLiteral("after"), s_repereNtfy},
                    {QStringLiteral("hold"), true},
                    {QStringLiteral("lines"),
                     QJsonArray{
                         QStringLiteral(
                             R"(data: {"event":"message","topic":"%1","id":"n1","time":1700000000,"title":"banc","message":"Le build de nuit est vert."})")
                             .arg(topic)}}}})
                .toJson());
        s_ntfy = std::make_unique<QProcess>();
        s_ntfy->start(QStringLiteral("python3"), {wxtest::fixture(QStringLiteral("hermes/ntfy.py")), script,
                                                  s_serveur->racine() + QStringLiteral("/ntfy.log")});
        ASSERT_TRUE(s_ntfy->waitForReadyRead(10000));
        const QByteArray port = s_ntfy->readLine().trimmed();
        QDir().mkpath(c().maison + QStringLiteral("/brelvo"));
        QFile env(c().maison + QStringLiteral("/brelvo/.env"));
        ASSERT_TRUE(env.open(QIODevice::Append));
        env.write("HERMES_NTFY_SERVEUR=http://127.0.0.1:" + port + "\nHERMES_NTFY_TOPIC=" + topic.toUtf8() +
                  "\n");
    }
    // Whether the card waits for the user: the door's word for it is "répond" while Ridaru works.
    bool carteLibre()
    {
        for (const QJsonValue &a : etat().value(QStringLiteral("agents")).toArray())
            if (a[QStringLiteral("nom")].toString() == s_nom)
                return a[QStringLiteral("etat")].toString() == u"en conversation";
        return false;
    }
    // The approve button: the green mark right beside a red one, on the same line.
    static std::optional<QPoint> approuver(const QImage &img, const QRect &zone)
    {
        const QList<QRect> rouges = taches(img, zone, rouge, 8);
        for (const QRect &v : taches(img, zone, vert, 8))
            for (const QRect &r : rouges)
                if (qAbs(r.center().y() - v.center().y()) < 8 && v.left() > r.right() &&
                    v.left() - r.right() < 40)
                    return v.center();
        return std::nullopt;
    }

    // The long straight lines of `zone`: runs of at least `longueur` pixels of one colour on a
    // row, set apart from the rows two above and two below. Text and bubbles never make one; a
    // drawn table's top and bottom borders do, with the same two ends.
    static QList<QRect> traits(const QImage &img, const QRect &zone, int longueur)
    {
        const auto ecart = [](QRgb a, QRgb b) {
            return std::max(
                {qAbs(qRed(a) - qRed(b)), qAbs(qGreen(a) - qGreen(b)), qAbs(qBlue(a) - qBlue(b))});
        };
        QList<QRect> trouves;
        const QRect z = zone.intersected(img.rect().adjusted(0, 2, 0, -2));
        for (int y = z.top(); y <= z.bottom(); ++y) {
            int debut = -1;
            QRgb teinte = 0;
            for (int x = z.left(); x <= z.right() + 1; ++x) {
                const bool dans = x <= z.right();
                const QRgb p = dans ? img.pixel(x, y) : 0;
                const bool haut = dans && ecart(p, img.pixel(x, y - 2)) >= 8;
                const bool bas = dans && ecart(p, img.pixel(x, y + 2)) >= 8;
                const bool trait = haut && bas;
                // Where a column's border crosses it, the line goes on with one side set apart.
                if (debut >= 0 && (!(haut || bas) || ecart(p, teinte) > 6)) {
                    if (x - debut >= longueur)
                        trouves << QRect(debut, y, x - debut, 1);
                    debut = -1;
                }
                if (trait && debut < 0) {
                    debut = x;
                    teinte = p;
                }
            }
        }
        return trouves;
    }
    // The most row borders of a table drawn in `zone`: between a top and a bottom line with the
    // same ends, each band of rows covered end to end by the lines' colour (the inner borders,
    // crossed by the column borders) is one more. A table of n rows draws n + 1.
    static int bordsDeTableau(const QImage &img, const QRect &zone)
    {
        const auto proche = [](QRgb a, QRgb b) {
            return std::max({qAbs(qRed(a) - qRed(b)), qAbs(qGreen(a) - qGreen(b)),
                             qAbs(qBlue(a) - qBlue(b))}) <= 6;
        };
        const QList<QRect> t = traits(img, zone, 100);
        int plus = 0;
        for (const QRect &haut : t)
            for (const QRect &bas : t) {
                if (bas.top() <= haut.top() + 8 || qAbs(haut.left() - bas.left()) > 1 ||
                    qAbs(haut.right() - bas.right()) > 1)
                    continue;
                const QRgb teinte = img.pixel(haut.left() + 2, haut.top());
                const auto couverte = [&](int y) {
                    int n = 0;
                    for (int x = haut.left() + 2; x <= haut.right() - 2; ++x)
                        n += proche(img.pixel(x, y), teinte) ? 1 : 0;
                    return n * 10 >= (haut.width() - 4) * 9;
                };
                int bords = 2;
                bool dansBord = true; // the top line may be more than one row thick
                for (int y = haut.top() + 1; y < bas.top(); ++y) {
                    const bool c = couverte(y);
                    if (c && !dansBord)
                        ++bords;
                    dansBord = c;
                }
                // The bottom line's own rows were counted as a band of their own.
                if (dansBord && bords > 2)
                    --bords;
                plus = std::max(plus, bords);
            }
        return plus;
    }

    static inline std::unique_ptr<wxtest::PasserelleHermes> s_passerelle;
    static inline QString s_carte;
    static inline QString s_nom;
    static inline std::unique_ptr<QProcess> s_ntfy;
    // Where the card stands: measured while Ridaru is idle (the working comet runs orange
    // around its border), and it stays there while it is the one window.
    static inline std::optional<QRect> s_cadre;
    static inline const QString s_repereNtfy = QStringLiteral("liberer-ntfy");
    static inline wxtest::BureauPrive s_bureau;
    static inline wxtest::BusAccessible s_accessible;
    static inline bool s_lecteur = false;
};

TEST_F(ParlerARidaru, AnEmptyCardOnAHostWithoutHermesOffersTheInstall)
{
    passerAccueil();
    etape(QStringLiteral("harlunectl ouvrir_chat --hote banc, hermes not installed there"));
    const auto r = porte({QStringLiteral("ouvrir_chat"), QStringLiteral("--hote"), QStringLiteral("banc")});
    ASSERT_EQ(r.code, 0) << r.texte.toStdString();
    s_carte = r.data().value(QStringLiteral("carte")).toString();
    s_nom = r.data().value(QStringLiteral("nom")).toString();
    EXPECT_TRUE(s_carte.startsWith(QStringLiteral("chat.hermes."))) << s_carte.toStdString();
    EXPECT_EQ(r.data().value(QStringLiteral("hote")).toString(), QStringLiteral("banc"));
    s_cadre = carte(QStringLiteral("the chat card on the canvas"));
    const auto cadre = s_cadre;
    ASSERT_TRUE(cadre);
    // The install capsule: an orange patch inside the card, below its header.
    const QRect corps = cadre->adjusted(190, 60, -10, -30);
    ASSERT_TRUE(attendreQue(
        [&] { return !taches(photo(QStringLiteral("Ridaru-attente")), corps, orange, 40).isEmpty(); },
        QStringLiteral("the install button once the probe found no hermes")));
    photo(QStringLiteral("Ridaru-vide-installer"));
}

TEST_F(ParlerARidaru, TheFirstRequestGoesOverTheCommandLineAndTheNextStreamsIntoOneBubble)
{
    installerHermes();
    const QString tenue = QStringLiteral("liberer-flux");
    s_passerelle->scripter({
        {QStringLiteral("health"), QJsonArray{wxtest::statut(200)}},
        {QStringLiteral("chat/completions"), QJsonArray{[&] {
             QJsonObject r =
                 reponseSSE({R"(data: {"session_id":"sid-neuf"})",
                             R"(data: {"choices":[{"delta":{"content":"Je range "}}]})",
                             R"(data: {"choices":[{"delta":{"content":"le dossier."}}]})", "data: [DONE]"});
             r.insert(QStringLiteral("hold"), QJsonArray{2, tenue});
             return r;
         }()}},
    });

    etape(QStringLiteral("harlunectl ouvrir_chat --hote banc --texte bonjour"));
    const auto r = porte({QStringLiteral("ouvrir_chat"), QStringLiteral("--hote"), QStringLiteral("banc"),
                          QStringLiteral("--texte"), QStringLiteral("bonjour")});
    ASSERT_EQ(r.code, 0) << r.texte.toStdString();
    EXPECT_EQ(r.data().value(QStringLiteral("carte")).toString(), s_carte)
        << "the host's card is brought back";
    ASSERT_TRUE(attendreQue([&] { return filDeLaCarte() == u"sid-neuf"; },
                            QStringLiteral("the new thread's session once the command line answered"),
                            60000));
    EXPECT_TRUE(appels().contains(QStringLiteral("chat -Q -q bonjour")))
        << appels().join(u" | ").toStdString();
    ASSERT_TRUE(attendreImmobile(*s_cadre, QStringLiteral("the card at rest")));
    photo(QStringLiteral("Ridaru-premiere-reponse"));

    etape(QStringLiteral("harlunectl message_chat while the answer streams"));
    const auto m = porte(
        {QStringLiteral("message_chat"), QStringLiteral("--texte"), QStringLiteral("range le dossier")});
    ASSERT_EQ(m.code, 0) << m.texte.toStdString();
    EXPECT_EQ(m.data().value(QStringLiteral("fil")).toString(), QStringLiteral("sid-neuf"));
    ASSERT_TRUE(attendreQue([&] { return !demandes(QStringLiteral("/v1/chat/completions")).isEmpty(); },
                            QStringLiteral("the request on the gateway, through the tunnel"), 60000));
    const QJsonObject demande = demandes(QStringLiteral("/v1/chat/completions")).first();
    EXPECT_EQ(demande[QStringLiteral("headers")][QStringLiteral("Authorization")].toString(),
              QStringLiteral("Bearer cle-banc-7"));
    EXPECT_TRUE(demande[QStringLiteral("body")].toString().contains(QStringLiteral("range le dossier")));
    const auto occupe =
        porte({QStringLiteral("message_chat"), QStringLiteral("--texte"), QStringLiteral("et après ?")});
    EXPECT_NE(occupe.code, 0);
    EXPECT_EQ(occupe.json().value(QStringLiteral("error")).toString(),
              QStringLiteral("Ridaru est déjà occupé — sa carte attend une réponse."))
        << occupe.texte.toStdString();
    photo(QStringLiteral("Ridaru-flux-en-cours"));
    liberer(tenue);
    ASSERT_TRUE(attendreQue([&] { return carteLibre(); },
                            QStringLiteral("the card free again once the stream ended")));
    photo(QStringLiteral("Ridaru-flux-fini"));
}

// The open chat card in the aviary, under « CONVERSATIONS »: Ridaru's paperplane in its orange,
// and once the row is clicked, the card focused and the row marked by a bar in the same orange.
TEST_F(ParlerARidaru, TheAviaryListsTheCardAsAConversationInRidarusOrange)
{
    ASSERT_TRUE(s_cadre) << "the card was measured when it came";
    ASSERT_TRUE(attendreQue([&] { return carteLibre(); }, QStringLiteral("the card free")));
    const QRect panneau(1158, 39, 268, 713);
    etape(QStringLiteral("a click in the console, Ctrl+Shift+L: the aviary"));
    cliquer(560, 860);
    const QImage avant = photo(QStringLiteral("attente"));
    touches(QStringLiteral("ctrl+shift+l"));
    ASSERT_TRUE(attendreDessin(avant, panneau, QStringLiteral("the aviary drawn")));
    ASSERT_TRUE(attendreImmobile(panneau, QStringLiteral("the aviary at rest")));

    etape(QStringLiteral("the conversation's row: the paperplane in Ridaru's orange"));
    // The rows' icons stand in a column near the panel's leading edge; the card's is the one
    // orange there (a terminal's or a utility's would be in the accent).
    const QRect colonneIcones(panneau.left() + 8, panneau.top() + 20, 40, panneau.height() - 20);
    QList<QRect> icones = taches(photo(QStringLiteral("Ridaru-voliere")), colonneIcones, orange, 20);
    ASSERT_EQ(icones.size(), 1) << "not one orange icon in the aviary's rows";
    const QRect icone = icones.first();
    EXPECT_LE(std::max(icone.width(), icone.height()), 26) << "the mark is larger than its circle";

    etape(QStringLiteral("a click on the row: the card focused, the row marked by its bar"));
    const QRect bord(panneau.left() - 2, icone.top(), 8, icone.height());
    const auto barre = [&](const QImage &img) {
        int n = 0;
        for (int y = bord.top(); y <= bord.bottom(); ++y)
            for (int x = bord.left(); x <= bord.right(); ++x)
                n += orange(img.pixel(x, y));
        return n;
    };
    cliquer(icone.center().x() + 90, icone.center().y());
    // The pointer off the row, so that its help does not cover the panel.
    c().xdo({QStringLiteral("mousemove"), QStringLiteral("700"), QStringLiteral("300")});
    EXPECT_TRUE(
        attendreQue([&] { return barre(photo(QStringLiteral("attente"))) >= icone.height(); },
                    QStringLiteral("the selection bar in Ridaru's orange at the row's leading edge")));
    ASSERT_TRUE(attendreImmobile(panneau, QStringLiteral("the aviary at rest")));
    photo(QStringLiteral("Ridaru-voliere-choisie"));

    etape(QStringLiteral("Ctrl+Shift+L again folds the aviary"));
    const QImage ouverte = photo(QStringLiteral("attente"));
    cliquer(560, 860);
    touches(QStringLiteral("ctrl+shift+l"));
    EXPECT_TRUE(attendreDessin(ouverte, panneau, QStringLiteral("the aviary folded")));
    ASSERT_TRUE(attendreImmobile(panneau, QStringLiteral("the canvas at rest")));
}

TEST_F(ParlerARidaru, AGreenLightIsAnsweredByAClickOnItsButton)
{
    const QString tenue = QStringLiteral("liberer-feu");
    s_passerelle->scripter({
        {QStringLiteral("health"), QJsonArray{wxtest::statut(200)}},
        {QStringLiteral("chat/completions"), QJsonArray{[&] {
             QJsonObject r = reponseSSE(
                 {R"(data: {"session_id":"sid-neuf"})",
                  R"(data: {"type":"approval.request","approval_id":"a1","tool":"terminal","command":"make -j4 all"})",
                  R"(data: {"choices":[{"delta":{"content":"Fait."}}]})", "data: [DONE]"});
             r.insert(QStringLiteral("hold"), QJsonArray{2, tenue});
             return r;
         }()}},
        {QStringLiteral("approvals/respond"), QJsonArray{wxtest::statut(404)}},
        {QStringLiteral("approvals"), QJsonArray{wxtest::statut(200)}},
    });
    ASSERT_TRUE(attendreQue([&] { return carteLibre(); }, QStringLiteral("the card free")));
    const auto avant = demandes(QStringLiteral("/v1/chat/completions")).size();
    etape(QStringLiteral("« lance make » asks for a green light"));
    const auto m =
        c().appel({QStringLiteral("message_chat"), QStringLiteral("--texte"), QStringLiteral("lance make")});
    ASSERT_EQ(m.code, 0) << m.texte.toStdString();
    ASSERT_TRUE(attendreQue([&] { return demandes(QStringLiteral("/v1/chat/completions")).size() > avant; },
                            QStringLiteral("the request on the gateway")));
    const auto cadre = s_cadre;
    ASSERT_TRUE(cadre) << "the card was measured when it came";
    std::optional<QPoint> bouton;
    ASSERT_TRUE(attendreQue(
        [&] {
            bouton = approuver(photo(QStringLiteral("Ridaru-attente")), *cadre);
            return bouton.has_value();
        },
        QStringLiteral("the green light's two buttons")));
    photo(QStringLiteral("Ridaru-feu-vert"));

    etape(QStringLiteral("the approve button clicked"));
    cliquer(bouton->x(), bouton->y());
    ASSERT_TRUE(attendreQue([&] { return !demandes(QStringLiteral("/v1/approvals")).isEmpty(); },
                            QStringLiteral("the verdict on the second route")));
    EXPECT_EQ(demandes(QStringLiteral("/v1/approvals/respond")).size(), 1) << "the first route answered 404";
    EXPECT_EQ(
        demandes(QStringLiteral("/v1/approvals")).first()[QStringLiteral("body")].toString(),
        QStringLiteral(
            R"({"approval_id":"a1","approved":true,"decision":"approve","type":"run_approval_response"})"));
    EXPECT_TRUE(attendreQue([&] { return !approuver(photo(QStringLiteral("Ridaru-attente")), *cadre); },
                            QStringLiteral("the buttons gone once decided")));
    liberer(tenue);
    photo(QStringLiteral("Ridaru-feu-vert-approuve"));
}

// Without a pointer: Tab walks the card's controls to a green light's approve button and Return
// answers it; the reader's Press on the next one's refuse button answers that one. On the
// canvas Tab walks the nodes until a control of one holds the keyboard: the field's click is
// the way in.
TEST_F(ParlerARidaru, AGreenLightIsAnsweredByTheKeyboardAndByTheReader)
{
    if (sansLecteur())
        GTEST_SKIP()
            << "dbus-daemon, at-spi2-core and python3-pyatspi come with scripts/install-deps --tests";
    ASSERT_TRUE(s_cadre) << "the card was measured when it came";
    const auto demander = [&](const QString &texte, const QString &id) {
        QJsonObject r = reponseSSE(
            {R"(data: {"session_id":"sid-neuf"})",
             QStringLiteral(
                 R"(data: {"type":"approval.request","approval_id":"%1","tool":"terminal","command":"make %1"})")
                 .arg(id),
             R"(data: {"choices":[{"delta":{"content":"Fait."}}]})", "data: [DONE]"});
        r.insert(QStringLiteral("hold"), QJsonArray{2, QStringLiteral("liberer-") + id});
        s_passerelle->scripter({
            {QStringLiteral("health"), QJsonArray{wxtest::statut(200)}},
            {QStringLiteral("chat/completions"), QJsonArray{r}},
            {QStringLiteral("approvals/respond"), QJsonArray{wxtest::statut(200)}},
        });
        ASSERT_TRUE(attendreQue([&] { return carteLibre(); }, QStringLiteral("the card free")));
        etape(QStringLiteral("« %1 » asks for a green light").arg(texte));
        const auto m = c().appel({QStringLiteral("message_chat"), QStringLiteral("--texte"), texte});
        ASSERT_EQ(m.code, 0) << m.texte.toStdString();
    };
    // The button of the green light that waits, by the first word of its name.
    const auto bouton = [&](const QString &verbe) {
        QString nom;
        attendreQue(
            [&] {
                for (const QString &n : boutonsLus())
                    if (n.startsWith(verbe + u' '))
                        nom = n;
                return !nom.isEmpty();
            },
            QStringLiteral("the green light's « %1 » on the accessibility bus").arg(verbe));
        return nom;
    };

    ASSERT_TRUE(attendreQue([&] { return carteLibre(); }, QStringLiteral("the card free")));
    etape(QStringLiteral("into the card by its field, then Shift+Tab back to « Nouvelle conversation »"));
    cliquer(s_cadre->center().x() + 80, s_cadre->bottom() - 24);
    ASSERT_TRUE(tabJusqua(QStringLiteral("Nouvelle conversation"), QStringLiteral("Ridaru-nouvelle-clavier"),
                          QStringLiteral("shift+Tab")));
    const QList<bool> avant = verdicts();
    demander(QStringLiteral("lance les tests"), QStringLiteral("a2"));
    const QString approuver = bouton(QStringLiteral("Approuver"));
    ASSERT_FALSE(approuver.isEmpty());
    ASSERT_TRUE(tabJusqua(approuver, QStringLiteral("Ridaru-feu-vert-clavier")));
    clesPrincipale(QStringLiteral("Return"));
    EXPECT_TRUE(attendreQue([&] { return verdicts() == avant + QList<bool>{true}; },
                            QStringLiteral("the approval sent")))
        << verdicts().size();
    liberer(QStringLiteral("liberer-a2"));

    demander(QStringLiteral("nettoie"), QStringLiteral("a3"));
    const QString refuser = bouton(QStringLiteral("Refuser"));
    ASSERT_FALSE(refuser.isEmpty());
    ASSERT_TRUE(presser(refuser));
    EXPECT_TRUE(attendreQue(
        [&] {
            return verdicts() == avant + QList<bool>{true, false};
        },
        QStringLiteral("the refusal sent")))
        << verdicts().size();
    liberer(QStringLiteral("liberer-a3"));
    photo(QStringLiteral("Ridaru-feu-vert-lecteur"));
}

TEST_F(ParlerARidaru, TheThreadBarListsTheHostsThreadsResumesOneAndDeletesItOnTheHost)
{
    ASSERT_TRUE(attendreQue([&] { return carteLibre(); }, QStringLiteral("the card free again")));
    const auto cadre = s_cadre;
    ASSERT_TRUE(cadre) << "the card was measured when it came";
    // The bar's inked lines: the card's name in the header, "FILS", then each row's name and time.
    const QRect barre(cadre->left() + 14, cadre->top() + 8, 150, cadre->height() - 80);
    QList<QPair<int, int>> lignes;
    ASSERT_TRUE(attendreQue(
        [&] {
            lignes = lignesEncrees(photo(QStringLiteral("Ridaru-attente")), barre);
            return lignes.size() >= 6;
        },
        QStringLiteral("the current thread and the host's « Premier fil » in the bar")));
    photo(QStringLiteral("Ridaru-barre-des-fils"));

    etape(QStringLiteral("« Premier fil » clicked in the bar"));
    cliquer(barre.left() + 30, (lignes[4].first + lignes[4].second) / 2);
    ASSERT_TRUE(attendreQue([&] { return filDeLaCarte() == u"sid-connu"; },
                            QStringLiteral("the card on the resumed thread")));
    ASSERT_TRUE(attendreQue(
        [&] {
            return appels().contains(
                QStringLiteral("sessions export --session-id sid-connu --format jsonl -"));
        },
        QStringLiteral("the thread re-read from the host")));
    ASSERT_TRUE(attendreImmobile(*cadre, QStringLiteral("the re-read thread drawn")));
    photo(QStringLiteral("Ridaru-fil-repris"));

    etape(QStringLiteral("the resumed thread deleted from the bar, after the confirmation"));
    const int ligne = (lignes[2].first + lignes[2].second) / 2;
    cliquer(barre.left() + 60,
            ligne); // the pointer over the row shows its cross; a click on the current row does nothing
    const QImage avant = photo(QStringLiteral("Ridaru-attente"));
    cliquer(barre.right() - 2, ligne - 2);
    ASSERT_TRUE(attendreDessin(avant, *cadre, QStringLiteral("the confirmation")));
    // The dialog stands in the conversation, right of the bar and below the header: the
    // header's orange counter would pass for red, and a click on it closes the dialog.
    const QRect conversation = cadre->adjusted(190, 50, 0, 0);
    std::optional<QRect> confirmer;
    ASSERT_TRUE(attendreQue(
        [&] {
            const QList<QRect> rouges =
                taches(photo(QStringLiteral("Ridaru-attente")), conversation, rouge, 20);
            if (!rouges.isEmpty())
                confirmer = rouges.last();
            return confirmer.has_value();
        },
        QStringLiteral("« Supprimer chez Ridaru » in red")));
    photo(QStringLiteral("Ridaru-confirmation"));
    cliquer(confirmer->center().x(), confirmer->center().y());
    ASSERT_TRUE(
        attendreQue([&] { return appels().contains(QStringLiteral("sessions delete sid-connu --yes")); },
                    QStringLiteral("the deletion on the host")));
    EXPECT_TRUE(
        attendreQue([&] { return filDeLaCarte().isEmpty(); }, QStringLiteral("the card on a fresh thread")));
    photo(QStringLiteral("Ridaru-fil-supprime"));
}

// Without a pointer: the reader resumes « Premier fil » and opens a fresh thread; Shift+Tab
// from the field and Return resume it again, the keyboard stays on its row, Tab reaches its
// delete cross, Space asks, and the confirmation's button deletes it.
TEST_F(ParlerARidaru, TheThreadBarAnswersTheReaderAndTheKeyboard)
{
    if (sansLecteur())
        GTEST_SKIP()
            << "dbus-daemon, at-spi2-core and python3-pyatspi come with scripts/install-deps --tests";
    ASSERT_TRUE(s_cadre) << "the card was measured when it came";
    ASSERT_TRUE(attendreQue([&] { return carteLibre(); }, QStringLiteral("the card free")));
    const auto suppressions = [] {
        return appels().count(QStringLiteral("sessions delete sid-connu --yes"));
    };
    const QString premier = QStringLiteral("Premier fil");
    ASSERT_TRUE(presser(premier));
    ASSERT_TRUE(attendreQue([&] { return filDeLaCarte() == u"sid-connu"; },
                            QStringLiteral("the card on the thread the reader resumed")));
    ASSERT_TRUE(presser(QStringLiteral("Nouvelle conversation")));
    ASSERT_TRUE(
        attendreQue([&] { return filDeLaCarte().isEmpty(); }, QStringLiteral("the card on a fresh thread")));

    etape(QStringLiteral("into the card by its field, then Shift+Tab back to « Premier fil »"));
    cliquer(s_cadre->center().x() + 80, s_cadre->bottom() - 24);
    ASSERT_TRUE(tabJusqua(premier, QStringLiteral("Ridaru-fil-clavier"), QStringLiteral("shift+Tab")));
    clesPrincipale(QStringLiteral("Return"));
    ASSERT_TRUE(attendreQue([&] { return filDeLaCarte() == u"sid-connu"; },
                            QStringLiteral("the card on the thread Return resumed")));
    const int avant = suppressions();
    // Re-read from the host, the thread goes by the title its export gives.
    ASSERT_TRUE(tabJusqua(QStringLiteral("Supprimer Fil"), QStringLiteral("Ridaru-croix-clavier")));
    clesPrincipale(QStringLiteral("space"));
    ASSERT_TRUE(
        tabJusqua(QStringLiteral("Supprimer chez Ridaru"), QStringLiteral("Ridaru-confirmation-clavier")));
    clesPrincipale(QStringLiteral("space"));
    EXPECT_TRUE(
        attendreQue([&] { return suppressions() == avant + 1; }, QStringLiteral("the deletion on the host")));
    EXPECT_TRUE(
        attendreQue([&] { return filDeLaCarte().isEmpty(); }, QStringLiteral("the card on a fresh thread")));
}

TEST_F(ParlerARidaru, ShiftReturnMakesALineAndReturnSends)
{
    const auto cadre = s_cadre;
    ASSERT_TRUE(cadre) << "the card was measured when it came";
    etape(QStringLiteral("two lines typed in the card's field"));
    cliquer(cadre->center().x() + 80, cadre->bottom() - 24);
    taper(QStringLiteral("ligne un"));
    touches(QStringLiteral("shift+Return"));
    taper(QStringLiteral("ligne deux"));
    const QByteArray journal = s_serveur->home().toUtf8() + "/hermes-appels";
    EXPECT_FALSE(wxtest::lireFichier(QString::fromUtf8(journal)).contains("ligne un"))
        << "Shift+Return sent nothing";
    photo(QStringLiteral("Ridaru-deux-lignes"));
    touches(QStringLiteral("Return"));
    ASSERT_TRUE(attendreQue(
        [&] { return wxtest::lireFichier(QString::fromUtf8(journal)).contains("ligne un\nligne deux\n"); },
        QStringLiteral("the two lines sent as one request")));
    ASSERT_TRUE(attendreQue([&] { return filDeLaCarte() == u"sid-neuf"; },
                            QStringLiteral("the answer on a new thread")));
}

TEST_F(ParlerARidaru, AnAnswerWithATableIsDrawnAsATable)
{
    ASSERT_TRUE(attendreQue([&] { return carteLibre(); }, QStringLiteral("the card free")));
    const auto cadre = s_cadre;
    ASSERT_TRUE(cadre) << "the card was measured when it came";
    const auto delta = [](const QString &texte) {
        return QStringLiteral("data: ") +
               QString::fromUtf8(
                   QJsonDocument(QJsonObject{{QStringLiteral("choices"),
                                              QJsonArray{QJsonObject{
                                                  {QStringLiteral("delta"),
                                                   QJsonObject{{QStringLiteral("content"), texte}}}}}}})
                       .toJson(QJsonDocument::Compact));
    };
    s_passerelle->scripter({
        {QStringLiteral("health"), QJsonArray{wxtest::statut(200)}},
        {QStringLiteral("chat/completions"),
         QJsonArray{reponseSSE(
             {R"(data: {"session_id":"sid-neuf"})",
              delta(QStringLiteral("## Hôtes\n\nVoici leur état :\n\n| Hôte | État | Charge |\n")),
              delta(QStringLiteral("|------|------|-------:|\n| banc | vert | 12 % |\n")),
              delta(QStringLiteral("| atelier | rouge | 97 % |\n\n- [x] banc vérifié\n")), "data: [DONE]"})}},
    });
    // The conversation, right of the thread bar, above the field.
    const QRect conversation = cadre->adjusted(190, 50, -10, -60);
    // The line above the field is the one long line there before.
    ASSERT_LT(bordsDeTableau(photo(QStringLiteral("Ridaru-avant-tableau")), conversation), 3)
        << "no table on the card before";
    const auto avant = demandes(QStringLiteral("/v1/chat/completions")).size();
    etape(QStringLiteral("« l'état des hôtes » asked: Ridaru answers with a table"));
    ASSERT_EQ(c().appel({QStringLiteral("message_chat"), QStringLiteral("--texte"),
                         QStringLiteral("l'état des hôtes")})
                  .code,
              0);
    ASSERT_TRUE(attendreQue([&] { return demandes(QStringLiteral("/v1/chat/completions")).size() > avant; },
                            QStringLiteral("the request on the gateway")));
    ASSERT_TRUE(attendreQue([&] { return carteLibre(); }, QStringLiteral("the answer in")));
    ASSERT_TRUE(attendreImmobile(*cadre, QStringLiteral("the answer drawn")));
    // A header row and two rows: four edges, one above the other, the same width.
    int bords = 0;
    EXPECT_TRUE(attendreQue(
        [&] {
            bords = bordsDeTableau(photo(QStringLiteral("Ridaru-attente")), conversation);
            return bords == 4;
        },
        QStringLiteral("the answer's table drawn with its rows")))
        << bords << " row edges";
    photo(QStringLiteral("Ridaru-tableau"));
}

TEST_F(ParlerARidaru, AfterSigtermNoTunnelIsLeftAndTheCardComesBackOnItsThread)
{
    const auto tunnels = [] {
        QStringList l;
        for (const QString &ligne :
             c().lancer(QStringLiteral("ps"), {QStringLiteral("-eo"), QStringLiteral("args")}).split(u'\n'))
            if (ligne.contains(QStringLiteral("ssh")) && ligne.contains(s_serveur->configClient()) &&
                ligne.contains(QStringLiteral("-L")))
                l.append(ligne);
        return l;
    };
    ASSERT_FALSE(tunnels().isEmpty()) << "the tunnel is up before";
    etape(QStringLiteral("kill -TERM of the cockpit"));
    ::kill(pid_t(c().cockpit.processId()), SIGTERM);
    ASSERT_TRUE(c().cockpit.waitForFinished(20000));
    EXPECT_EQ(c().cockpit.exitCode(), 0);
    EXPECT_EQ(tunnels(), QStringList()) << "no ssh of a tunnel outlives the cockpit";

    etape(QStringLiteral("the cockpit started again with Ridaru's ear set, the welcome passed"));
    ouvrirLOreille();
    c().demarrer();
    passerAccueil();
    s_cadre = carte(QStringLiteral("the card back on the canvas"));
    ASSERT_TRUE(s_cadre);
    photo(QStringLiteral("Ridaru-apres-relance"));
    const auto r = porte({QStringLiteral("ouvrir_chat"), QStringLiteral("--hote"), QStringLiteral("banc")});
    ASSERT_EQ(r.code, 0) << r.texte.toStdString();
    EXPECT_EQ(r.data().value(QStringLiteral("fil")).toString(), QStringLiteral("sid-neuf"));
    EXPECT_EQ(r.data().value(QStringLiteral("cartes_ouvertes")).toInt(), 1)
        << "the card reopened, not a second one";
}

TEST_F(ParlerARidaru, AnInitiativeOfRidaruLandsOnTheCardOfTheHostItNames)
{
    ASSERT_TRUE(attendreQue(
        [&] {
            return !c().historique().filter(QStringLiteral("• L'oreille d'Ridaru s'ouvre sur")).isEmpty();
        },
        QStringLiteral("the ear opened by the window")));
    EXPECT_TRUE(c().historique().filter(QStringLiteral("0123456789abcdef")).isEmpty())
        << "the topic is never shown";
    etape(QStringLiteral("Ridaru writes on its topic, titled « banc »"));
    wxtest::ecrireFichier(s_serveur->racine() + u'/' + s_repereNtfy, "1");
    ASSERT_TRUE(attendreQue(
        [&] {
            return c().historique().contains(QStringLiteral("• Ridaru a pris l'initiative depuis banc."));
        },
        QStringLiteral("the initiative in the history")));
    EXPECT_EQ(porte({QStringLiteral("ouvrir_chat"), QStringLiteral("--hote"), QStringLiteral("banc")})
                  .data()
                  .value(QStringLiteral("cartes_ouvertes"))
                  .toInt(),
              1)
        << "it landed on the card of banc";
    photo(QStringLiteral("Ridaru-initiative"));
}

TEST_F(ParlerARidaru, RidaruAddressedInTheConsoleAndThePalettesEntryReachTheirCards)
{
    ASSERT_TRUE(attendreQue([&] { return carteLibre(); }, QStringLiteral("the card free")));
    s_passerelle->scripter({
        {QStringLiteral("health"), QJsonArray{wxtest::statut(200)}},
        {QStringLiteral("chat/completions"),
         QJsonArray{
             reponseSSE({R"(data: {"session_id":"sid-neuf"})",
                         R"(data: {"choices":[{"delta":{"content":"C'est rangé."}}]})", "data: [DONE]"})}},
    });
    const auto avant = demandes(QStringLiteral("/v1/chat/completions")).size();
    etape(QStringLiteral("« Ridaru, range le dossier » typed in the console"));
    commander(QStringLiteral("Ridaru, range le dossier"));
    ASSERT_TRUE(attendreQue(
        [&] {
            const auto d = demandes(QStringLiteral("/v1/chat/completions"));
            return d.size() > avant &&
                   d.last()[QStringLiteral("body")].toString().contains(QStringLiteral("range le dossier"));
        },
        QStringLiteral("the request on Ridaru's card, through the gateway")));
    ASSERT_TRUE(attendreQue([&] { return carteLibre(); }, QStringLiteral("the answer in")));
    photo(QStringLiteral("Ridaru-depuis-la-console"));

    etape(QStringLiteral("« Parler a Hermes » typed: the palette's entry chosen"));
    const int conversations =
        int(c().historique().filter(QStringLiteral("• Conversation avec Ridaru : ")).size());
    cliquer(560, 860);
    taper(QStringLiteral("Parler a Hermes"));
    const QRect rangee(260, 785, 600, 35);
    ASSERT_TRUE(attendreQue([&] { return clairs(photo(QStringLiteral("Ridaru-attente")), rangee) > 150; },
                            QStringLiteral("the palette's row")));
    photo(QStringLiteral("Ridaru-palette"));
    touches(QStringLiteral("Up Return"));
    ASSERT_TRUE(attendreQue(
        [&] {
            return c().historique().filter(QStringLiteral("• Conversation avec Ridaru : ")).size() >
                   conversations;
        },
        QStringLiteral("a new conversation opened from the palette")));
    photo(QStringLiteral("Ridaru-deux-cartes"));
}

// A restart with no chat card open: the host's threads are read at start-up, and the palette
// offers them for resuming before any card asks.
TEST_F(ParlerARidaru, AfterARestartWithoutACardThePaletteOffersTheHostsThreads)
{
    etape(QStringLiteral("every card closed, then the cockpit quit and started again"));
    const auto ferme = porte({QStringLiteral("fermer_tout")});
    ASSERT_EQ(ferme.code, 0) << ferme.texte.toStdString();
    ::kill(pid_t(c().cockpit.processId()), SIGTERM);
    ASSERT_TRUE(c().cockpit.waitForFinished(20000));
    QFile::remove(s_serveur->home() + QStringLiteral("/hermes-appels"));
    c().demarrer();
    passerAccueil();
    ASSERT_TRUE(attendreQue([] { return !appels().filter(QStringLiteral("sessions list")).isEmpty(); },
                            QStringLiteral("the host's threads listed at start-up"), 60000))
        << appels().join(u" | ").toStdString();
    EXPECT_TRUE(appels().filter(QStringLiteral("chat ")).isEmpty()) << "no card asked anything";

    etape(QStringLiteral("« Reprendre » typed in the palette"));
    cliquer(560, 860);
    taper(QStringLiteral("Reprendre"));
    const QRect rangee(260, 785, 600, 35);
    ASSERT_TRUE(attendreQue([&] { return clairs(photo(QStringLiteral("Ridaru-attente")), rangee) > 150; },
                            QStringLiteral("the thread's row in the palette")));
    ASSERT_TRUE(attendreImmobile(QRect(260, 300, 600, 520), QStringLiteral("the palette at rest")));
    photo(QStringLiteral("Ridaru-fils-au-demarrage"));
    // The rows stand above the field: Up takes the nearest.
    touches(QStringLiteral("Up Return"));
    EXPECT_TRUE(attendreQue([&] { return filDeLaCarte() == u"sid-connu"; },
                            QStringLiteral("a card on « Premier fil »")))
        << appels().join(u" | ").toStdString();
    photo(QStringLiteral("Ridaru-fil-repris-de-la-palette"));
}

} // namespace
