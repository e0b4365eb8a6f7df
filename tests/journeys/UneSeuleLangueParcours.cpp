#include "journeys/Parcours.h"

#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

// A new user on a fresh machine (locale C.UTF-8, language left on Auto): every text the cockpit
// shows is in the one language Auto resolves to, English — the menus, the tour's mission, the
// scene's name, the door's sentences and harlunectl's help. Then Harlune ▸ Langue ▸ Français,
// and the same places all speak French; then English by the menu, and they speak English again.
namespace {

class UneSeuleLangue : public wxtest::Parcours {
protected:
    // The menu bar's rows of 26 pixels under a bar 26 high; Harlune ▸ Langue is the seventh row.
    static constexpr int hautRangee = 26, hautBarre = 26;
    static constexpr int yLangue = hautBarre + hautRangee / 2 + hautRangee * 6 + 3;

    static void SetUpTestSuite()
    {
        ouvrirCockpit({"claude"}, [](wxtest::CockpitReel &k) {
            // The first launch, which opens the tour, on a machine with no language of its own.
            k.env.remove(QStringLiteral("WX_BREVET"));
            k.env.insert(QStringLiteral("WX_TRACE_BREVET"), QStringLiteral("1"));
            for (const char *nom : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
                k.env.remove(QString::fromLatin1(nom));
            k.env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        });
    }

    // The words tesseract reads in `zone`, upper-cased on one line.
    QString lu(const QRect &zone, const char *mise = "11")
    {
        return lireImage(photo(QStringLiteral("attente"))
                             .copy(zone)
                             .scaled(zone.size() * 3, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                         {QStringLiteral("-l"), QStringLiteral("eng+fra"), QStringLiteral("--psm"),
                          QString::fromLatin1(mise)})
            .simplified()
            .toUpper();
    }

    // The tour's panel at the top right, the menu bar, the scene's name beside the console.
    static QRect panneau() { return QRect(1440 - 14 - 298, 0, 298, 520); }
    // Its flight line alone, one small line in the terminal face, read as one line.
    static QRect vol() { return QRect(1440 - 14 - 298 + 10, 66, 190, 20); }
    static QRect barre() { return QRect(0, 0, 720, hautBarre); }
    static QRect scene() { return QRect(805, 845, 140, 30); }
    // Ctrl+K from the console, then `texte` typed: the palette's rows, which grow above the
    // console's field, are read until they show `attendus`; then Escape folds it.
    void palette(const char *texte, const QStringList &attendus, const QStringList &exclus,
                 const QString &langue)
    {
        const QRect rangees(240, 560, 960, 280);
        cliquer(560, 860);
        const QImage sansPalette = photo(QStringLiteral("attente"));
        touches(QStringLiteral("ctrl+k"));
        ASSERT_TRUE(
            attendreDessin(sansPalette, QRect(240, 60, 960, 780), QStringLiteral("the palette open")));
        ASSERT_TRUE(attendreImmobile(rangees, QStringLiteral("the palette still")));
        const QImage catalogue = photo(QStringLiteral("attente"));
        taper(QString::fromUtf8(texte));
        ASSERT_TRUE(attendreDessin(catalogue, rangees, QStringLiteral("the palette filtered")));
        ASSERT_TRUE(attendreImmobile(rangees, QStringLiteral("the filtered palette still")));
        toutSeLitEn({{"the palette", rangees, attendus, exclus}}, langue);
        photo(QStringLiteral("UneSeuleLangue-palette-") + langue);
        touches(QStringLiteral("Escape"));
        touches(QStringLiteral("Escape"));
    }
    // The console's line, where a toast shows.
    static QRect console() { return QRect(255, 842, 520, 36); }

    // Each place of the screen, read until it shows what `attendus` lists for it (spaces
    // dropped: small letters may lose theirs) and none of what `exclus` does.
    struct Lieu {
        const char *nom;
        QRect zone;
        QStringList attendus, exclus;
        const char *mise = "11";
    };
    void toutSeLitEn(const QList<Lieu> &lieux, const QString &langue)
    {
        for (const Lieu &l : lieux) {
            QString texte;
            const bool vu = attendreQue(
                [&] {
                    texte = lu(l.zone, l.mise).remove(u' ');
                    for (const QString &a : l.attendus)
                        if (!texte.contains(a))
                            return false;
                    for (const QString &e : l.exclus)
                        if (texte.contains(e))
                            return false;
                    return true;
                },
                QString::fromLatin1(l.nom) + QStringLiteral(" in ") + langue, 15000);
            EXPECT_TRUE(vu) << l.nom << " read: " << texte.toStdString();
        }
    }

    // What harlunectl writes on its error stream for `arguments`: its own lines, not the door's.
    QString erreurDe(const QStringList &arguments)
    {
        QProcess p;
        p.setProcessEnvironment(c().env);
        p.start(wxtest::builtProgram(QStringLiteral("harlunectl")), arguments);
        EXPECT_TRUE(p.waitForFinished(20000)) << arguments.join(u' ').toStdString();
        EXPECT_EQ(p.exitCode(), 2) << arguments.join(u' ').toStdString();
        return QString::fromUtf8(p.readAllStandardError()).trimmed();
    }

    // The tool list harlune-mcp gives an agent's client: tool name → its description, and
    // "<tool>.<parameter>" → the parameter's.
    QHash<QString, QString> outilsMCP()
    {
        QProcess p;
        p.setProcessEnvironment(c().env);
        p.start(wxtest::builtProgram(QStringLiteral("harlune-mcp")), QStringList{});
        p.write(R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})"
                "\n");
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(20000));
        QHash<QString, QString> descriptions;
        const QJsonArray outils = QJsonDocument::fromJson(p.readAllStandardOutput().trimmed())
                                      .object()
                                      .value(QStringLiteral("result"))
                                      .toObject()
                                      .value(QStringLiteral("tools"))
                                      .toArray();
        for (const QJsonValue &v : outils) {
            const QJsonObject o = v.toObject();
            const QString nom = o.value(QStringLiteral("name")).toString();
            descriptions.insert(nom, o.value(QStringLiteral("description")).toString());
            const QJsonObject proprietes = o.value(QStringLiteral("inputSchema"))
                                               .toObject()
                                               .value(QStringLiteral("properties"))
                                               .toObject();
            for (auto it = proprietes.begin(); it != proprietes.end(); ++it)
                descriptions.insert(nom + u'.' + it.key(),
                                    it.value().toObject().value(QStringLiteral("description")).toString());
        }
        return descriptions;
    }

    // Ctrl+/ from the console, `requete` typed: the guide shows the one sheet it finds, read
    // until it shows `attendus`; then Escape closes the guide.
    void ficheDuGuide(const QString &requete, const QStringList &attendus, const QStringList &exclus,
                      const QString &langue)
    {
        const QRect feuille(290, 150, 860, 620);
        cliquer(560, 860);
        touches(QStringLiteral("ctrl+slash"));
        ASSERT_TRUE(attendreQue([&] { return clairs(photo(QStringLiteral("attente")), feuille) > 2000; },
                                QStringLiteral("the guide's sheet drawn")));
        ASSERT_TRUE(attendreImmobile(feuille, QStringLiteral("the guide at rest")));
        const QImage avant = photo(QStringLiteral("attente"));
        taper(requete);
        ASSERT_TRUE(attendreDessin(avant, feuille, QStringLiteral("the sheet found")));
        ASSERT_TRUE(attendreImmobile(feuille, QStringLiteral("the sheet at rest")));
        photo(QStringLiteral("UneSeuleLangue-guide-") + langue);
        toutSeLitEn({{"the guide's command sheet", feuille, attendus, exclus}}, langue);
        touches(QStringLiteral("Escape"));
        touches(QStringLiteral("Escape"));
    }

    // The fake claude opened through the door, once, for the waits.
    QString agentPourAttendre()
    {
        if (agents().isEmpty())
            return ouvrirParLaPorte(QStringLiteral("claude"), QStringLiteral("Faux agent pret"));
        return agents().first().first;
    }

    bool parLeMenu(int rang, const QString &quoi)
    {
        return langueParLeMenu(rang, quoi, QRect(62, 0, 258, hautBarre));
    }
};

TEST_F(UneSeuleLangue, AutoOnAFreshMachineSpeaksEnglishEverywhere)
{
    etape(QStringLiteral("the first launch opens the tour"));
    ASSERT_TRUE(attendreLigneErreur(0, QStringLiteral("^\\[brevet\\] ouvert neuf=1"),
                                    QStringLiteral("the tour opened")));
    ASSERT_TRUE(attendreQue([&] { return clairs(photo(QStringLiteral("attente")), panneau()) > 400; },
                            QStringLiteral("the panel drawn at the top right")));
    ASSERT_TRUE(attendreImmobile(panneau(), QStringLiteral("the panel at rest")));
    photo(QStringLiteral("UneSeuleLangue-anglais"));

    etape(QStringLiteral("the menus, the tour's mission and the scene's name read in English"));
    toutSeLitEn(
        {{"the menu bar", barre(), {"EDIT", "CONNECTIONS"}, {"DITION"}},
         {"the tour's first mission", panneau(), {"LAUNCHYOURFIRSTAGENT", "OPENACLAUDE"}, {"LANCETON"}},
         {"the tour's flight", vol(), {"THELAUNCH"}, {"LELANCER"}, "7"},
         {"the scene's name", scene(), {"FIRSTFLIGHT"}, {"PREMIERVOL"}}},
        QStringLiteral("English"));

    etape(QStringLiteral("Ctrl+K, « claude »: the palette offers its match in English"));
    palette("claude", {QStringLiteral("OPEN"), QStringLiteral("CLAUDE")}, {QStringLiteral("OUVRIR")},
            QStringLiteral("English"));

    etape(QStringLiteral("Ctrl+K, « ambiance »: the ambiances' rows read English whole"));
    palette("ambiance", {QStringLiteral("NIGHT"), QStringLiteral("DARKTHEME"), QStringLiteral("SPOKENANNOUNCEMENTS")},
            {QStringLiteral("SOMBRE"), QStringLiteral("ANNONCES"), QStringLiteral("MUSIQUE")},
            QStringLiteral("English-ambiances"));

    etape(QStringLiteral("the door's sentences and harlunectl help in English"));
    EXPECT_EQ(c().appel({QStringLiteral("etat")}).texte.toStdString(),
              "Scene First flight — no agent open here.");
    EXPECT_EQ(c().appel({QStringLiteral("lire_terminal"), QStringLiteral("Zorro")}).texte.toStdString(),
              "No open agent answers to the name “Zorro”.");
    const QString aide = c().appel({QStringLiteral("help")}).texte;
    EXPECT_TRUE(aide.startsWith(QStringLiteral("harlunectl — drives the running Harlune cockpit.")))
        << aide.left(200).toStdString();
    EXPECT_TRUE(aide.contains(QStringLiteral("Makes a window BIG on the visible scene")));

    etape(QStringLiteral("harlunectl ranger colonnes: its answer and its toast in English"));
    EXPECT_EQ(c().appel({QStringLiteral("ranger"), QStringLiteral("colonnes")}).texte.toStdString(),
              "Arranged — columns.");
    toutSeLitEn({{"the toast", console(), {"COLUMNS"}, {"COLONNES"}}}, QStringLiteral("English"));

    etape(QStringLiteral("a window sentence, harlunectl's own usage line and the MCP tool list in English"));
    const auto nommer = c().appel({QStringLiteral("nommer_zone"), QStringLiteral(" ")});
    EXPECT_EQ(nommer.code, 1);
    EXPECT_EQ(nommer.texte.toStdString(), "What name should it get? The label is required.");
    EXPECT_EQ(erreurDe({QStringLiteral("focus")}).toStdString(), "usage: harlunectl focus <target>");
    const QHash<QString, QString> outils = outilsMCP();
    EXPECT_TRUE(outils.value(QStringLiteral("hrl_attendre"))
                    .startsWith(QStringLiteral("HOLDS the reply until something happens with an agent")))
        << outils.value(QStringLiteral("hrl_attendre")).toStdString();
    EXPECT_EQ(outils.value(QStringLiteral("hrl_focus.cible")).toStdString(),
              "The name of the agent, of the crew member or of the window");
    EXPECT_TRUE(outils.value(QStringLiteral("hrl_guide"))
                    .startsWith(QStringLiteral("Returns the Harlune agent's guide")));

    etape(QStringLiteral("Ctrl+/, « Make a window big »: the guide's command sheet reads English whole"));
    ficheDuGuide(QStringLiteral("Make a window big"),
                 {QStringLiteral("MAKESAWINDOWBIG"), QStringLiteral("TOSAYORTYPE"),
                  QStringLiteral("PUTHARFANGONSTAGE"), QStringLiteral("WHATTOSPECIFY"),
                  QStringLiteral("DOESNOTCHANGESCENE")},
                 {QStringLiteral("MONTRE"), QStringLiteral("PRÉCISER"), QStringLiteral("CONFONDRE")},
                 QStringLiteral("English"));
}

TEST_F(UneSeuleLangue, FrancaisByTheMenuTurnsEveryPlaceFrench)
{
    ASSERT_TRUE(parLeMenu(1, QStringLiteral("Français")));
    ASSERT_TRUE(attendreQue([&] { return c().reglage(QStringLiteral("appLanguage")).toString() == u"fr"; },
                            QStringLiteral("\"fr\" stored")));
    ASSERT_TRUE(attendreImmobile(panneau(), QStringLiteral("the panel redrawn")));
    photo(QStringLiteral("UneSeuleLangue-francais"));

    etape(QStringLiteral("the same places read in French"));
    toutSeLitEn(
        {{"the menu bar", barre(), {"DITION", "CONNEXIONS"}, {"CONNECTIONS"}},
         {"the tour's first mission", panneau(), {"LANCETONPREMIERAGENT", "OUVREUNAGENTCLAUDE"}, {"LAUNCH"}},
         {"the tour's flight", vol(), {"LELANCER"}, {"THELAUNCH"}, "7"},
         {"the scene's name", scene(), {"PREMIERVOL"}, {"FIRSTFLIGHT"}}},
        QStringLiteral("French"));

    etape(QStringLiteral("Ctrl+K, « claude »: the palette offers its match in French"));
    palette("claude", {QStringLiteral("OUVRIR"), QStringLiteral("CLAUDE")}, {QStringLiteral("OPEN")},
            QStringLiteral("French"));

    etape(QStringLiteral("Ctrl+K, « ambiance »: the ambiances' rows read in French again"));
    palette("ambiance", {QStringLiteral("NUIT"), QStringLiteral("SOMBRE"), QStringLiteral("ANNONCESVOCALES")},
            {QStringLiteral("NIGHT"), QStringLiteral("DARKTHEME"), QStringLiteral("SPOKEN")},
            QStringLiteral("French-ambiances"));

    etape(QStringLiteral("the door's sentences and harlunectl help in French"));
    EXPECT_EQ(c().appel({QStringLiteral("etat")}).texte.toStdString(),
              "Scène Premier vol — aucun agent ouvert ici.");
    EXPECT_EQ(c().appel({QStringLiteral("lire_terminal"), QStringLiteral("Zorro")}).texte.toStdString(),
              "Aucun agent ouvert ne répond au nom « Zorro ».");
    const QString aide = c().appel({QStringLiteral("help")}).texte;
    EXPECT_TRUE(
        aide.startsWith(QStringLiteral("harlunectl — pilote le cockpit Harlune en cours d'exécution.")))
        << aide.left(200).toStdString();

    etape(QStringLiteral("harlunectl ranger grille: its answer and its toast in French"));
    EXPECT_EQ(c().appel({QStringLiteral("ranger"), QStringLiteral("grille")}).texte.toStdString(),
              "Rangé — en grille.");
    toutSeLitEn({{"the toast", console(), {"GRILLE"}, {"GRID"}}}, QStringLiteral("French"));

    etape(QStringLiteral("a window sentence, harlunectl's own usage line and the MCP tool list in French"));
    const auto nommer = c().appel({QStringLiteral("nommer_zone"), QStringLiteral(" ")});
    EXPECT_EQ(nommer.code, 1);
    EXPECT_EQ(nommer.texte.toStdString(), "Quel nom donner ? L'étiquette est obligatoire.");
    EXPECT_EQ(erreurDe({QStringLiteral("focus")}).toStdString(), "usage : harlunectl focus <cible>");
    const QHash<QString, QString> outils = outilsMCP();
    EXPECT_TRUE(outils.value(QStringLiteral("hrl_attendre"))
                    .startsWith(QStringLiteral("SUSPEND la réponse jusqu'à ce qu'il se passe quelque chose")))
        << outils.value(QStringLiteral("hrl_attendre")).toStdString();
    EXPECT_EQ(outils.value(QStringLiteral("hrl_focus.cible")).toStdString(),
              "Le nom de l'agent, du membre du crew ou de la fenêtre");

    // Typed without its accent, which xdotool may drop: the search folds accents.
    etape(QStringLiteral("Ctrl+/, « Mettre une fenetre en grand »: the same sheet in French"));
    ficheDuGuide(
        QStringLiteral("Mettre une fenetre en grand"),
        {QStringLiteral("METUNEFEN"), QStringLiteral("MONTRE-MOIMERLIN"), QStringLiteral("NEPASCONFONDRE")},
        {QStringLiteral("STAGE"), QStringLiteral("SPECIFY")}, QStringLiteral("French"));

    etape(QStringLiteral("harlunectl attendre with an unreadable pattern: refused in French"));
    const QString nom = agentPourAttendre();
    ASSERT_FALSE(nom.isEmpty());
    const auto motif =
        c().appel({QStringLiteral("attendre"), nom, QStringLiteral("--motif"), QStringLiteral("(")});
    EXPECT_EQ(motif.code, 1);
    EXPECT_EQ(motif.texte.toStdString(), "Motif illisible (expression régulière invalide) : « ( ».");
}

TEST_F(UneSeuleLangue, EnglishByTheMenuTurnsTheDoorsWaitsEnglish)
{
    ASSERT_TRUE(parLeMenu(2, QStringLiteral("English")));
    ASSERT_TRUE(attendreQue([&] { return c().reglage(QStringLiteral("appLanguage")).toString() == u"en"; },
                            QStringLiteral("\"en\" stored")));

    etape(QStringLiteral(
        "harlunectl attendre with an unreadable pattern, then an endless one: refused in English"));
    const QString nom = agentPourAttendre();
    ASSERT_FALSE(nom.isEmpty());
    const auto illisible =
        c().appel({QStringLiteral("attendre"), nom, QStringLiteral("--motif"), QStringLiteral("(")});
    EXPECT_EQ(illisible.code, 1);
    EXPECT_EQ(illisible.texte.toStdString(), "Unreadable pattern (invalid regular expression): “(”.");
    const auto long_ =
        c().appel({QStringLiteral("attendre"), nom, QStringLiteral("--motif"), QString(201, u'a')});
    EXPECT_EQ(long_.code, 1);
    EXPECT_EQ(long_.texte.toStdString(), "Pattern too long (201 characters, at most 200).");
}

} // namespace
