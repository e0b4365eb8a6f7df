#include "kit/companions/Programme.h"

#include "kit/door/AideAnglaise.h"
#include "kit/door/CommandeControle.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using wxtest::Bac;
using wxtest::PorteFactice;
using wxtest::Sortie;

namespace {

QString ctl()
{
    return wxtest::builtProgram(QStringLiteral("harlunectl"));
}

QStringList liste(std::initializer_list<const char *> mots)
{
    QStringList l;
    for (const char *m : mots)
        l << QString::fromUtf8(m);
    return l;
}

QJsonObject objetJson(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

// A client pointed at a live stand-in door through its endpoint file.
struct Banc {
    PorteFactice porte;
    Bac bac;
    Banc() { bac.endpoint(porte.port()); }
    Sortie lancer(const QStringList &arguments) { return wxtest::lancer(ctl(), arguments, bac.env()); }
};

} // namespace

TEST(Harlunectl, HelpListsEveryVerbAndNeverTouchesTheDoor)
{
    Banc banc;
    banc.bac.langue("fr");
    const Sortie sans = banc.lancer({});
    EXPECT_EQ(sans.code, 2);
    EXPECT_TRUE(sans.err.isEmpty());
    for (const QStringList &args :
         {liste({"etat", "--help"}), liste({"help"}), liste({"focus", "x", "--help"})}) {
        const Sortie aide = banc.lancer(args);
        EXPECT_EQ(aide.code, 0) << args.join(u' ').toStdString();
        EXPECT_EQ(aide.out, sans.out);
    }
    EXPECT_EQ(banc.porte.connexions(), 0);

    const QString texte = QString::fromUtf8(sans.out);
    EXPECT_TRUE(
        texte.startsWith(QStringLiteral("harlunectl — pilote le cockpit Harlune en cours d'exécution.\n")));
    EXPECT_TRUE(
        texte.endsWith(QStringLiteral("  harlunectl bloque \"il me faut le mot de passe staging\"\n")));
    const QStringList lignes = texte.section(QStringLiteral("VERBES (alias anglais acceptés) :\n"), 1)
                                   .section(QStringLiteral("\n\nHORS TABLE"), 0, 0)
                                   .split(u'\n');
    ASSERT_EQ(lignes.size(), 33);
    EXPECT_TRUE(lignes[0].startsWith(QStringLiteral("  etat")));
    EXPECT_TRUE(lignes[1].startsWith(QStringLiteral("  focus <cible>")));
    for (const QString &ligne : lignes) {
        EXPECT_TRUE(ligne.endsWith(u'.')) << ligne.toStdString();
        // One sentence: no full stop before its end but inside a word (an address).
        EXPECT_FALSE(ligne.chopped(1).contains(QStringLiteral(". "))) << ligne.toStdString();
        if (ligne.startsWith(QStringLiteral("  envoyer_touches")) ||
            ligne.startsWith(QStringLiteral("  souffler")) ||
            ligne.startsWith(QStringLiteral("  pondre_agent")))
            continue;
        EXPECT_TRUE(ligne[33] == u' ' && ligne[34] != u' ') << ligne.toStdString();
    }
    // Lines a user copies: the whole first sentence, and the options a verb needs as options.
    for (const QString &attendue : {
             QStringLiteral("  ouvrir_web <cible>").leftJustified(34) +
                 QStringLiteral(
                     "Ouvre une page WEB dans la carte navigateur : une adresse (« va sur exemple.fr ») ou "
                     "une recherche."),
             QStringLiteral(
                 "  envoyer_touches <agent> <touches> Envoie des TOUCHES dans le terminal d'un agent — ce "
                 "qu'un texte ne sait pas faire : répondre à un menu (« 1 entree »), sortir d'un dialogue "
                 "(« esc »), interrompre un travail en cours (« ctrl+c »), naviguer dans une liste (« bas "
                 "bas entree »)."),
         })
        EXPECT_TRUE(lignes.contains(attendue)) << attendue.toStdString();
    bool souffler = false, pondre = false;
    for (const QString &ligne : lignes) {
        souffler |= ligne.startsWith(QStringLiteral("  souffler <texte> --agent <agent> "));
        pondre |=
            ligne.startsWith(QStringLiteral("  pondre_agent --cli <cli> --prompt <prompt> Pond un agent"));
    }
    EXPECT_TRUE(souffler && pondre) << texte.toStdString();

    // The capture example names the cockpit's own folder, never the shared /tmp.
    banc.bac.env().insert(QStringLiteral("XDG_RUNTIME_DIR"), QStringLiteral("/run/user/4242"));
    for (const char *code : {"fr", "en"}) {
        banc.bac.langue(code);
        const QString aide = QString::fromUtf8(banc.lancer({}).out);
        EXPECT_TRUE(aide.contains(
            QStringLiteral("  harlunectl capture --chemin /run/user/4242/wexmoor-tmp/canvas.png\n")))
            << code;
        EXPECT_FALSE(aide.contains(QStringLiteral("/tmp/"))) << code;
    }
}

// The help speaks the language the cockpit shows: the stored setting, else on Auto the
// system's first language.
TEST(Harlunectl, HelpFollowsTheCockpitsLanguage)
{
    const struct {
        const char *reglage; // none: the cockpit never stored one
        const char *locale;
        bool anglais;
    } cas[] = {
        {"en", "fr_FR.UTF-8", true},    {"fr", "C.UTF-8", false},   {"auto", "C.UTF-8", true},
        {"auto", "fr_FR.UTF-8", false}, {nullptr, "C.UTF-8", true}, {"klingon", "fr_CA.UTF-8", false},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(std::string(c.reglage ? c.reglage : "(none)") + " " + c.locale);
        Banc banc;
        if (c.reglage)
            banc.bac.langue(c.reglage);
        else
            banc.bac.sansLangue();
        for (const char *nom : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
            banc.bac.env().remove(QString::fromLatin1(nom));
        banc.bac.env().insert(QStringLiteral("LANG"), QString::fromLatin1(c.locale));
        const Sortie aide = banc.lancer({QStringLiteral("help")});
        EXPECT_EQ(aide.code, 0);
        const QString texte = QString::fromUtf8(aide.out);
        EXPECT_EQ(texte.startsWith(QStringLiteral("harlunectl — drives the running Harlune cockpit.\n")),
                  c.anglais)
            << texte.left(80).toStdString();
        if (!c.anglais)
            continue;
        const QStringList lignes = texte.section(QStringLiteral("VERBS (English aliases accepted):\n"), 1)
                                       .section(QStringLiteral("\n\nOUTSIDE THE TABLE"), 0, 0)
                                       .split(u'\n');
        ASSERT_EQ(lignes.size(), CommandeControle::outilsPorte().size());
        for (const QString &ligne : lignes) {
            EXPECT_TRUE(ligne.endsWith(u'.')) << ligne.toStdString();
            EXPECT_FALSE(ligne.chopped(1).contains(QStringLiteral(". "))) << ligne.toStdString();
        }
        EXPECT_TRUE(lignes.contains(
            QStringLiteral("  focus <cible>").leftJustified(34) +
            QStringLiteral("Makes a window BIG on the visible scene: a terminal agent, a crew "
                           "member, or a named window.")));
        EXPECT_TRUE(texte.endsWith(QStringLiteral("  harlunectl bloque \"I need the staging password\"\n")));
    }
    // Every verb of the door has its English line.
    for (const OutilVoix &outil : CommandeControle::outilsPorte())
        EXPECT_TRUE(AideAnglaise::resume(outil.nom)) << outil.nom.toStdString();
}

// On Auto, harlunectl reads the system's languages as harlune-mcp's Qt does: the two companions
// an agent uses never speak two languages.
TEST(Harlunectl, ReadsTheSystemsLanguageAsHarluneMcpDoes)
{
    const struct {
        const char *language, *lcAll, *lcMessages, *lang;
    } cas[] = {
        {nullptr, nullptr, nullptr, "fr_FR.UTF-8"},
        {nullptr, nullptr, nullptr, "C.UTF-8"},
        {"en", nullptr, nullptr, "fr_FR.UTF-8"},
        {"french:fr", nullptr, nullptr, "C"},
        {":fr", nullptr, nullptr, "C"},
        {nullptr, nullptr, "fr_CA", "en_US"},
        {nullptr, "en_GB", "fr_CA", "fr_FR"},
        {nullptr, nullptr, nullptr, "FR_fr"},
        {nullptr, nullptr, nullptr, "frr_DE"},
        {"C", nullptr, nullptr, "fr_FR"},
        {"fr_BE:en", nullptr, nullptr, "de_DE"},
        {"french", nullptr, nullptr, "fr_FR"},
        {nullptr, nullptr, nullptr, "POSIX"},
        {nullptr, nullptr, nullptr, "fr@euro"},
        {"fr1", nullptr, nullptr, "C"},
        {"fr12:fr", nullptr, nullptr, "C"},
        {"x:de", nullptr, nullptr, "fr_FR"},
        {nullptr, "xx", nullptr, "fr_FR"},
    };
    for (const auto &c : cas) {
        const auto nom = [](const char *v) { return std::string(v ? v : "-"); };
        SCOPED_TRACE(nom(c.language) + " " + nom(c.lcAll) + " " + nom(c.lcMessages) + " " + nom(c.lang));
        Bac bac;
        bac.langue("auto");
        for (const auto &[variable, valeur] :
             {std::pair{"LANGUAGE", c.language}, std::pair{"LC_ALL", c.lcAll},
              std::pair{"LC_MESSAGES", c.lcMessages}, std::pair{"LANG", c.lang}}) {
            if (valeur)
                bac.env().insert(QString::fromLatin1(variable), QString::fromLatin1(valeur));
            else
                bac.env().remove(QString::fromLatin1(variable));
        }
        const Sortie aide = wxtest::lancer(ctl(), {QStringLiteral("help")}, bac.env());
        const Sortie liste =
            wxtest::lancer(wxtest::builtProgram(QStringLiteral("harlune-mcp")), {}, bac.env(),
                           R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})"
                           "\n");
        const bool ctlAnglais = aide.out.startsWith("harlunectl — drives");
        const bool mcpAnglais = liste.out.contains(R"("description":"Tells what is going on)");
        ASSERT_TRUE(mcpAnglais || liste.out.contains(R"("description":"Dit ce qui se passe)"))
            << liste.out.left(200).toStdString();
        EXPECT_EQ(ctlAnglais, mcpAnglais);
    }
}

// The C++ runtime and Qt cost more to load than a whole call to the door.
TEST(Harlunectl, LoadsNoQtAndNoSharedCppRuntime)
{
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {ctl()});
    ASSERT_TRUE(ldd.waitForFinished(10000));
    const QByteArray liens = ldd.readAllStandardOutput();
    EXPECT_TRUE(liens.contains("libc.so")) << liens.toStdString();
    EXPECT_FALSE(liens.contains("libQt")) << liens.toStdString();
    EXPECT_FALSE(liens.contains("libstdc++")) << liens.toStdString();
}

// The lines harlunectl writes by itself, not the door's answers, speak the cockpit's language too.
TEST(Harlunectl, ItsOwnUsageAndErrorLinesFollowTheCockpitsLanguage)
{
    struct Cas {
        QStringList arguments;
        const char *francais;
        const char *anglais;
    };
    const Cas cas[] = {
        {liste({"focus"}), "usage : harlunectl focus <cible>\n", "usage: harlunectl focus <target>\n"},
        {liste({"bloque"}), "usage : harlunectl bloque \"<raison>\" [--agent X]\n",
         "usage: harlunectl bloque \"<reason>\" [--agent X]\n"},
        {liste({"nommage"}),
         "usage : harlunectl nommage \"Mal, Zoe, Wash\"   (\"\" = retour aux indicatifs d'origine)\n",
         "usage: harlunectl nommage \"Mal, Zoe, Wash\"   (\"\" = back to the original call signs)\n"},
        {liste({"ouvrir_agent", "un grille-pain"}),
         "« un grille-pain » ne nomme aucun CLI. Connus : ", "“un grille-pain” names no CLI. Known: "},
    };
    for (const char *langue : {"fr", "en"}) {
        Banc banc;
        banc.bac.langue(langue);
        for (const Cas &c : cas) {
            SCOPED_TRACE(std::string(langue) + " " + c.arguments.join(u' ').toStdString());
            const Sortie sortie = banc.lancer(c.arguments);
            EXPECT_EQ(sortie.code, 2);
            const QString attendu =
                QString::fromUtf8(langue == std::string_view("en") ? c.anglais : c.francais);
            const QString err = QString::fromUtf8(sortie.err);
            if (attendu.endsWith(u'\n'))
                EXPECT_EQ(err, attendu);
            else
                EXPECT_TRUE(err.startsWith(attendu)) << err.toStdString();
        }
        EXPECT_EQ(banc.porte.connexions(), 0);
    }
    // The door's own refusals, written before it reads any setting, are said by the client.
    for (const char *langue : {"fr", "en"}) {
        Banc banc;
        banc.bac.langue(langue);
        banc.porte.repondre(401, R"({"ok":false,"error":"jeton refusé"})");
        const Sortie refus = banc.lancer({QStringLiteral("etat")});
        EXPECT_EQ(refus.code, 1) << langue;
        EXPECT_EQ(QString::fromUtf8(refus.out).trimmed(), langue == std::string_view("en")
                                                              ? QStringLiteral("token refused")
                                                              : QStringLiteral("jeton refusé"))
            << langue;
    }
    // No door to reach: said in the cockpit's language as well.
    Bac seul;
    seul.langue("en");
    const Sortie sans = wxtest::lancer(ctl(), {QStringLiteral("etat")}, seul.env());
    EXPECT_EQ(sans.code, 2);
    EXPECT_TRUE(sans.err.startsWith("Door not found: is Harlune running, is the control door open? ("))
        << sans.err.toStdString();
}

// A word that is no verb goes to the door as typed, and the door's refusal is printed with
// status 1; an option the verb does not take is left out of the request, so a script that
// passes one extra option still reaches the door.
TEST(Harlunectl, UnknownVerbsAndOptionsAreTheDoorsToRefuse)
{
    struct Cas {
        QStringList arguments;
        const char *corps;
        int code;
    };
    const Cas cas[] = {
        {liste({"nope", "Merlin"}), R"({"action":"nope"})", 1},
        {liste({"attendre_tout", "--vite"}), R"({"action":"attendre_tout"})", 1},
        {liste({"focus", "Merlin", "--foo", "bar"}), R"({"action":"focus","cible":"Merlin"})", 0},
        {liste({"attendre", "Merlin", "--delai", "5"}), R"({"action":"attendre","agent":"Merlin"})", 0},
        {liste({"dicter", "salut", "--agnet", "Milan", "--vite"}), R"({"action":"dicter","texte":"salut"})",
         0},
        {liste({"taches", "--tout"}), R"({"action":"taches"})", 0},
    };
    for (const Cas &c : cas) {
        const QString quoi = c.arguments.join(u' ');
        Banc banc;
        if (c.code == 1)
            banc.porte.repondre(200, R"({"ok":false,"error":"Verbe inconnu : nope"})");
        else
            banc.porte.repondre(200, R"({"ok":true,"spoken_text":"Fait."})");
        const Sortie sortie = banc.lancer(c.arguments);
        EXPECT_EQ(sortie.code, c.code) << quoi.toStdString() << ": " << sortie.err.toStdString();
        EXPECT_TRUE(sortie.err.isEmpty()) << quoi.toStdString() << ": " << sortie.err.toStdString();
        ASSERT_EQ(banc.porte.requetes().size(), 1) << quoi.toStdString();
        EXPECT_EQ(objetJson(banc.porte.requetes().front().corps), objetJson(c.corps)) << quoi.toStdString();
        EXPECT_EQ(QString::fromUtf8(sortie.out).trimmed(),
                  c.code == 1 ? QStringLiteral("Verbe inconnu : nope") : QStringLiteral("Fait."));
    }
    // Verbs written in English, in capitals or with dashes are the door's verbs.
    Banc banc;
    banc.porte.repondre(200, R"({"ok":true,"spoken_text":"Fait."})");
    for (const char *verbe : {"state", "ETAT", "envoyer-touches"}) {
        const Sortie sortie = banc.lancer(liste({verbe, "Merlin", "esc"}));
        EXPECT_EQ(sortie.code, 0) << verbe << ": " << sortie.err.toStdString();
    }
}

TEST(Harlunectl, BuildsTheRequestOfEachVerb)
{
    struct Cas {
        QStringList arguments;
        const char *corps;
        const char *nodeId = nullptr;
    };
    const Cas cas[] = {
        {liste({"state", "ignoré"}), R"({"action":"state"})"},
        {liste({"taches", "a", "b"}), R"({"action":"taches"})"},
        {liste({"pipe_done", "--note", "ok"}), R"({"action":"fini","note":"ok"})"},
        {liste({"focus", "Merlin", "Milan", "Harfang"}), R"({"action":"focus","cible":"Merlin"})"},
        {liste({"scene", "Sources"}), R"({"action":"scene","nom":"Sources"})"},
        {liste({"dicter", "brouillon", "--sans-envoyer", "--agent", "Milan"}),
         R"({"action":"dicter","texte":"brouillon","agent":"Milan","valider":false})"},
        {liste({"dicter", "--json", "lance les tests"}), R"({"action":"dicter","texte":"lance les tests"})"},
        {liste({"ouvrir_web", "debian.org", "--externe"}),
         R"({"action":"ouvrir_web","cible":"debian.org","externe":true})"},
        {liste({"ouvrir_agent", "ouvre un gemini cli et claude", "--dossier", "Sources"}),
         R"({"action":"ouvrir_agent","cli":"gemini","dossier":"Sources"})"},
        {liste({"ouvrir_agent", "phrase ignorée", "--cli", "codex", "--hote", "prod"}),
         R"({"action":"ouvrir_agent","cli":"codex","hote":"prod"})"},
        {liste({"ouvrir_agent"}), R"({"action":"ouvrir_agent"})"},
        // Folded as the catalogue folds them: accents, full-width letters.
        {liste({"ouvrir_agent", "ouvre un gémini, s'il te plaît"}),
         R"({"action":"ouvrir_agent","cli":"gemini"})"},
        {liste({"ouvrir_agent", "lance ＣＬＡＵＤＥ"}), R"({"action":"ouvrir_agent","cli":"claude"})"},
        {liste({"lire", "Merlin", "--agent", "Milan"}), R"({"action":"lire","agent":"Milan"})"},
        {liste({"resumer", "Merlin"}), R"({"action":"resumer","agent":"Merlin"})"},
        {liste({"resumer"}), R"({"action":"resumer"})"},
        {liste({"retiens", "le port dev est 5173", "--portee", "global"}),
         R"({"action":"retiens","texte":"le port dev est 5173","portee":"global"})"},
        {liste({"rappelle", "port", "--limite", "trois"}), R"({"action":"rappelle","requete":"port"})"},
        {liste({"rappelle", "--limite", "-3"}), R"({"action":"rappelle","limite":-3})"},
        {liste({"rappelle", "--limite", "99999999999999999999"}), R"({"action":"rappelle"})"},
        {liste({"rappelle", "--limite", "3\n"}), R"({"action":"rappelle"})"},
        {liste({"pondre_agent", "--cli", "c", "--prompt", "p", "--nombre", "+2"}),
         R"({"action":"pondre_agent","cli":"c","prompt":"p","nombre":2})"},
        {liste({"commande", "coupe la musique"}), R"({"action":"commande","texte":"coupe la musique"})"},
        {liste({"souffler", "salut", "--agent", "Zoe"}),
         R"({"action":"souffler","agent":"Zoe","texte":"salut"})"},
        {liste({"shell", "make test", "--cible", "term.2"}),
         R"({"action":"shell","commande":"make test","cible":"term.2"})"},
        {liste({"pondre_agent", "--cli", "claude", "--prompt", "p", "--verify", "make", "--nombre", "2"}),
         R"({"action":"pondre_agent","cli":"claude","prompt":"p","verify":"make","nombre":2})"},
        {liste({"lire_terminal", "Merlin", "--depuis-prompt"}),
         R"({"action":"lire_terminal","agent":"Merlin","depuis_prompt":true})"},
        {liste({"capture", "Merlin", "--chemin", "/tmp/c.png", "--inline"}),
         R"({"action":"capture","cible":"Merlin","chemin":"/tmp/c.png","inline":true})"},
        {liste({"attendre", "Merlin", "--jusqu-a", "fini", "--timeout_s", "120"}),
         R"({"action":"attendre","agent":"Merlin","jusqu_a":"fini","timeout_s":"120"})"},
        {liste({"Fermer-Tout", "--sauf", "Merlin"}), R"({"action":"fermer_tout","sauf":"Merlin"})"},
        {liste({"nommage", ""}), R"({"action":"nommage","noms":""})"},
        {liste({"nommage", "--noms", "Mal, Zoe"}), R"({"action":"nommage","noms":"Mal, Zoe"})"},
        {liste({"fini"}), R"({"action":"fini","agent":"term.4"})", " term.4 "},
        {liste({"fini", "--agent", "Milan"}), R"({"action":"fini","agent":"Milan"})", "term.4"},
        {liste({"bloque", "il me faut le mot de passe"}),
         R"({"action":"bloque","raison":"il me faut le mot de passe","agent":"term.4"})", "term.4"},
        {liste({"bloque", "--raison", "attente", "Zoe"}),
         R"({"action":"bloque","raison":"attente","agent":"Zoe"})"},
    };
    for (const Cas &c : cas) {
        Banc banc;
        if (c.nodeId)
            banc.bac.env().insert(QStringLiteral("HARLUNE_NODE_ID"), QString::fromUtf8(c.nodeId));
        const Sortie sortie = banc.lancer(c.arguments);
        const std::string quoi = c.arguments.join(u' ').toStdString();
        EXPECT_EQ(sortie.code, 0) << quoi << sortie.err.toStdString();
        ASSERT_EQ(banc.porte.requetes().size(), 1) << quoi;
        const auto &requete = banc.porte.requetes().front();
        EXPECT_EQ(objetJson(requete.corps), objetJson(c.corps))
            << quoi << " → " << requete.corps.toStdString();
        EXPECT_EQ(requete.methode, "POST");
        EXPECT_EQ(requete.chemin, "/action");
        EXPECT_EQ(requete.entetes.value("authorization"), "Bearer jeton-secret");
        EXPECT_EQ(requete.entetes.value("content-type"), "application/json");
    }
}

TEST(Harlunectl, MissingArgumentsGiveTheVerbsUsageWithoutPosting)
{
    struct Cas {
        QStringList arguments;
        const char *message;
    };
    const Cas cas[] = {
        {liste({"focus", "--cible"}), "usage : harlunectl focus <cible>\n"},
        {liste({"aller_scene"}), "usage : harlunectl aller_scene <nom>\n"},
        {liste({"ouvrir_web", "--externe"}), "usage : harlunectl ouvrir_web <cible>\n"},
        {liste({"dicter", "--agent", "Milan"}), "usage : harlunectl dicter <texte> [--agent X]\n"},
        {liste({"retiens"}), "usage : harlunectl retiens \"<note>\"\n"},
        {liste({"commande"}), "usage : harlunectl commande \"<texte>\"\n"},
        {liste({"souffler", "salut"}), "usage : harlunectl souffler \"<texte>\" --agent X\n"},
        {liste({"prompt", "--agent", "Zoe"}), "usage : harlunectl souffler \"<texte>\" --agent X\n"},
        {liste({"shell"}), "usage : harlunectl shell \"<commande>\"\n"},
        {liste({"pondre_agent", "--cli", "claude"}),
         "usage : harlunectl pondre_agent --cli X --prompt \"…\" [--verify \"…\"]\n"},
        {liste({"bloque", "  \n "}), "usage : harlunectl bloque \"<raison>\" [--agent X]\n"},
        {liste({"nommage"}),
         "usage : harlunectl nommage \"Mal, Zoe, Wash\"   (\"\" = retour aux indicatifs d'origine)\n"},
        {liste({"ouvrir_agent", "ouvre un truc"}),
         "« ouvre un truc » ne nomme aucun CLI. Connus : claude, codex, grok, gemini, hermes, cursor-agent, "
         "opencode, "
         "kimi, aider, goose, crush, amp, kiro-cli, pi\nSans phrase ni --cli, l'app ouvre son défaut.\n"},
        {liste({"ouvrir_agent", "un grille-pain à café"}),
         "« un grille-pain à café » ne nomme aucun CLI. Connus : claude, codex, grok, gemini, hermes, "
         "cursor-agent, opencode, kimi, aider, goose, crush, amp, kiro-cli, pi\nSans phrase ni --cli, l'app "
         "ouvre son défaut.\n"},
    };
    Banc banc;
    for (const Cas &c : cas) {
        const Sortie sortie = banc.lancer(c.arguments);
        EXPECT_EQ(sortie.code, 2) << c.arguments.join(u' ').toStdString();
        EXPECT_EQ(sortie.err, QByteArray(c.message));
        EXPECT_TRUE(sortie.out.isEmpty());
    }
    EXPECT_EQ(banc.porte.connexions(), 0);
}

TEST(Harlunectl, PrintsTheReplyAndExitsWithItsVerdict)
{
    struct Cas {
        int statut;
        QByteArray corps;
        QStringList arguments;
        QByteArray out;
        QByteArray err;
        int code;
    };
    const Cas cas[] = {
        {200, R"({"ok":true,"spoken_text":"Fait.","data":{"a":1}})", liste({"etat"}), "Fait.\n", "", 0},
        {200, R"({"ok":true,"spoken_text":"Deux.","data":[{"u":"http://x/y"},2]})", liste({"etat"}),
         "Deux.\n[{\"u\":\"http:\\/\\/x\\/y\"},2]\n", "", 0},
        {200, R"({"ok":true,"spoken_text":"","error":"note","data":[]})", liste({"etat"}), "note\n", "", 0},
        {200, R"({"ok":true,"data":"texte"})", liste({"etat"}), "", "", 0},
        {400, R"({"ok":false,"error":"Refusé."})", liste({"etat"}), "Refusé.\n", "", 1},
        {200, R"({"ok":false,"spoken_text":"Refusé.","error":"x"})", liste({"etat"}), "Refusé.\n", "", 1},
        {200, R"({"ok":false,"error":"x"})", liste({"etat", "--json"}), "{\"ok\":false,\"error\":\"x\"}\n",
         "", 1},
        {200, R"({"ok":true,"data":[1]})", liste({"etat", "--json"}), "{\"ok\":true,\"data\":[1]}\n", "", 0},
        {200, "pas du json", liste({"etat"}), "pas du json\n", "Réponse illisible de la porte.\n", 2},
        {200, "pas du json", liste({"etat", "--json"}), "pas du json\n", "Réponse illisible de la porte.\n",
         2},
        {200, "", liste({"etat"}), "\n", "Réponse illisible de la porte.\n", 2},
        {200, "\xff\xfe", liste({"etat", "--json"}), "\n", "Réponse illisible de la porte.\n", 2},
        {200, R"({"ok":"true"})", liste({"etat"}), "{\"ok\":\"true\"}\n", "Réponse illisible de la porte.\n",
         2},
        {200, R"({"ok":true,"spoken_text":3})", liste({"etat"}), "{\"ok\":true,\"spoken_text\":3}\n",
         "Réponse illisible de la porte.\n", 2},
    };
    for (const Cas &c : cas) {
        Banc banc;
        banc.porte.repondre(c.statut, c.corps);
        const Sortie sortie = banc.lancer(c.arguments);
        const std::string quoi = c.corps.toStdString() + " " + c.arguments.join(u' ').toStdString();
        EXPECT_EQ(sortie.out, c.out) << quoi;
        EXPECT_EQ(sortie.err, c.err) << quoi;
        EXPECT_EQ(sortie.code, c.code) << quoi;
    }
}

TEST(Harlunectl, WithoutADoorEveryVerbButGuideAndOuvrirFails)
{
    Bac bac;
    const QByteArray introuvable =
        "Porte introuvable : Harlune tourne-t-il, la porte de commande est-elle ouverte ? (" +
        bac.cheminEndpoint().toUtf8() + ")\n";
    const auto verifier = [&](const char *etape) {
        for (const QStringList &args : {liste({"etat"}), liste({"mcp-config"}), liste({"bloque"})}) {
            const Sortie sortie = wxtest::lancer(ctl(), args, bac.env());
            EXPECT_EQ(sortie.code, 2) << etape;
            EXPECT_EQ(sortie.err, introuvable) << etape;
            EXPECT_TRUE(sortie.out.isEmpty()) << etape;
        }
        const Sortie guide = wxtest::lancer(ctl(), liste({"guide"}), bac.env());
        EXPECT_EQ(guide.code, 0) << etape;
        EXPECT_TRUE(guide.out.startsWith("# Guide de l'agent Harlune\n")) << etape;
    };
    verifier("absent");
    bac.endpointBrut(R"({"host":"127.0.0.1","pid":1,"port":"80","token":"t"})");
    verifier("port en texte");
    bac.endpointBrut("");
    verifier("vide");

    // A file left behind by a stopped cockpit: nobody answers. A host that makes no
    // address: nothing is sent.
    for (const QByteArray &endpoint :
         {R"({"host":"127.0.0.1","pid":1,"port":)" + QByteArray::number(wxtest::portFerme()) +
              R"(,"token":"t"})",
          QByteArray(R"({"host":"pas un hôte","pid":1,"port":80,"token":"t"})")}) {
        bac.endpointBrut(endpoint);
        const Sortie sortie = wxtest::lancer(ctl(), liste({"etat"}), bac.env());
        EXPECT_EQ(sortie.code, 2) << endpoint.toStdString();
        EXPECT_EQ(sortie.err, "La porte n'a pas répondu (HTTP -1).\n");
    }
}

TEST(Harlunectl, GuideNeedsNoDoorAndNamesTheDoorWhenItIsKnown)
{
    Bac bac;
    const QString programme = ctl();
    for (const char *forme : {"guide", "agent-brief", "agent-guide", "Agent_Guide"}) {
        const Sortie sortie = wxtest::lancer(programme, liste({forme}), bac.env());
        EXPECT_EQ(sortie.code, 0) << forme;
        EXPECT_TRUE(sortie.out.contains("- `HARLUNECTL=" + programme.toUtf8() + "`\n")) << forme;
        EXPECT_FALSE(sortie.out.contains("HARLUNE_CONTROL_URL=")) << forme;
    }
    bac.endpoint(4242);
    bac.env().insert(QStringLiteral("HARLUNE_MCP_BIN"), QStringLiteral("/opt/h/harlune-mcp"));
    Sortie sortie = wxtest::lancer(programme, liste({"guide"}), bac.env());
    EXPECT_TRUE(sortie.out.contains("- `HARLUNE_CONTROL_URL=http://127.0.0.1:4242`\n"));
    EXPECT_TRUE(sortie.out.contains("- `HARLUNE_MCP_SERVER=/opt/h/harlune-mcp`\n"));
    EXPECT_FALSE(sortie.out.contains("jeton-secret"));

    bac.env().insert(QStringLiteral("HARLUNE_CONTROL_URL"), QStringLiteral("http://127.0.0.1:9/action"));
    sortie = wxtest::lancer(programme, liste({"guide"}), bac.env());
    EXPECT_TRUE(sortie.out.contains("- `HARLUNE_CONTROL_URL=http://127.0.0.1:9`\n"));

    // Agents act on its words: one French text, whatever language the cockpit speaks.
    const QByteArray francais = sortie.out;
    bac.langue("en");
    sortie = wxtest::lancer(programme, liste({"guide"}), bac.env());
    EXPECT_EQ(sortie.out, francais);
}

TEST(Harlunectl, McpConfigIsReadyToPasteIntoAnotherTool)
{
    Bac bac;
    bac.endpoint(4242, "le-jeton");
    bac.env().insert(QStringLiteral("HARLUNE_MCP_BIN"), QStringLiteral("/opt/h/harlune-mcp"));
    const Sortie sortie = wxtest::lancer(ctl(), liste({"mcp_config"}), bac.env());
    EXPECT_EQ(sortie.code, 0);
    EXPECT_TRUE(sortie.out.contains("\"/opt/h/harlune-mcp\"")) << "slashes stay plain";
    EXPECT_TRUE(sortie.out.contains("\n    ")) << "pretty-printed";
    const QJsonObject attendu =
        objetJson(R"({"mcpServers":{"harlune":{"command":"/opt/h/harlune-mcp","args":[],
        "env":{"HARLUNE_CONTROL_URL":"http://127.0.0.1:4242","HARLUNE_CONTROL_TOKEN":"le-jeton"}}}})");
    EXPECT_EQ(objetJson(sortie.out), attendu);
}

namespace {

// The system opener, observed: xdg-open with no desktop hands addresses and files to $BROWSER.
struct BancOuvrir : Banc {
    QString navigateur = bac.dossier() + QStringLiteral("/navigateur");
    QString travail = bac.dossier() + QStringLiteral("/travail");
    BancOuvrir()
    {
        QDir().mkpath(travail);
        QFile f(navigateur);
        f.open(QIODevice::WriteOnly);
        f.write("#!/bin/sh\nprintf 'systeme:%s\\n' \"$@\"\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        wxtest::ouvreurSansBureau(bac.env(), bac.dossier());
        bac.env().insert(QStringLiteral("BROWSER"), navigateur);
    }
    void fichier(const QString &nom) { QFile(travail + u'/' + nom).open(QIODevice::WriteOnly); }
    Sortie ouvrir(const QStringList &ouverture)
    {
        return wxtest::lancer(
            ctl(),
            QStringList{QStringLiteral("ouvrir"), QStringLiteral("--cwd"), travail, QStringLiteral("--")} +
                ouverture,
            bac.env(), {}, 20000, travail);
    }
};

} // namespace

TEST(Harlunectl, OuvrirShowsPagesInTheCockpit)
{
    BancOuvrir banc;
    banc.fichier(QStringLiteral("rapport.html"));
    banc.porte.repondre(200, R"({"ok":true,"spoken_text":"Page ouverte."})");
    Sortie sortie = banc.ouvrir(liste({"rapport.html"}));
    EXPECT_EQ(sortie.code, 0);
    EXPECT_EQ(sortie.out, "Page ouverte.\n");
    ASSERT_EQ(banc.porte.requetes().size(), 1);
    EXPECT_EQ(objetJson(banc.porte.requetes()[0].corps),
              (QJsonObject{{QStringLiteral("action"), QStringLiteral("ouvrir_web")},
                           {QStringLiteral("cible"), banc.travail + QStringLiteral("/rapport.html")}}));

    banc.porte.repondre(200, R"({"ok":true})");
    sortie = banc.ouvrir(liste({"https://debian.org"}));
    EXPECT_EQ(sortie.code, 0);
    EXPECT_EQ(sortie.out, "");
    EXPECT_EQ(objetJson(banc.porte.requetes()[1].corps).value(QStringLiteral("cible")),
              QStringLiteral("https://debian.org"));
}

TEST(Harlunectl, OuvrirHandsEverythingElseToTheSystemOpener)
{
    BancOuvrir banc;
    banc.fichier(QStringLiteral("notes.pdf"));
    banc.fichier(QStringLiteral("page.html"));
    banc.porte.repondre(200, R"({"ok":false,"error":"Pas de navigateur."})");

    Sortie sortie = banc.ouvrir(liste({"notes.pdf"}));
    EXPECT_EQ(sortie.code, 0);
    EXPECT_EQ(sortie.out, "systeme:notes.pdf\n");

    // An option of the opener: everything goes to it unchanged (xdg-open refuses options).
    sortie = banc.ouvrir(liste({"-a", "Firefox", "page.html"}));
    EXPECT_EQ(sortie.code, 1);
    EXPECT_TRUE(sortie.err.contains("xdg-open")) << sortie.err.toStdString();
    EXPECT_EQ(banc.porte.connexions(), 0);

    // The cockpit refuses the page: the opener gets it, and nothing is said of the refusal.
    sortie = banc.ouvrir(liste({"https://debian.org"}));
    EXPECT_EQ(sortie.code, 0);
    EXPECT_EQ(sortie.out, "systeme:https://debian.org\n");
    EXPECT_EQ(banc.porte.requetes().size(), 1);

    // No door at all.
    QFile::remove(banc.bac.cheminEndpoint());
    sortie = banc.ouvrir(liste({"page.html"}));
    EXPECT_EQ(sortie.out, "systeme:page.html\n");
    EXPECT_EQ(banc.porte.requetes().size(), 1);

    // A page that does not exist is not the cockpit's business.
    banc.bac.endpoint(banc.porte.port());
    sortie = banc.ouvrir(liste({"absente.html"}));
    EXPECT_NE(sortie.code, 0);
    EXPECT_EQ(banc.porte.requetes().size(), 1);
}

// Whatever answers at the door's address, an answer past the bound is not printed: both
// companions say so plainly. A chunked answer is read like any other.
TEST(Companions, AnAnswerPastTheBoundIsRefusedAndChunksAreRead)
{
    Banc banc;
    banc.porte.repondreBrut("HTTP/1.1 200 OK\r\nContent-Length: 17000000\r\n\r\n{\"ok\":true,");
    const Sortie refus = banc.lancer({QStringLiteral("etat")});
    EXPECT_EQ(refus.code, 2);
    EXPECT_TRUE(refus.out.isEmpty());
    EXPECT_EQ(refus.err, "La réponse de la porte dépasse 16 Mio : elle n'est pas lue.\n");

    const Sortie mcp = wxtest::lancer(
        wxtest::builtProgram(QStringLiteral("harlune-mcp")), {}, banc.bac.env(),
        R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"hrl_etat","arguments":{}}})"
        "\n");
    const QJsonObject resultat =
        QJsonDocument::fromJson(mcp.out).object().value(QStringLiteral("result")).toObject();
    EXPECT_TRUE(resultat.value(QStringLiteral("isError")).toBool());
    EXPECT_EQ(
        resultat.value(QStringLiteral("content")).toArray().at(0).toObject().value(QStringLiteral("text")),
        QStringLiteral(
            R"({"error":"La réponse de la porte dépasse 16 Mio : elle n'est pas lue.","ok":false})"));

    banc.porte.repondreBrut("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                            "10\r\n{\"ok\":true,\"spok\r\nF\r\nen_text\":\"Vu.\"}\r\n0\r\n\r\n");
    const Sortie morcelee = banc.lancer({QStringLiteral("etat")});
    EXPECT_EQ(morcelee.code, 0) << morcelee.err.toStdString();
    EXPECT_EQ(morcelee.out, "Vu.\n");
}
