// The workshop with the reference filesystem server registered as "fs": data fetched before
// composing, and live instruments that read a file the test rewrites, on a simulated clock.
#include "app/mcp/CockpitDeTest.h"

#include "cardspec/CardSpecJSON.h"
#include "state/AppState.h"
#include "support/ServeurOpenAIFactice.h"
#include "workshop/AtelierStore.h"

#include <QFileInfo>
#include <QSaveFile>

namespace {

using namespace wxtest;

QString serveurFichiers()
{
    return buildDir() + QStringLiteral("/mcp-serveurs/node_modules/@modelcontextprotocol/server-filesystem/dist/index.js");
}

void ecrire(const QString &chemin, const QByteArray &contenu)
{
    QSaveFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(contenu);
    ASSERT_TRUE(f.commit());
}

const QString carteVentes =
    QStringLiteral(R"({"title":"Ventes","blocks":[{"kind":"kpis","items":[{"label":"Ventes","value":"0",)"
                   R"("binding":{"extract":"appel#0/ventes"}}]}]})");

class AtelierOutilsTest : public CockpitDeTest {
protected:
    void SetUp() override
    {
        CockpitDeTest::SetUp();
        ASSERT_TRUE(QFileInfo::exists(serveurFichiers())) << "run scripts/install-deps --tests";
        ASSERT_TRUE(fichiers.isValid());
        ventes = fichiers.filePath(QStringLiteral("ventes.json"));
        ecrire(ventes, R"({"ventes": 4})");
    }
    void TearDown() override
    {
        QFile::remove(EnvFile::chemin());
        CockpitDeTest::TearDown();
    }

    AtelierStore &ouvrir(QList<MCPServerConfig> autres = {})
    {
        wxtest::ecrireFichier(EnvFile::chemin(), "BRAIN_WARM=0\nGROQ_API_KEY=cle-de-test\nGROQ_BASE_URL="
                                                     + cerveau.base().toUtf8()
                                                     + "\nBRAIN_ROUTING=groq\nBRAIN_COMPOSER=groq\n");
        autres.prepend(MCPServerConfig{.name = "fs", .command = "node", .args = {serveurFichiers(), fichiers.path()}});
        AppState &app = demarrer(autres);
        for (const MCPServerConfig &s : autres)
            EXPECT_TRUE(attendre([&] { return connecte(app, s.name); }, 30000)) << s.name.toStdString();
        return AtelierStore::de(app);
    }
    AtelierStore &atelier() const { return AtelierStore::de(*etat); }

    // A live card that shows the sales figure read from `ventes` through `outil`.
    QUuid instrument(const QString &outil, std::optional<Threshold> seuil = std::nullopt)
    {
        GenerativeCardModel c;
        c.request = QStringLiteral("les ventes, tenues à jour");
        c.state = *CardSpecParser::parse(carteVentes, SourceCatalog::builtin());
        c.pinned = true;
        CardRecipe r;
        // Asked for every minute: the floor of two minutes applies.
        r.intervalSeconds = 60;
        r.mcpCalls = {MCPCallSpec{outil, QStringLiteral(R"({"path":"%1"})").arg(ventes)}};
        if (seuil) {
            r.thresholds = {*seuil};
            c.thresholdArmed = {true};
        }
        c.recipe = r;
        atelier().setGenerativeCards({c});
        atelier().startInstrumentTimerIfNeeded(c.id);
        return c.id;
    }
    QString chiffre() const
    {
        const auto &spec = std::get<CardSpec>(atelier().generativeCards().first().state);
        return std::get<KpisBlock>(spec.blocks.first()).items.first().value;
    }
    const GenerativeCardModel &carte() const { return atelier().generativeCards().first(); }
    // One period of the card's refresh, then its calls answered.
    bool periode(const std::function<bool()> &apres)
    {
        horloge->avancer(std::chrono::seconds(120));
        return attendre(apres, 30000);
    }

    ServeurOpenAIFactice cerveau;
    QTemporaryDir fichiers;
    QString ventes;
};

TEST_F(AtelierOutilsTest, ARequestThatNamesTheServerShopsReadOnlyDataFirst)
{
    const QString interdit = fichiers.filePath(QStringLiteral("ecrit.txt"));
    cerveau.selon = [&](const RequeteOpenAI &r) -> std::optional<ReponseScriptee> {
        const QString prompt = r.json()["messages"].toArray().last()["content"].toString();
        if (!r.json()["stream"].toBool())
            return ServeurOpenAIFactice::json(
                QStringLiteral(R"({"calls":[{"tool":"fs.read_text_file","args":{"path":"%1"}},)"
                               R"({"tool":"fs.write_file","args":{"path":"%2","content":"non"}}]})")
                    .arg(ventes, interdit));
        return ServeurOpenAIFactice::flux({carteVentes});
    };
    ouvrir();
    atelier().startGenerativeCard(QStringLiteral("fais-moi une carte des ventes depuis fs"));
    ASSERT_TRUE(attendre([&] { return historique(*etat).contains(QStringLiteral("✓ Carte dessinée : Ventes")); }, 30000))
        << historique(*etat).join('\n').toStdString();
    ASSERT_EQ(cerveau.requetes().size(), 2);
    const QString composeur = cerveau.requetes().at(1).json()["messages"].toArray().last()["content"].toString();
    EXPECT_TRUE(composeur.contains(QStringLiteral("=== Données fraîches")));
    EXPECT_TRUE(composeur.contains(QStringLiteral("\"ventes\" : 4"))) << composeur.right(800).toStdString();
    const QStringList h = historique(*etat);
    EXPECT_TRUE(h.contains(QStringLiteral("⟳ Atelier : courses de données (fs)")));
    EXPECT_TRUE(h.contains(QStringLiteral("• Atelier : 1 appel(s) non-lecture écarté(s)")));
    EXPECT_TRUE(h.contains(QStringLiteral("✓ Courses : 1 lecture(s) fraîche(s)")));
    EXPECT_FALSE(QFile::exists(interdit));
}

TEST_F(AtelierOutilsTest, AFetchedResultIsCutForThePromptByWholeCharacters)
{
    const QString pouce = QStringLiteral("\U0001F44D\U0001F3FD");
    const QString long_ = fichiers.filePath(QStringLiteral("long.txt"));
    ecrire(long_, (QString(3999, u'x') + pouce + QStringLiteral("au-delà")).toUtf8());
    cerveau.selon = [&](const RequeteOpenAI &r) -> std::optional<ReponseScriptee> {
        if (!r.json()["stream"].toBool())
            return ServeurOpenAIFactice::json(
                QStringLiteral(R"({"calls":[{"tool":"fs.read_text_file","args":{"path":"%1"}}]})")
                    .arg(long_));
        return ServeurOpenAIFactice::flux({carteVentes});
    };
    ouvrir();
    atelier().startGenerativeCard(QStringLiteral("fais-moi une carte du long fichier depuis fs"));
    ASSERT_TRUE(attendre(
        [&] { return historique(*etat).contains(QStringLiteral("✓ Carte dessinée : Ventes")); }, 30000))
        << historique(*etat).join('\n').toStdString();
    const QString composeur =
        cerveau.requetes().at(1).json()["messages"].toArray().last()["content"].toString();
    EXPECT_TRUE(composeur.contains(QString(3999, u'x') + pouce));
    EXPECT_FALSE(composeur.contains(QStringLiteral("au-delà")));
}

TEST_F(AtelierOutilsTest, AnInstrumentFollowsTheFileItReadsAndWarnsOnceUntilPaused)
{
    ouvrir();
    const ValueBinding lu = ExtractBinding{QStringLiteral("appel#0/ventes")};
    const QUuid id = instrument(QStringLiteral("fs.read_text_file"),
                                Threshold{lu, FilterOp::gt, 10, QStringLiteral("Ventes dépasse 10"), true, true});
    ecrire(ventes, R"({"ventes": 7})");
    ASSERT_TRUE(periode([&] { return chiffre() == QStringLiteral("7"); })) << chiffre().toStdString();
    EXPECT_FALSE(carte().sourceMuted);
    EXPECT_TRUE(atelier().aUneMinuterie(id));

    ecrire(ventes, R"({"ventes": 12})");
    ASSERT_TRUE(periode([&] { return chiffre() == QStringLiteral("12"); }));
    ASSERT_TRUE(attendre([&] { return historique(*etat).contains(QStringLiteral("• ⚠︎ Ventes dépasse 10")); }));
    EXPECT_TRUE(parole->dites.contains(QStringLiteral("Ventes dépasse 10")));
    ecrire(ventes, R"({"ventes": 13})");
    ASSERT_TRUE(periode([&] { return chiffre() == QStringLiteral("13"); }));
    EXPECT_EQ(historique(*etat).count(QStringLiteral("• ⚠︎ Ventes dépasse 10")), 1);

    atelier().pauseInstrument(id, true);
    EXPECT_FALSE(atelier().aUneMinuterie(id));
    ecrire(ventes, R"({"ventes": 20})");
    horloge->avancer(std::chrono::seconds(600));
    QTest::qWait(50);
    EXPECT_EQ(chiffre(), QStringLiteral("13"));
}

TEST_F(AtelierOutilsTest, AToolThatFailsHangsOrAnswersGarbageKeepsTheLastValueAndMutesTheCard)
{
    ouvrir({serveurFactice(QStringLiteral("lent"), QStringLiteral("muet_appel"))});
    const struct {
        const char *nom;
        QString outil;
        std::function<void()> preparer;
    } cas[] = {
        {"the file is gone", QStringLiteral("fs.read_text_file"), [&] { QFile::remove(ventes); }},
        {"five mebibytes of garbage", QStringLiteral("fs.read_text_file"),
         [&] { ecrire(ventes, QByteArray(5 * 1024 * 1024, 'x')); }},
        {"the server never answers", QStringLiteral("lent.read_notes"), [] {}},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        ecrire(ventes, R"({"ventes": 5})");
        instrument(QStringLiteral("fs.read_text_file"));
        ASSERT_TRUE(periode([&] { return chiffre() == QStringLiteral("5"); }));
        // The same card, now reading through the tool of this case.
        GenerativeCardModel suivante = carte();
        suivante.recipe->mcpCalls.first().tool = c.outil;
        atelier().setGenerativeCards({suivante});
        c.preparer();
        ASSERT_TRUE(fini(atelier().tickInstrumentMCP(suivante.id), 40000));
        EXPECT_EQ(chiffre(), QStringLiteral("5"));
        EXPECT_TRUE(carte().sourceMuted);
    }
}

TEST_F(AtelierOutilsTest, AButtonThatWritesThroughAToolWaitsForTheGoAheadWhateverItsLabel)
{
    ouvrir();
    const QString ecrit = fichiers.filePath(QStringLiteral("ecrit.txt"));
    const GenAction action{GenAction::Verb::mcp, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                           QStringLiteral("fs.write_file"),
                           QStringLiteral(R"({"path":"%1","content":"non"})").arg(ecrit)};
    atelier().submitGenerativeAction(action, QStringLiteral("Voir les ventes"));
    ASSERT_TRUE(etat->mcpCockpit().pendingTool());
    EXPECT_EQ(etat->mcpCockpit().pendingTool()->tool.id(), QStringLiteral("fs.write_file"));
    QTest::qWait(100);
    EXPECT_FALSE(QFile::exists(ecrit));
    etat->mcpCockpit().cancelPendingTool();
}

TEST_F(AtelierOutilsTest, ACardSentToSlackWaitsForTheGoAheadBeforeAnythingIsPosted)
{
    const QString journal = fichiers.filePath(QStringLiteral("slack.log"));
    ouvrir({serveurFactice(QStringLiteral("slack"), QStringLiteral("slack"), journal)});
    GenerativeCardModel c;
    c.request = QStringLiteral("un tableau des agents");
    c.state = *CardSpecParser::parse(carteVentes, SourceCatalog::builtin());
    atelier().setGenerativeCards({c});
    EXPECT_TRUE(atelier().applyShareCommand(ShareIntent::Kind::slack, QStringLiteral("envoie la carte des ventes sur slack")));
    ASSERT_TRUE(attendre([&] { return etat->mcpCockpit().pendingTool().has_value(); }, 20000))
        << journalVerificateur(*etat).join('\n').toStdString();
    const PendingToolCall appel = *etat->mcpCockpit().pendingTool();
    EXPECT_EQ(appel.tool.id(), QStringLiteral("slack.slack_post_message"));
    EXPECT_EQ(appel.resolvedTarget, std::optional(QStringLiteral("#general")));
    const QJsonObject args = QJsonDocument::fromJson(appel.argsJSON.toUtf8()).object();
    EXPECT_EQ(args.value("channel_id"), QStringLiteral("C01"));
    EXPECT_TRUE(args.value("text").toString().contains(QStringLiteral("Ventes")));
    bool liste = false, poste = false;
    for (const QByteArray &ligne : lignesJournal(journal)) {
        liste = liste || ligne.contains("slack_list_channels");
        poste = poste || ligne.contains("slack_post_message");
    }
    EXPECT_TRUE(liste);
    EXPECT_FALSE(poste);
    etat->mcpCockpit().cancelPendingTool();
}

} // namespace
