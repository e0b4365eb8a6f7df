#include "app/door/DispatcheurPorte.h"
#include "app/door/PipeCalcul.h"
#include "support/EnFrancais.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

using C = CommandeControle;
using I = IntentionHarlune;
using A = SessionPorte::Activite;

// An application whose subsystems are all wired, recording what the door asked of it.
class ApplicationFactice : public ApplicationPorte {
public:
    std::optional<QString> piloter(const IntentionHarlune &intention) override
    {
        intentions.append(intention);
        return reponsePilote;
    }
    bool soumettre(const QString &texte) override
    {
        soumis.append(texte);
        return true;
    }
    std::optional<QString> refusDeLaDemande() override { return refus; }
    std::optional<MondeVoix> mondeVoix() override { return monde; }
    QList<SessionPorte> sessions(const QDateTime &) override { return ouvertes; }
    std::optional<QString> terminalNomme(const QString &nom) override
    {
        return surnoms.contains(nom) ? std::optional(surnoms.value(nom)) : std::nullopt;
    }
    QString dossierDeSceneCourante() override { return QStringLiteral("/src/prod"); }
    QString themeNomme() override { return QStringLiteral("nuit"); }
    std::optional<bool> poserStatut(const QString &session, StatutPipe statut, const QDateTime &a) override
    {
        EXPECT_EQ(a, maintenant());
        statuts.append({session, statut});
        return statutEcrit;
    }
    void poserRaison(const QString &session, const QString &texte) override
    {
        raisons.append({session, texte});
    }
    void oublierStatutExact(const QString &session) override { oublies.append(session); }
    void addHistory(const QString &glyphe, const QString &texte) override
    {
        historique.append(glyphe + u' ' + texte);
    }
    QDateTime maintenant() override { return QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC); }

    bool fenetresCablees() override { return true; }
    std::optional<FenetrePorte> fenetreNommee(const QString &nom, const QString &raison) override
    {
        EXPECT_EQ(raison, "porte-ranger");
        if (nom == u"merlin")
            return FenetrePorte{"term.1", "Merlin"};
        if (nom == u"Doc")
            return FenetrePorte{"doc.1", "Doc"};
        return std::nullopt;
    }
    bool fenetreMasquee(const QString &id) override { return id == u"doc.1"; }
    void activerPlanAuto() override { plans.append(QStringLiteral("auto")); }
    void appliquerPlan(PlanPorte plan, const std::optional<QString> &vedette) override
    {
        plans.append(libellePlan(plan) + u'/' + vedette.value_or(QStringLiteral("-")));
    }
    QString libellePlan(PlanPorte plan) override
    {
        const QStringList libelles{"Grille", "Colonnes", "Scène", "Aperçu agents"};
        return libelles.value(int(plan));
    }
    std::optional<PlanPorte> planNomme(const QString &texte) override
    {
        return texte == u"en carrés" ? std::optional(PlanPorte::grille) : std::nullopt;
    }
    void showToast(const QString &texte) override { toasts.append(texte); }
    std::optional<QString> outilIntrouvable(const QString &cli, const QString &hote) override
    {
        demandesOutil.append(cli + u'@' + hote);
        return absent;
    }

    void ouvrirAgentSurHote(const QString &cli, const QString &hote, const QString &dossier,
                            Repondre repondre) override
    {
        surHote.append(cli + u'@' + hote + u':' + dossier);
        repondreSurHote = std::move(repondre);
    }

    std::optional<QString> absent;
    QStringList demandesOutil;
    QStringList surHote;
    Repondre repondreSurHote;
    std::optional<QString> reponsePilote = QStringLiteral("Fait.");
    std::optional<MondeVoix> monde;
    QList<SessionPorte> ouvertes;
    QHash<QString, QString> surnoms;
    bool statutEcrit = true;

    QList<IntentionHarlune> intentions;
    QStringList soumis;
    std::optional<QString> refus;
    QList<std::pair<QString, StatutPipe>> statuts;
    QList<std::pair<QString, QString>> raisons;
    QStringList oublies;
    QStringList historique;
    QStringList plans;
    QStringList toasts;
};

ReponsePorte executer(ExecuteurPorte &executeur, const QString &action,
                      const QString &args = QStringLiteral("{}"))
{
    QList<ReponsePorte> reponses;
    executeur.executer(CommandeControle::decoder(action, args), [&](ReponsePorte r) { reponses.append(r); });
    EXPECT_EQ(reponses.size(), 1) << action.toStdString();
    return reponses.value(0);
}

PorteJSON texte(const char *t)
{
    return PorteJSON::texte(QString::fromUtf8(t));
}

TEST(DispatcheurPorte, AnswersEveryVerbOnceEvenWithNothingWired)
{
    const wxtest::EnFrancais francais;
    ApplicationPorte rien;
    DispatcheurPorte dispatcheur(rien);
    const QHash<QString, QString> refus{
        {"commande", "Rien à faire."},
        {"retiens", "Rien à retenir."},
        {"fini",
         "Je ne sais pas qui parle : nommez l'agent (--agent), ou appelez la porte depuis son terminal."},
        {"bloque", "Bloqué par quoi ? La raison est obligatoire."},
    };
    for (const OutilVoix &outil : CommandeControle::outilsPorte()) {
        const ReponsePorte reponse = executer(dispatcheur, outil.nom);
        EXPECT_EQ(reponse, ReponsePorte::echec(refus.value(outil.nom, QStringLiteral("pas encore câblé"))))
            << outil.nom.toStdString();
    }
    EXPECT_EQ(executer(dispatcheur, QStringLiteral(" Danser\n")),
              ReponsePorte::echec("Verbe inconnu : Danser"));
}

TEST(DispatcheurPorte, HandsThePilotsVerbsToThePilot)
{
    ApplicationFactice app;
    DispatcheurPorte dispatcheur(app);
    struct Cas {
        QString action;
        QString args;
        I intention;
    };
    const QList<Cas> cas{
        {"focus", R"({"cible":"Merlin"})", {I::Focus{"Merlin"}}},
        {"aller-scene", R"({"nom":"API"})", {I::AllerScene{"API"}}},
        {"dicter", R"({"agent":"Milan","texte":"go","valider":false})", {I::Dicter{"Milan", "go", false}}},
        {"ouvrir_agent", R"({"cli":"codex","dossier":"/tmp"})", {I::OuvrirAgent{"codex", "/tmp", ""}}},
        {"ouvrir_web", R"({"cible":"qt.io","externe":true})", {I::OuvrirWeb{"qt.io", true}}},
        {"lire", R"({"agent":"Milan","depuis_prompt":true})", {I::Lire{"Milan", false}}},
        {"resumer", R"({"agent":"Milan"})", {I::Resumer{"Milan"}}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.action.toStdString());
        app.intentions.clear();
        EXPECT_EQ(executer(dispatcheur, c.action, c.args), ReponsePorte::succes("Fait."));
        EXPECT_EQ(app.intentions, QList<I>{c.intention});
    }
    app.reponsePilote = QString();
    EXPECT_EQ(executer(dispatcheur, "focus"), ReponsePorte::succes(QString()));
}

TEST(DispatcheurPorte, OpeningAToolThatIsNotThereIsARefusal)
{
    ApplicationFactice app;
    DispatcheurPorte dispatcheur(app);
    app.absent = QStringLiteral("Codex n'est pas installé sur cette machine.");
    EXPECT_EQ(executer(dispatcheur, "ouvrir_agent", R"({"cli":"codex","hote":"prod"})"),
              ReponsePorte::echec("Codex n'est pas installé sur cette machine."));
    EXPECT_TRUE(app.intentions.isEmpty());
    EXPECT_EQ(app.demandesOutil, QStringList{"codex@prod"});
    app.absent.reset();
    EXPECT_EQ(executer(dispatcheur, "ouvrir_agent", R"({"cli":"codex"})"), ReponsePorte::succes("Fait."));
    const QList<I> pilotees{{I::OuvrirAgent{"codex", "", ""}}};
    EXPECT_EQ(app.intentions, pilotees);
}

// On a host the tool is looked for there before anything opens: the answer waits for it, and
// names the agent or says why it did not start.
TEST(DispatcheurPorte, OnAHostTheAnswerWaitsForTheToolThere)
{
    ApplicationFactice app;
    DispatcheurPorte dispatcheur(app);
    QList<ReponsePorte> reponses;
    dispatcheur.executer(
        CommandeControle::decoder("ouvrir_agent", R"({"cli":"codex","hote":" prod ","dossier":" ~/x\n"})"),
        [&](ReponsePorte r) { reponses.append(r); });
    EXPECT_EQ(app.surHote, QStringList{"codex@prod:~/x"});
    EXPECT_TRUE(reponses.isEmpty());
    EXPECT_TRUE(app.intentions.isEmpty());
    ASSERT_TRUE(app.repondreSurHote);
    app.repondreSurHote(ReponsePorte::succes("Codex ouvert sur prod. Il s'appelle Milan."));
    EXPECT_EQ(reponses,
              QList<ReponsePorte>{ReponsePorte::succes("Codex ouvert sur prod. Il s'appelle Milan.")});
}

// A shell reads \x01 as "go to the start of the line": the folder that was checked would
// not be the one the command runs in.
TEST(DispatcheurPorte, APathWithAControlCharacterIsRefusedBeforeAnything)
{
    const wxtest::EnFrancais francais;
    ApplicationFactice app;
    DispatcheurPorte dispatcheur(app);
    struct Cas {
        const char *action;
        const char *args;
        const char *refus;
    };
    const Cas cas[] = {
        {"script", R"({"genre":"test","dossier":"proj\u0001"})",
         "Chemin refusé : « dossier » contient un caractère de contrôle (U+0001)."},
        {"ouvrir_agent", R"({"cli":"codex","dossier":"/tmp/a\nb"})",
         "Chemin refusé : « dossier » contient un caractère de contrôle (U+000A)."},
        {"capture", R"({"chemin":"~/x\u001b[2J.png"})",
         "Chemin refusé : « chemin » contient un caractère de contrôle (U+001B)."},
        {"capture_web", R"({"chemin":"~/web\u007f.png","inline":false})",
         "Chemin refusé : « chemin » contient un caractère de contrôle (U+007F)."},
        {"screenshot", R"({"chemin":"~/\u0085.png"})",
         "Chemin refusé : « chemin » contient un caractère de contrôle (U+0085)."},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.action);
        EXPECT_EQ(executer(dispatcheur, c.action, c.args), ReponsePorte::echec(QString::fromUtf8(c.refus)));
    }
    EXPECT_TRUE(app.intentions.isEmpty());
    EXPECT_TRUE(app.demandesOutil.isEmpty());

    // Blanks and a line end around the folder are the verb's to trim; other texts are no path.
    EXPECT_EQ(executer(dispatcheur, "ouvrir_agent", R"({"cli":"codex","dossier":" /tmp\n"})"),
              ReponsePorte::succes("Fait."));
    EXPECT_EQ(executer(dispatcheur, "dicter", R"({"agent":"Milan","texte":"a\u0001b"})"), ReponsePorte::succes("Fait."));
    const QList<I> pilotees{{I::OuvrirAgent{"codex", " /tmp\n", ""}}, {I::Dicter{"Milan", "a\u0001b", true}}};
    EXPECT_EQ(app.intentions, pilotees);
}

TEST(DispatcheurPorte, SubmitsACommandWithoutWaitingForIt)
{
    const wxtest::EnFrancais francais;
    ApplicationFactice app;
    DispatcheurPorte dispatcheur(app);
    EXPECT_EQ(executer(dispatcheur, "commande", R"({"texte":" \n\t "})"),
              ReponsePorte::echec("Rien à faire."));
    EXPECT_TRUE(app.soumis.isEmpty());
    EXPECT_EQ(executer(dispatcheur, "commande", R"({"texte":"  range le bureau\n"})"),
              ReponsePorte::succes("Lancé — je te préviens sur le canvas."));
    EXPECT_EQ(app.soumis, QStringList{"range le bureau"});

    // A request the cockpit knew at once it could not run is answered with why.
    app.refus = QStringLiteral("Aucun CLI d'agent n'est installé sur cette machine.");
    EXPECT_EQ(executer(dispatcheur, "commande", R"({"texte":"ouvre un terminal"})"),
              ReponsePorte::echec("Aucun CLI d'agent n'est installé sur cette machine."));
}

TEST(DispatcheurPorte, ReportsTheBoardWithEachAgentsTerminal)
{
    ApplicationFactice app;
    app.reponsePilote = std::nullopt; // the pilot is not there: the state report is worded here
    app.monde = MondeVoix{.sceneActive = "Prod",
                          .agentsEnScene = {{"Merlin", "travaille"}, {"Milan", "au repos"}},
                          .autresScenes = {"API"},
                          .agentsAilleurs = {{"Harfang", "API"}},
                          .crew = {"Chef"},
                          .hotes = {"atelier"}};
    app.ouvertes = {{"term.1", "Merlin", "wx-merlin", "", A::travaille},
                    {"term.2", "Harfang", "wx-harfang", "atelier", A::besoin},
                    {"term.3", "Merlin", "autre", "loin", A::idle},
                    // Its tool ended, a text still waiting for it.
                    {"term.4", "Milan", "wx-milan", "", A::mort, "terminé (code 1)",
                     {{"lance les tests", "il attend une réponse à l'écran"}}}};
    DispatcheurPorte dispatcheur(app);

    const auto agent = [](const char *nom, const char *cle, const char *valeur, const char *activite,
                          const char *tmux, const char *hote, const char *fin = "",
                          PorteJSON::Tableau attentes = {}) {
        return PorteJSON::objet({{"nom", texte(nom)},
                                 {QString::fromUtf8(cle), texte(valeur)},
                                 {"activite", texte(activite)},
                                 {"tmux", texte(tmux)},
                                 {"hote", texte(hote)},
                                 {"fin", texte(fin)},
                                 {"en_attente", PorteJSON::tableau(std::move(attentes))}});
    };
    const PorteJSON attendu = PorteJSON::objet({
        {"scene", texte("Prod")},
        {"dossier", texte("/src/prod")},
        {"agents", PorteJSON::tableau({agent("Merlin", "etat", "travaille", "travaille", "wx-merlin", ""),
                                       agent("Milan", "etat", "au repos", "mort", "wx-milan", "", "terminé (code 1)",
                                             {PorteJSON::objet({{"texte", texte("lance les tests")},
                                                                {"raison", texte("il attend une réponse à l'écran")}})})})},
        {"ailleurs",
         PorteJSON::tableau({agent("Harfang", "scene", "API", "besoin", "wx-harfang", "atelier")})},
        {"autres_scenes", PorteJSON::tableau({texte("API")})},
        {"crew", PorteJSON::tableau({texte("Chef")})},
        {"theme", texte("nuit")},
    });
    const ReponsePorte reponse = executer(dispatcheur, "etat");
    EXPECT_EQ(reponse,
              ReponsePorte::succes(
                  "Scène Prod — Merlin travaille, Milan au repos — ailleurs : Harfang sur API.", attendu));
    // The board is written straight to bytes: the very bytes any reply writes of that value.
    ASSERT_TRUE(reponse.data.has_value());
    EXPECT_EQ(reponse.data->versJSON(), attendu.versJSON());

    app.reponsePilote = QStringLiteral("Tout roule.");
    EXPECT_EQ(executer(dispatcheur, "etat").spoken_text, "Tout roule.");
    EXPECT_EQ(app.intentions.last(), I{I::Etat{}});
}

class SignauxPipe : public ::testing::Test {
protected:
    void SetUp() override
    {
        app.ouvertes = {{"term.1", "Mérlin", "", "", A::travaille},
                        {"term.2", "term.7", "", "", A::idle},
                        {"term.7", "Milan", "", "", A::idle}};
    }
    // The history lines are compared in French, whatever the machine's language.
    const wxtest::EnFrancais francais;
    ApplicationFactice app;
    DispatcheurPorte dispatcheur{app};
};

TEST_F(SignauxPipe, FindsTheSessionAnAgentSpeaksFor)
{
    struct Cas {
        QString agent;
        std::optional<QString> session;
    };
    const QList<Cas> cas{
        {"term.7", "term.7"},     // an exact id beats a call sign written the same
        {" MERLIN \n", "term.1"}, // case and accents ignored
        {"Gaspard", std::nullopt}, {"le magicien", "term.1"}, // the store's own name resolution comes last
        {" \t", std::nullopt},
    };
    app.surnoms.insert("le magicien", "term.1");
    for (const Cas &c : cas) {
        const auto session = dispatcheur.sessionDuPipe(c.agent);
        EXPECT_EQ(session ? std::optional(session->id) : std::nullopt, c.session) << c.agent.toStdString();
    }
}

TEST_F(SignauxPipe, FinishedWritesTheStatusClearsTheReasonAndSaysSo)
{
    const ReponsePorte reponse =
        executer(dispatcheur, "fini", R"({"agent":"term.1","note":"tests verts\n\tet\r\npoussés  "})");
    EXPECT_EQ(reponse, ReponsePorte::succes("Mérlin a fini : tests verts et poussés",
                                            PorteJSON::objet({{"agent", texte("Mérlin")},
                                                              {"session", texte("term.1")},
                                                              {"statut", texte("fini")},
                                                              {"note", texte("tests verts et poussés")}})));
    EXPECT_EQ(app.statuts, (QList<std::pair<QString, StatutPipe>>{{"term.1", StatutPipe::fini}}));
    EXPECT_EQ(app.raisons, (QList<std::pair<QString, QString>>{{"term.1", ""}}));
    EXPECT_EQ(app.oublies, QStringList{"term.1"});
    EXPECT_EQ(app.historique, QStringList{"✓ Pipe — Mérlin a fini : tests verts et poussés"});

    EXPECT_EQ(executer(dispatcheur, "fini", R"({"agent":"Milan"})").spoken_text, "Milan a fini.");
    EXPECT_EQ(app.historique.last(), "✓ Pipe — Milan a fini");
}

TEST_F(SignauxPipe, BlockedNeedsAReasonBeforeAnything)
{
    EXPECT_EQ(executer(dispatcheur, "bloque", R"({"agent":"Personne","raison":"\n\r\n"})"),
              ReponsePorte::echec("Bloqué par quoi ? La raison est obligatoire."));
    EXPECT_EQ(executer(dispatcheur, "bloque", R"({"agent":"Personne","raison":"x"})"),
              ReponsePorte::echec("Aucun agent ouvert ne répond au nom « Personne »."));
    EXPECT_TRUE(app.statuts.isEmpty());

    const ReponsePorte reponse =
        executer(dispatcheur, "bloque", R"({"agent":"milan","raison":"clé  API\nabsente"})");
    EXPECT_EQ(reponse, ReponsePorte::succes("Milan est bloqué : clé API absente",
                                            PorteJSON::objet({{"agent", texte("Milan")},
                                                              {"session", texte("term.7")},
                                                              {"statut", texte("besoin")},
                                                              {"raison", texte("clé API absente")}})));
    EXPECT_EQ(app.statuts, (QList<std::pair<QString, StatutPipe>>{{"term.7", StatutPipe::besoinDeVous}}));
    EXPECT_EQ(app.raisons, (QList<std::pair<QString, QString>>{{"term.7", "clé API absente"}}));
    EXPECT_EQ(app.historique, QStringList{"✕ Pipe — Milan est bloqué : clé API absente"});
}

TEST_F(SignauxPipe, AStatusThatCannotBeWrittenChangesNothingElse)
{
    app.statutEcrit = false;
    EXPECT_EQ(executer(dispatcheur, "fini", R"({"agent":"Milan","note":"ok"})"),
              ReponsePorte::echec("Le statut de Milan n'a pas pu être écrit."));
    EXPECT_EQ(executer(dispatcheur, "bloque", R"({"agent":"Milan","raison":"ok"})"),
              ReponsePorte::echec("Le statut de Milan n'a pas pu être écrit."));
    EXPECT_TRUE(app.raisons.isEmpty());
    EXPECT_TRUE(app.oublies.isEmpty());
    EXPECT_TRUE(app.historique.isEmpty());
}

TEST(DispatcheurPorte, ArrangesTheWindowsByAPlanWord)
{
    const wxtest::EnFrancais francais;
    struct Cas {
        QString plan;
        QString vedette;
        ReponsePorte reponse;
        QString applique; // what reached the window manager, empty for nothing
    };
    const QString inconnu =
        "Plan inconnu : « Spirale ». Les plans sont grille, colonnes, scene, apercu_agents, auto.";
    const QList<Cas> cas{
        {"APERÇU_AGENTS", "", ReponsePorte::succes("Rangé — aperçu agents."), "Aperçu agents/-"},
        {" SCÈNE ", "", ReponsePorte::succes("Rangé — scène."), "Scène/-"},
        {"Rows", "", ReponsePorte::succes("Rangé — colonnes."), "Colonnes/-"},
        {"en carrés", "", ReponsePorte::succes("Rangé — grille."), "Grille/-"},
        {"", "merlin", ReponsePorte::succes("Aperçu agents : Merlin prend la grande place."),
         "Aperçu agents/term.1"},
        {"stage", " merlin\n", ReponsePorte::succes("Scène : Merlin prend la grande place."), "Scène/term.1"},
        {"", "", ReponsePorte::succes("Rangement automatique."), "auto"},
        {"En Mode Auto", "", ReponsePorte::succes("Rangement automatique."), "auto"},
        {"auto", "merlin",
         ReponsePorte::echec(
             "Le plan auto ne prend pas de vedette : nommez un plan (apercu_agents, scene) ou retirez "
             "la vedette."),
         ""},
        {" Spirale ", "", ReponsePorte::echec(inconnu), ""},
        {"grille", "Gaspard", ReponsePorte::echec("Aucune fenêtre ne répond au nom « Gaspard »."), ""},
        {"grille", "Doc", ReponsePorte::echec("Doc est dans une autre scène."), ""},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE((c.plan + " / " + c.vedette).toStdString());
        ApplicationFactice app;
        DispatcheurPorte dispatcheur(app);
        EXPECT_EQ(dispatcheur.rangerPorte(c.plan, c.vedette), c.reponse);
        EXPECT_EQ(app.plans, c.applique.isEmpty() ? QStringList() : QStringList{c.applique});
    }

    ApplicationFactice app;
    DispatcheurPorte dispatcheur(app);
    dispatcheur.rangerPorte("grille", "merlin");
    dispatcheur.rangerPorte("grille", "");
    EXPECT_EQ(app.toasts, (QStringList{"Grille — Merlin", "Grille"}));
}

class MemoireFactice : public MemoirePorte {
public:
    // The work runs at once here; the cockpit hands it to a worker.
    void horsFil(Travail travail, ExecuteurPorte::Repondre repondre) override { repondre(travail(*this)); }
    std::optional<QList<Hit>> search(const QString &requete, qint64 k, const QDateTime &,
                                     const Scene &scene) override
    {
        recherches.append({requete + u'/' + scene.libelle, k});
        if (!reussit)
            return std::nullopt;
        return resultats.mid(0, k);
    }
    bool upsert(const Entree &entree) override
    {
        entrees.append(entree);
        return ecrit;
    }
    std::optional<QString> ecrireFiche(const QString &, const QString &, const Scene &, const QString &racine,
                                       const QDateTime &) override
    {
        racines.append(racine);
        return fiche;
    }

    QList<Hit> resultats;
    bool reussit = true;
    bool ecrit = true;
    std::optional<QString> fiche;
    QList<std::pair<QString, qint64>> recherches;
    QList<Entree> entrees;
    QStringList racines;
};

class ApplicationAMemoire : public ApplicationFactice {
public:
    bool memoireCablee() override { return true; }
    MemoirePorte *memoire() override { return ouverte ? &base : nullptr; }
    MemoirePorte::Scene sceneActive() override { return {"scene-1", "Prod"}; }
    QString dossierDeSceneCourante() override { return dossier; }

    MemoireFactice base;
    bool ouverte = true;
    QString dossier;
};

ReponsePorte retenir(DispatcheurPorte &dispatcheur, const QString &texte, const QString &portee)
{
    std::optional<ReponsePorte> r;
    dispatcheur.retiensPorte(texte, portee, [&](ReponsePorte x) { r = std::move(x); });
    return r.value_or(ReponsePorte::echec("pas de réponse"));
}

ReponsePorte rappeler(DispatcheurPorte &dispatcheur, const QString &requete, qint64 limite)
{
    std::optional<ReponsePorte> r;
    dispatcheur.rappellePorte(requete, limite, [&](ReponsePorte x) { r = std::move(x); });
    return r.value_or(ReponsePorte::echec("pas de réponse"));
}

TEST(DispatcheurPorte, RemembersANoteInTheSceneOrEverywhere)
{
    const wxtest::EnFrancais francais;
    ApplicationAMemoire app;
    DispatcheurPorte dispatcheur(app);
    EXPECT_EQ(retenir(dispatcheur, " \n ", "global"), ReponsePorte::echec("Rien à retenir."));

    // No working folder: an id of its own, no markdown file.
    const ReponsePorte sansDossier = retenir(dispatcheur, "  le build passe par ninja \n", "GLOBAL");
    ASSERT_TRUE(sansDossier.ok);
    ASSERT_EQ(app.base.entrees.size(), 1);
    const MemoirePorte::Entree &globale = app.base.entrees[0];
    EXPECT_TRUE(QRegularExpression("^porte-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")
                    .match(globale.sourceId)
                    .hasMatch())
        << globale.sourceId.toStdString();
    EXPECT_EQ(globale, (MemoirePorte::Entree{"note",
                                             globale.sourceId,
                                             "le build passe par ninja",
                                             "",
                                             "le build passe par ninja",
                                             {{"portee", "global"}, {"scene", ""}, {"scene_libelle", ""}}}));
    EXPECT_EQ(sansDossier,
              ReponsePorte::succes("Retenu.", PorteJSON::objet({{"id", PorteJSON::texte(globale.sourceId)},
                                                                {"portee", texte("global")}})));
    EXPECT_TRUE(app.base.racines.isEmpty());

    app.dossier = "/src/prod";
    app.base.fiche = "2026-03-01-build.md";
    EXPECT_EQ(retenir(dispatcheur, "ninja", "projet").data,
              PorteJSON::objet({{"id", texte("2026-03-01-build.md")}, {"portee", texte("canvas")}}));
    EXPECT_EQ(app.base.racines, QStringList{"/src/prod"});
    EXPECT_EQ(app.base.entrees[1].metadata, (QMap<QString, QString>{{"portee", "canvas"},
                                                                    {"scene", "scene-1"},
                                                                    {"scene_libelle", "Prod"},
                                                                    {"fiche", "2026-03-01-build.md"}}));

    app.base.ecrit = false;
    EXPECT_EQ(retenir(dispatcheur, "ninja", ""), ReponsePorte::echec("La fiche n'a pas pu être écrite."));
    app.ouverte = false;
    EXPECT_EQ(retenir(dispatcheur, "ninja", ""), ReponsePorte::echec("La mémoire n'est pas disponible."));
    EXPECT_EQ(rappeler(dispatcheur, "ninja", 5), ReponsePorte::echec("La mémoire n'est pas disponible."));
}

TEST(DispatcheurPorte, RecallsHitsSpeakingTheFirstThree)
{
    const wxtest::EnFrancais francais;
    ApplicationAMemoire app;
    DispatcheurPorte dispatcheur(app);
    for (int i = 1; i <= 5; ++i)
        app.base.resultats.append({"note", QString::number(i), "fait " + QString::number(i), i / 2.0});

    const ReponsePorte cinq = executer(dispatcheur, "rappelle", R"({"requete":"build"})");
    EXPECT_EQ(cinq.spoken_text, "fait 1 ; fait 2 ; fait 3");
    ASSERT_TRUE(cinq.data.has_value());
    const auto &hits = std::get<PorteJSON::Tableau>(cinq.data->valeur);
    ASSERT_EQ(hits.size(), 5u);
    EXPECT_EQ(hits[1], PorteJSON::objet({{"source", texte("note")},
                                         {"id", texte("2")},
                                         {"artefact", texte("fait 2")},
                                         {"score", PorteJSON::reel(1.0)}}));
    EXPECT_EQ(app.base.recherches.last(), (std::pair<QString, qint64>{"build/Prod", 5}));

    rappeler(dispatcheur, "build", -3);
    EXPECT_EQ(app.base.recherches.last().second, 1);
    app.base.reussit = false;
    EXPECT_EQ(rappeler(dispatcheur, "build", 0),
              ReponsePorte::succes("Rien en mémoire pour ça.", PorteJSON::tableau({})));
}

TEST(PipeCalcul, CleansANoteToOneLine)
{
    EXPECT_EQ(PipeCalcul::raisonNette(QStringLiteral("  a\u2028b\u0085c\fd\ve\r\rf  ")), "a b c d e f");
    EXPECT_EQ(PipeCalcul::raisonNette(QString()), QString());
    const QString longue = QString(499, u'x') + QStringLiteral(" y") + QString(99, u'z');
    EXPECT_EQ(PipeCalcul::raisonNette(longue), QString(499, u'x') + QStringLiteral("…"));
    EXPECT_EQ(PipeCalcul::raisonNette(QString(500, u'x')), QString(500, u'x'));
}

} // namespace
