// Every phrase the cockpit shows as an example — the tutorial's missions, the guide's buttons,
// the « What I can do » card, the palette's example commands — is taken from the catalogues
// that show it, in French and in English, read by the grammar and, when the grammar declines
// it, sent down the request road of a headless cockpit with no brain: each must do what the
// surface that shows it says, in both languages.
#include "../state/EtatDeTest.h"

#include "door/PorteApplication.h"
#include "intents/CapacitesCatalogue.h"
#include "intents/CrewName.h"
#include "intents/Intents.h"
#include "kit/door/CommandeControle.h"
#include "kit/door/ReponsePorte.h"
#include "kit/guide/Brevet.h"
#include "kit/guide/GuideCatalogue.h"
#include "kit/guide/RenduConsigneBrevet.h"
#include "mainwindow/Appeaux.h"
#include "mainwindow/GuideStore.h"
#include "platform/UserDefaults.h"
#include "scenes/TuilesStore.h"
#include "shell/AgentKind.h"
#include "shell/PulseStore.h"
#include "shell/Traduction.h"
#include "state/EntreeDemandes.h"
#include "support/Attente.h"
#include "support/TerminauxDeTest.h"
#include "terminals/TerminauxStore.h"
#include "voice/MainsLibres.h"
#include "windows/FenetresStore.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// One phrase as a surface shows it, with what that surface says it does: the prefixes of the
// grammar's intent tags or of the request road's outcomes that answer it.
struct Montree {
    QString surface;
    QString phrase;
    QStringList attendu;
    // A door verb's sheet: the verb, and whether the sheet says its phrases go to an agent.
    QString verbe = {};
    bool aUnAgent = false;
};

// The world the grammar is asked in: the names the examples address.
const QStringList sessions{QStringLiteral("Merlin"), QStringLiteral("Milan")};
const QStringList scenes{QStringLiteral("Sources")};

// What a tutorial mission's gesture is, in the grammar's and the road's words.
QStringList pourGeste(GesteBrevet g)
{
    using enum GesteBrevet;
    switch (g) {
    case agentOuvert:
        return {"terminal:ouvrir:"};
    case consigneDonnee:
        return {"terminal:envoyer:"};
    case regardPorte:
        return {"plan:vedette:", "stage:entrer:"};
    case etatDemande:
        return {"crew:etat"};
    case paletteOuverte:
        return {};
    case webOuvert:
        return {"route:navigateur"};
    case plateauRange:
        return {"plan:"};
    case vedettePosee:
        return {"plan:vedette:", "fenetre:agrandir:"};
    case carteRetournee:
        return {"fenetre:retourner:"};
    case plumageChange:
        return {"theme:"};
    case ecranLu:
        return {"route:lire-ecran"};
    case plateauVide:
        return {"plateau:fermer-tout:"};
    case veilleArmee:
        return {"veille:dormir", "route:veille"};
    }
    return {};
}

QStringList pourCapacite(const QString &section)
{
    static const QHash<QString, QStringList> t{
        {"mission", {"mission:lancer", "mission:etat"}},
        {"crew", {"crew:etat", "crew:bloque"}},
        {"approbations", {"approbations:attente", "approbations:lot"}},
        {"memoire", {"memoire:retenir", "memoire:chercher", "route:memoire"}},
        {"quotas", {"quotas:restants", "quotas:cerveau"}},
        {"veille", {"veille:raconter", "job:creer"}},
        {"soute", {"route:soute"}},
        {"web", {"route:web", "scene:aller:"}},
        {"instruments", {"route:atelier"}},
        {"mainslibres", {"route:mains-libres"}},
    };
    return t.value(section);
}

QList<Montree> duTutoriel()
{
    QList<Montree> l;
    for (const MissionBrevet &m : CatalogueBrevet::missions()) {
        const QString surface = QStringLiteral("tutoriel ") + m.id;
        const QStringList attendu = pourGeste(m.attendu);
        if (m.phrase)
            l.append({surface, L(*m.phrase), attendu});
        for (const auto &morceau : RenduConsigneBrevet::decouper(L(m.geste)))
            if (morceau.genre == RenduConsigneBrevet::Morceau::Genre::code)
                l.append({surface, morceau.texte, attendu});
    }
    return l;
}

QList<Montree> desCapacites()
{
    QList<Montree> l;
    const CapacitesCatalogue::Etat tout{.cerveau = true, .soute = true, .instruments = true, .outils = {}};
    for (const CapacitesCatalogue::Section &s : CapacitesCatalogue::sections(tout))
        for (const QString &e : s.exemples)
            l.append({QStringLiteral("capacités ") + s.id, e, pourCapacite(s.id)});
    return l;
}

// Answers to a question the cockpit asks first (a proposed plan, a held green light) and
// orders to what must exist first (a card, a label, an open page): they mean something only
// then, and are tested so.
bool reponseAUneQuestion(const QString &francais)
{
    static const QSet<QString> reponses{"ajoute une étape de tests  ·  retire la 2",
                                        "pars",
                                        "vas-y  ·  annule",
                                        "ajoute la mémoire à la carte du crew",
                                        "focus le tunnel de paiement",
                                        "montre-moi la page"};
    return reponses.contains(francais);
}

// A relay that names no one (« préviens-moi quand il pose une question »): the relay grammar
// reads a terminal's name, not the agent the user follows.
bool relaisSansNom(const QString &francais)
{
    return francais == u"préviens-moi quand il pose une question";
}

// The palette's example commands run what they say; an entry may show several, joined by « · ».
QList<Montree> delaPalette()
{
    QList<Montree> l;
    for (const AppeauFamille &f : Appeaux::familles())
        for (const Appeau &a : f.items) {
            if (reponseAUneQuestion(a.phrase))
                continue;
            for (const QString &p : L(a.phrase).split(QStringLiteral("·")))
                l.append({QStringLiteral("palette ") + f.name, p.trimmed(), {}});
        }
    return l;
}

// A command line for a terminal (« harlunectl etat --json », « ssh hôte tmux ls »), shown by a
// sheet to be run there, not said to the cockpit.
bool ligneDeTerminal(const QString &texte)
{
    static const QRegularExpression ligne(QStringLiteral(R"(^(harlunectl|ssh|echo|which|tmux)\s|\$|--)"));
    return ligne.match(texte).hasMatch();
}

// The guide's sheets show phrases to say; their buttons fill the command bar with one, or run it.
QList<Montree> duGuide()
{
    QList<Montree> l;
    for (const FicheGuide &brute : GuideCatalogue::fiches()) {
        // The walk through the door's two cameras is its caller's: the picture goes to the caller.
        if (brute.id == u"parcours-voir-ce-qu-on-a-change")
            continue;
        const FicheGuide f = GuideStore::dansLaLangue(brute);
        const QString surface = QStringLiteral("guide ") + f.id;
        QString verbe;
        bool aUnAgent = false;
        if (f.genre == GenreFiche::commande) {
            verbe = f.id.mid(int(qstrlen("commande-"))).replace(u'-', u'_');
            aUnAgent = std::any_of(f.etapes.begin(), f.etapes.end(), [&](const EtapeGuide &e) {
                return e.detail.contains(QStringLiteral("`hrl_") + verbe + u'`');
            });
        }
        // A door verb's sheet is written anew from the verb's English row: its phrases are not
        // the French ones turned one by one.
        const bool memesPhrases = f.phrases.size() == brute.phrases.size();
        for (qsizetype i = 0; i < f.phrases.size(); ++i) {
            const QString &francais = memesPhrases ? brute.phrases[i].texte : f.phrases[i].texte;
            if (!ligneDeTerminal(f.phrases[i].texte) && !reponseAUneQuestion(francais) &&
                !relaisSansNom(francais))
                l.append({surface, f.phrases[i].texte, {}, verbe, aUnAgent});
        }
        for (const ActionGuide &a : f.actions) {
            if (!GuideStore::actionDisponible(a))
                continue;
            if (const auto *r = std::get_if<ActionsGuide::RemplirCommande>(&a))
                l.append({surface, r->commande, {}, verbe, aUnAgent});
            else if (const auto *c = std::get_if<ActionsGuide::LancerCommande>(&a))
                l.append({surface, c->commande, {}, verbe, aUnAgent});
        }
    }
    return l;
}

QList<Montree> toutesLesPhrases()
{
    return duTutoriel() + desCapacites() + delaPalette() + duGuide();
}

class PhrasesMontrees : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        UserDefaults::ouvrir()->setValue("moteurIntentionsActif", false);
    }
    void TearDown() override
    {
        porte.reset();
        UserDefaults::ouvrir()->remove("moteurIntentionsActif");
        EtatDeTest::TearDown();
    }

    // Where one phrase leads: the grammar's tag, or what the request road did with it.
    QString voie(const QString &phrase)
    {
        // Read before the grammar by the voice engine, which this headless cockpit has not.
        if (HandsFreeCommands::detect(phrase) == HandsFreeCommand::activerEcoute)
            return QStringLiteral("route:mains-libres");
        if (const auto intent = Intents::ade(phrase, sessions, scenes, {}, {}))
            return Intents::tag(*intent);
        return route(phrase);
    }

    // A fresh cockpit per phrase, so that no question left by one answers the next.
    QString route(const QString &phrase)
    {
        porte.reset();
        AppState &e = construire();
        porte = std::make_unique<PorteApplication>(e);
        e.terminaux().setSessions({wxtest::session(QStringLiteral("term.1"), sessions[0]),
                                   wxtest::session(QStringLiteral("term.2"), sessions[1])});
        // Merlin's window in focus: « cette fenêtre », « il » are his.
        e.fenetres().setRangs({{QStringLiteral("term.1"), 1}, {QStringLiteral("term.2"), 2}});
        e.fenetres().setFocusId(QStringLiteral("term.1"));
        QStringList statuts;
        const QMetaObject::Connection ecoute =
            QObject::connect(&e.pulse(), &PulseStore::orchestratorStatusChanged, &e.pulse(),
                             [&] { statuts << e.pulse().orchestratorStatus(); });
        const qsizetype avant = e.history().size();
        e.submit(phrase, false);
        wxtest::attendre([&] { return e.pulse().activeRequests() == 0 && !e.entree().tourConversation(); },
                         3000);
        QObject::disconnect(ecoute);
        QStringList lignes;
        for (qsizetype i = 0; i < e.history().size() - avant; ++i)
            lignes << e.history().at(i).glyph + u' ' + e.history().at(i).text;
        return resume(e, statuts, lignes);
    }

    // The road a request took, from what the cockpit showed of it: the work it queued, the card
    // it opened, the line it wrote.
    QString resume(AppState &e, const QStringList &statuts, const QStringList &lignes)
    {
        if (e.capacitesVisible())
            return QStringLiteral("incompris");
        for (const QString &s : statuts) {
            if (s == u"→ Mémoire")
                return QStringLiteral("route:memoire");
            if (s == u"→ Soute")
                return QStringLiteral("route:soute");
            if (s == L(QStringLiteral("Atelier…")))
                return QStringLiteral("route:atelier");
            if (s == QStringLiteral("→ agent ") + AgentKinds::title(AgentKind::Verificateur))
                return QStringLiteral("route:web");
            for (AgentKind k : {AgentKind::Chef, AgentKind::Codeur, AgentKind::Chercheur,
                                AgentKind::Verificateur, AgentKind::Scribe})
                if (s == QStringLiteral("→ ") + crewName(k))
                    return QStringLiteral("route:appel");
        }
        if (e.tuiles().browserVisible())
            return QStringLiteral("route:navigateur");
        if (!e.etiquettes().isEmpty())
            return QStringLiteral("route:etiquette");
        for (const QString &l : lignes) {
            for (const QString &nom : sessions)
                if (l == QStringLiteral("• ") + Lf(QStringLiteral("Je n'ai pas d'écran pour %@."), nom))
                    return QStringLiteral("route:lire-ecran");
            if (l.startsWith(QStringLiteral("✓ ") +
                             L(QStringLiteral("Note épinglée : « %@ »")).section(u'%', 0, 0)))
                return QStringLiteral("route:note");
        }
        return QStringLiteral("route?") + statuts.join(u'|') + u'#' + lignes.join(u'|');
    }

    // A phrase a door verb's sheet gives to an agent: typed in the command bar after the agent's
    // name, it reaches that agent as said; and the door carries the verb out when the agent
    // calls it. What is wrong on that road, empty when nothing is.
    QString parUnAgent(const Montree &m)
    {
        if (!m.aUnAgent)
            return QStringLiteral("the sheet does not say it is said to an agent");
        const QString adressee = voie(sessions[0] + QStringLiteral(", ") + m.phrase);
        if (adressee != QStringLiteral("terminal:envoyer:") + sessions[0].toLower())
            return QStringLiteral("addressed to %1 it goes to %2").arg(sessions[0], adressee);
        porte.reset();
        AppState &e = construire();
        porte = std::make_unique<PorteApplication>(e);
        std::optional<ReponsePorte> reponse;
        // No argument: the verb refuses what it needs, or does what it does without one.
        porte->dispatcheur().executer(CommandeControle::decoder(m.verbe, QStringLiteral("{}")),
                                      [&](ReponsePorte r) { reponse = std::move(r); });
        wxtest::attendre([&] { return reponse.has_value(); }, 3000);
        if (!reponse)
            return QStringLiteral("the door never answered %1").arg(m.verbe);
        if (*reponse == ReponsePorte::pasCable() ||
            std::holds_alternative<CommandeControle::Inconnue>(
                CommandeControle::decoder(m.verbe, QStringLiteral("{}")).cas))
            return QStringLiteral("the door does not carry %1 out").arg(m.verbe);
        return {};
    }

    std::unique_ptr<PorteApplication> porte;
};

TEST_F(PhrasesMontrees, EveryShownPhraseDoesWhatItsSurfaceSaysInFrenchAndInEnglish)
{
    QStringList fautes;
    for (AppLanguage langue : {AppLanguage::Fr, AppLanguage::En}) {
        Langue::setOverride(langue);
        const char *nom = langue == AppLanguage::Fr ? "fr" : "en";
        for (const Montree &m : toutesLesPhrases()) {
            const QString v = voie(m.phrase);
            const bool bon =
                v != u"incompris" && !v.startsWith(u"route?") &&
                (m.attendu.isEmpty() || std::any_of(m.attendu.begin(), m.attendu.end(),
                                                    [&](const QString &a) { return v.startsWith(a); }));
            if (bon)
                continue;
            // A door verb's phrase the cockpit does not carry out itself is an agent's to say.
            const QString agent = m.verbe.isEmpty() ? QStringLiteral("no door verb") : parUnAgent(m);
            if (!agent.isEmpty())
                fautes << QStringLiteral("[%1] %2 « %3 » → %4 (attendu %5; %6)")
                              .arg(QLatin1StringView(nom), m.surface, m.phrase, v, m.attendu.join(u'/'),
                                   agent);
        }
    }
    Langue::setOverride(AppLanguage::Fr);
    EXPECT_TRUE(fautes.isEmpty()) << fautes.size() << " phrases:\n" << fautes.join(u'\n').toStdString();
}

} // namespace
