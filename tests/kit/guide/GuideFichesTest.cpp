#include "kit/door/CommandeControle.h"
#include "kit/guide/GuideCatalogue.h"
#include "kit/guide/GuideConcepts.h"
#include "kit/guide/GuideDepannage.h"
#include "kit/guide/GuideParcours.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

QStringList idsFiches(const QList<FicheGuide> &fiches)
{
    QStringList l;
    for (const auto &f : fiches)
        l.append(f.id);
    return l;
}

// Every text of a sheet a reader sees.
QStringList textes(const FicheGuide &f)
{
    QStringList l{f.titre, f.sousTitre};
    for (const auto &e : f.etapes)
        l << e.titre << e.detail;
    for (const auto &p : f.phrases) {
        l << p.texte;
        if (p.variante)
            l << *p.variante;
    }
    for (const auto &a : f.actions)
        std::visit(
            [&l](const auto &action) {
                if constexpr (requires { action.commande; })
                    l << action.commande;
            },
            a);
    return l;
}

QList<FicheGuide> ecrites()
{
    return GuideParcours::fiches() + GuideConcepts::fiches() + GuideDepannage::fiches();
}

struct Entete {
    const char *id;
    const char *titre;
    const char *symbole;
    SectionGuide section;
    PublicFiche auditoire;
};

void verifierEntetes(const QList<FicheGuide> &fiches, GenreFiche genre, const QList<Entete> &attendues)
{
    ASSERT_EQ(fiches.size(), attendues.size());
    for (qsizetype i = 0; i < fiches.size(); ++i) {
        SCOPED_TRACE(attendues[i].id);
        EXPECT_EQ(fiches[i].id, QString::fromUtf8(attendues[i].id));
        EXPECT_EQ(fiches[i].titre, QString::fromUtf8(attendues[i].titre));
        EXPECT_EQ(fiches[i].symbole, QString::fromUtf8(attendues[i].symbole));
        EXPECT_EQ(fiches[i].section, attendues[i].section);
        EXPECT_EQ(fiches[i].auditoire, attendues[i].auditoire);
        EXPECT_EQ(fiches[i].genre, genre);
        EXPECT_FALSE(fiches[i].sousTitre.isEmpty());
        EXPECT_FALSE(fiches[i].etapes.isEmpty());
        EXPECT_FALSE(fiches[i].phrases.isEmpty());
    }
}

using S = SectionGuide;
using P = PublicFiche;

TEST(GuideFiches, WalkthroughsInTheirOrderWithTheirHeaders)
{
    verifierEntetes(GuideParcours::fiches(), GenreFiche::parcours,
                    {{"parcours-parler-au-cockpit", "Parler au cockpit", "mic.circle", S::demarrer, P::premierLancement},
                     {"parcours-voix-ou-texte", "Voix ou texte", "waveform", S::demarrer, P::debutant},
                     {"parcours-faire-travailler-un-agent", "Faire travailler un agent", "terminal", S::agents, P::debutant},
                     {"parcours-parler-a-hermes", "Parler à Ridaru", "bubble.left.and.bubble.right", S::conversation, P::debutant},
                     {"parcours-lancer-une-mission", "Lancer une mission", "checklist", S::agents, P::intermediaire},
                     {"parcours-memoire-partagee", "La mémoire partagée", "brain.head.profile", S::memoire, P::intermediaire},
                     {"parcours-voir-ce-qu-on-a-change", "Voir le changement", "camera.viewfinder", S::vue, P::debutant},
                     {"parcours-attendre-et-etre-prevenu", "Attendre et être prévenu", "hourglass", S::agents, P::intermediaire}});

    // The first sheet alone is for a first launch, and alone carries the tutorial's button.
    const FicheGuide &premier = GuideParcours::parlerAuCockpit();
    EXPECT_EQ(premier.actions, (QList<ActionGuide>{ActionsGuide::RemplirCommande{"ouvre un agent claude"},
                                                   ActionsGuide::DemarrerTutoriel{}, ActionsGuide::OuvrirReglages{"voix"}}));
    for (const FicheGuide &f : GuideParcours::fiches().mid(1)) {
        EXPECT_NE(f.auditoire, P::premierLancement) << f.id.toStdString();
        EXPECT_EQ(f.actions.size(), 1) << f.id.toStdString();
        const bool attend = f.id == GuideParcours::attendreEtEtrePrevenu().id;
        EXPECT_EQ(f.conditions, attend ? QList{ConditionFiche::unAgentOuvert} : QList<ConditionFiche>{})
            << f.id.toStdString();
    }
    EXPECT_TRUE(premier.conditions.isEmpty());
}

TEST(GuideFiches, ConceptsInTheirOrderWithTheirHeaders)
{
    verifierEntetes(GuideConcepts::fiches(), GenreFiche::concept_,
                    {{"concept-porte-commande", "La porte et ses quatre visages", "point.3.connected.trianglepath.dotted", S::essentiels, P::aguerri},
                     {"concept-memoire", "La mémoire du plateau", "archivebox", S::memoire, P::aguerri},
                     {"concept-hermes", "Ridaru, de bout en bout", "network", S::conversation, P::aguerri},
                     {"concept-missions", "Les missions et leur verdict", "gearshape.2", S::agents, P::aguerri},
                     {"concept-scenes", "Les scènes, un projet chacune", "square.grid.2x2", S::plateau, P::intermediaire},
                     {"concept-agents-distants", "Les agents distants", "server.rack", S::agents, P::aguerri}});
    for (const FicheGuide &f : GuideConcepts::fiches())
        EXPECT_TRUE(f.conditions.isEmpty()) << f.id.toStdString();

    // A phrase the reader types keeps its double quotes, and one with no other wording has no
    // variant at all rather than an empty one.
    QStringList guillemetees;
    for (const FicheGuide &f : GuideConcepts::fiches())
        for (const PhraseGuide &p : f.phrases) {
            if (p.texte.contains(u'"'))
                guillemetees << p.texte;
            if (p.variante) {
                EXPECT_FALSE(p.variante->isEmpty()) << p.texte.toStdString();
            }
        }
    EXPECT_EQ(guillemetees, (QStringList{QStringLiteral("harlunectl retiens \"le port dev est 5173\""),
                                         QStringLiteral("harlunectl message_chat \"où en est le déploiement ?\""),
                                         QStringLiteral("harlunectl fini --note \"lot C livré\"")}));
    EXPECT_EQ(GuideConcepts::porteDeCommande().phrases[0].variante, std::nullopt);
    EXPECT_EQ(GuideConcepts::scenes().actions, QList<ActionGuide>{ActionsGuide::MontrerScenes{}});
}

TEST(GuideFiches, TroubleshootingInTheirOrderEachWithFourChecks)
{
    const QList<Entete> attendues{
        {"depannage-voix-muette", "La voix ne répond pas", "waveform.slash", S::depannage, P::debutant},
        {"depannage-plateau-encombre", "Le plateau est en désordre", "rectangle.3.group", S::depannage, P::debutant},
        {"depannage-mauvaise-cible", "Le cockpit a visé la mauvaise fenêtre", "scope", S::depannage, P::debutant},
        {"depannage-agent-sourd", "L'agent ignore ce que je lui dis", "ear.trianglebadge.exclamationmark", S::depannage, P::debutant},
        {"depannage-porte-fermee", "Un agent ne trouve pas la porte", "door.left.hand.closed", S::depannage, P::debutant},
        {"depannage-cli-absent", "Rien ne démarre quand je demande un agent", "terminal.fill", S::depannage, P::debutant},
        {"depannage-hote-distant", "Un agent distant ne répond plus", "network.slash", S::depannage, P::debutant}};
    verifierEntetes(GuideDepannage::fiches(), GenreFiche::depannage, attendues);
    for (const FicheGuide &f : GuideDepannage::fiches()) {
        EXPECT_EQ(f.etapes.size(), 4) << f.id.toStdString();
        EXPECT_TRUE(f.conditions.isEmpty());
        EXPECT_FALSE(f.actions.isEmpty());
    }
    // The wrong target runs its phrase at once; the silent voice only fills the bar with the same
    // phrase, and offers the voice settings beside it.
    EXPECT_EQ(GuideDepannage::mauvaiseCible().actions, QList<ActionGuide>{ActionsGuide::LancerCommande{"fais le point"}});
    EXPECT_EQ(GuideDepannage::voixMuette().actions,
              (QList<ActionGuide>{ActionsGuide::RemplirCommande{"fais le point"}, ActionsGuide::OuvrirReglages{"voix"}}));
}

TEST(GuideFiches, IdsAreUniqueAndCarryTheirKindsPrefix)
{
    const QList<FicheGuide> toutes = GuideCatalogue::fiches();
    QSet<QString> vus;
    for (const FicheGuide &f : toutes) {
        EXPECT_TRUE(f.id.startsWith(prefixe(f.genre) + u'-')) << f.id.toStdString();
        EXPECT_FALSE(vus.contains(f.id)) << f.id.toStdString();
        vus.insert(f.id);
    }
}

TEST(GuideFiches, TheCatalogueOrdersWalkthroughsConceptsCommandsThenTroubleshooting)
{
    const QList<FicheGuide> toutes = GuideCatalogue::fiches();
    const QStringList attendus =
        idsFiches(GuideParcours::fiches()) + idsFiches(GuideConcepts::fiches()) +
        idsFiches(GuideCatalogue::commandesGenerees(CommandeControle::outilsPorte())) +
        idsFiches(GuideDepannage::fiches());
    EXPECT_EQ(idsFiches(toutes), attendus);

    const auto trouvees = GuideCatalogue::chercher(QStringLiteral("scènes"), toutes);
    ASSERT_FALSE(trouvees.isEmpty());
    EXPECT_EQ(trouvees.first().titre, QStringLiteral("Les scènes, un projet chacune"));
}

// The sheets are read on this system: no Mac folder, permission or key cap the reader cannot find.
TEST(GuideFiches, TextsStateWhatIsTrueHere)
{
    const QStringList interdits{"macOS", "Mac ", "Mac's", "Library/Application Support", "/opt/homebrew",
                                "Réglages Système", "System Settings", "⌘", "⌥", "⌃", "⇧"};
    for (const FicheGuide &f : ecrites())
        for (const QString &texte : textes(f))
            for (const QString &mot : interdits)
                EXPECT_FALSE(texte.contains(mot)) << f.id.toStdString() << ": " << texte.toStdString();

    const QString porte = GuideDepannage::porteFermee().etapes[2].detail;
    EXPECT_TRUE(porte.contains(QStringLiteral("~/.local/share/Harlune/porte-commande.json"))) << porte.toStdString();
    const QString dossiers = GuideDepannage::cliAbsent().etapes[1].detail;
    for (const char *d : {"~/.local/bin", "/usr/local/bin", "/usr/bin", "~/.npm-global/bin", "~/.bun/bin"})
        EXPECT_TRUE(dossiers.contains(QString::fromUtf8(d))) << d;

    // Where right Alt is AltGr (a French keyboard) the command's factory key is Menu: a text
    // that gives right Alt as that key says so.
    int nommantAltDroit = 0;
    for (const FicheGuide &f : ecrites())
        for (const QString &texte : textes(f))
            if (texte.contains(QStringLiteral("Alt droit"))) {
                ++nommantAltDroit;
                EXPECT_TRUE(texte.contains(QStringLiteral("Menu sur un clavier où Alt droit est AltGr")))
                    << f.id.toStdString() << ": " << texte.toStdString();
            }
    EXPECT_EQ(nommantAltDroit, 2);
}

} // namespace
