#include "kit/door/CommandeControle.h"
#include "kit/guide/GuideCatalogue.h"

#include <gtest/gtest.h>

namespace {

using GuideCatalogue::RangCorrespondance;

FicheGuide feuille(const QString &id, SectionGuide section, const QString &titre, const QString &sousTitre = {},
                   PublicFiche auditoire = PublicFiche::debutant, QList<ConditionFiche> conditions = {})
{
    FicheGuide f;
    f.id = id;
    f.titre = titre;
    f.sousTitre = sousTitre;
    f.section = section;
    f.auditoire = auditoire;
    f.conditions = conditions;
    return f;
}

QStringList ids(const QList<FicheGuide> &fiches)
{
    QStringList l;
    for (const auto &f : fiches)
        l.append(f.id);
    return l;
}

TEST(FicheGuide, StepsAndPhrasesTrimWhatTheyShouldAndKeepTheRest)
{
    const EtapeGuide e(QStringLiteral("  Titre\n"), QStringLiteral("\tDétail "));
    EXPECT_EQ(e.titre, QStringLiteral("Titre"));
    EXPECT_EQ(e.detail, QStringLiteral("Détail"));
    const PhraseGuide p(QStringLiteral("  ouvre un agent "), QStringLiteral(" autre "));
    EXPECT_EQ(p.texte, QStringLiteral("ouvre un agent"));
    EXPECT_EQ(p.variante, QStringLiteral(" autre "));
    EXPECT_NE(PhraseGuide(QStringLiteral("a"), QString()), PhraseGuide(QStringLiteral("a")));

    FicheGuide a = feuille("x", SectionGuide::vue, "T"), b = a;
    a.actions = {ActionsGuide::RemplirCommande{"un"}};
    b.actions = {ActionsGuide::RemplirCommande{"deux"}};
    EXPECT_NE(a, b);
}

TEST(FicheGuide, RawValuesAreExactAndTheTablesOrdered)
{
    EXPECT_EQ(sectionGuideFromRaw("depannage"), SectionGuide::depannage);
    EXPECT_FALSE(sectionGuideFromRaw("Depannage"));
    EXPECT_FALSE(sectionGuideFromRaw("dépannage"));
    EXPECT_EQ(niveau(PublicFiche::premierLancement), 0);
    EXPECT_EQ(niveau(PublicFiche::aguerri), 3);
    for (qsizetype i = 0; i < toutesLesSections().size(); ++i)
        EXPECT_EQ(ordre(toutesLesSections()[i]), i);
    EXPECT_EQ(titre(SectionGuide::depannage), QStringLiteral("Quand ça coince"));
    EXPECT_EQ(etiquette(GenreFiche::depannage), QStringLiteral("DÉPANNAGE"));
    for (auto g : tousLesGenres())
        EXPECT_EQ(genreFicheFromRaw(toRaw(g)), g);
    for (auto c : toutesLesConditions())
        EXPECT_EQ(conditionFicheFromRaw(toRaw(c)), c);
}

// The worked example: a verb absent from every table, with quoted turns, a required
// parameter and a frontier sentence naming another verb.
TEST(GuideCatalogue, GeneratesACommandSheetFromAVerb)
{
    const OutilVoix outil{QStringLiteral("exemple_verbe"),
                          QStringLiteral("Range les fenêtres : « range le plateau », « fais du rangement ». Pour "
                                         "fermer, préfère fermer."),
                          {ParamVoix{QStringLiteral("mode"), ParamVoix::Genre::texte, QStringLiteral("grille ou pile."), true}}};
    const FicheGuide f = GuideCatalogue::fiche(outil);
    EXPECT_EQ(f.id, QStringLiteral("commande-exemple-verbe"));
    EXPECT_EQ(f.titre, QStringLiteral("Exemple verbe"));
    EXPECT_EQ(f.sousTitre, QStringLiteral("Range les fenêtres : « range le plateau », « fais du rangement »."));
    EXPECT_EQ(f.symbole, QStringLiteral("command"));
    EXPECT_EQ(f.section, SectionGuide::essentiels);
    EXPECT_EQ(f.genre, GenreFiche::commande);
    EXPECT_EQ(f.auditoire, PublicFiche::debutant);
    EXPECT_TRUE(f.conditions.isEmpty());
    ASSERT_EQ(f.etapes.size(), 3);
    EXPECT_EQ(f.etapes[0], EtapeGuide("À dire ou à taper", "« range le plateau » · « fais du rangement »"));
    EXPECT_EQ(f.etapes[1], EtapeGuide("Ce qu'il faut préciser", "mode — grille ou pile."));
    EXPECT_EQ(f.etapes[2], EtapeGuide("Ne pas confondre", "Pour fermer, préfère fermer."));
    EXPECT_EQ(f.phrases, (QList<PhraseGuide>{PhraseGuide("range le plateau"), PhraseGuide("fais du rangement")}));
    EXPECT_EQ(f.actions, (QList<ActionGuide>{ActionsGuide::RemplirCommande{"range le plateau"}}));
}

TEST(GuideCatalogue, VerbTablesAndTheirDefaults)
{
    const FicheGuide ranger = GuideCatalogue::fiche({QStringLiteral("ranger"), QStringLiteral("Range tout."), {}});
    EXPECT_EQ(ranger.id, QStringLiteral("commande-ranger"));
    EXPECT_EQ(ranger.titre, QStringLiteral("Ranger"));
    EXPECT_EQ(ranger.symbole, QStringLiteral("command"));
    EXPECT_EQ(ranger.section, SectionGuide::essentiels);
    EXPECT_EQ(ranger.auditoire, PublicFiche::debutant);
    // One sentence, no turn, no required parameter, no frontier: what it does, trimmed.
    EXPECT_EQ(ranger.sousTitre, QStringLiteral("Range tout."));
    EXPECT_EQ(ranger.etapes, (QList<EtapeGuide>{EtapeGuide("Ce que ça fait", "Range tout.")}));

    const FicheGuide lire = GuideCatalogue::fiche({QStringLiteral("lire_terminal"), QStringLiteral("Lit."), {}});
    EXPECT_EQ(lire.id, QStringLiteral("commande-lire-terminal"));
    EXPECT_EQ(lire.titre, QStringLiteral("Lire le tampon d'un terminal"));
    EXPECT_EQ(lire.auditoire, PublicFiche::intermediaire);
    EXPECT_EQ(lire.conditions, (QList<ConditionFiche>{ConditionFiche::unAgentOuvert}));

    // Optional parameters only: nothing to specify.
    const FicheGuide opt = GuideCatalogue::fiche(
        {QStringLiteral("v"), QStringLiteral("Fait."), {ParamVoix{"p", ParamVoix::Genre::texte, "d", false}}});
    EXPECT_EQ(opt.etapes.size(), 1);

    // The catalogue documents every door verb, in table order.
    QStringList commandes;
    for (const FicheGuide &f : GuideCatalogue::fiches())
        if (f.genre == GenreFiche::commande)
            commandes.append(f.id);
    QStringList verbes;
    for (const OutilVoix &o : CommandeControle::outilsPorte())
        verbes.append(QStringLiteral("commande-") + QString(o.nom).replace('_', '-'));
    EXPECT_EQ(commandes, verbes);
}

TEST(GuideCatalogue, QuotedTurnsAndFrontiers)
{
    EXPECT_EQ(GuideCatalogue::tournuresCitees(
                  "« un » « deux mots » « trois … mots » « a ... b » « Quand ça coince » « quand x y » « deux mots » "
                  "« ouvert « rouvert ici » » « jamais fermé"),
              (QStringList{"deux mots", "rouvert ici"}));
    // Keys to press and a state something moves to are quoted, not said.
    EXPECT_EQ(GuideCatalogue::tournuresCitees("un menu (« 1 entree »), une liste (“down down enter”), la pastille "
                                              "passe à « besoin de vous », goes to “needs you”, « dis bonjour »"),
              (QStringList{"dis bonjour"}));
    EXPECT_EQ(GuideCatalogue::decouperEnPhrases("Un.. Deux ? trois.\nquatre. "), (QStringList{"Un", "Deux ? trois.\nquatre"}));
    const QStringList verbes{"lire", "fermer", "ouvrir"};
    // The summary is never taken; markers and names are case-sensitive substrings.
    EXPECT_TRUE(GuideCatalogue::phrasesDeFrontiere({"Pour fermer"}, "lire", verbes).isEmpty());
    EXPECT_EQ(GuideCatalogue::phrasesDeFrontiere({"Résumé PAS fermer", "Pour fermer", "pour fermer", "Pour lire",
                                                  "Ne PAS rouvrir"},
                                                 "lire", verbes),
              (QStringList{"Pour fermer", "Ne PAS rouvrir"}));
}

TEST(GuideCatalogue, SearchRanksTitleThenSubtitleThenBody)
{
    FicheGuide corps = feuille("corps", SectionGuide::demarrer, "Autre");
    corps.phrases = {PhraseGuide("voir l'écran", QStringLiteral("variante cachée"))};
    const QList<FicheGuide> fiches{
        corps,
        feuille("sous", SectionGuide::demarrer, "Rien", "L'écran entier"),
        feuille("titre-tard", SectionGuide::depannage, "Écran noir"),
        feuille("titre-tot", SectionGuide::agents, "Lire l'ÉCRAN"),
        feuille("titre-tot-2", SectionGuide::agents, "Un écran"),
    };
    EXPECT_EQ(ids(GuideCatalogue::chercher("  ecran ", fiches)),
              (QStringList{"titre-tot", "titre-tot-2", "titre-tard", "sous", "corps"}));
    EXPECT_TRUE(GuideCatalogue::chercher("cachée", fiches).isEmpty());
    // Blank: everything, by section, keeping the list's order within one.
    EXPECT_EQ(ids(GuideCatalogue::chercher(" \n", fiches)),
              (QStringList{"corps", "sous", "titre-tot", "titre-tot-2", "titre-tard"}));
}

TEST(GuideCatalogue, OfferAndDisplayOrder)
{
    const QList<FicheGuide> fiches{
        feuille("a-aguerri", SectionGuide::agents, "a", {}, PublicFiche::aguerri),
        feuille("v-agent", SectionGuide::vue, "v", {}, PublicFiche::debutant, {ConditionFiche::unAgentOuvert}),
        feuille("a-debutant", SectionGuide::agents, "b", {}, PublicFiche::debutant),
        feuille("d-premier", SectionGuide::demarrer, "c", {}, PublicFiche::premierLancement),
    };
    EXPECT_EQ(ids(GuideCatalogue::pour(PublicFiche::debutant, {}, fiches)), (QStringList{"a-debutant", "d-premier"}));
    EXPECT_EQ(ids(GuideCatalogue::ordonnees(fiches, {}, false)), (QStringList{"a-aguerri", "a-debutant", "d-premier"}));
    EXPECT_EQ(ids(GuideCatalogue::ordonnees(fiches, {ConditionFiche::unAgentOuvert}, true)),
              (QStringList{"d-premier", "a-debutant", "a-aguerri", "v-agent"}));
}

} // namespace
