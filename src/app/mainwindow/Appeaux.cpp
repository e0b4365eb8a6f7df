#include "mainwindow/Appeaux.h"

#include "focus/OperationsAmbiance.h"
#include "kit/guide/Ambiance.h"
#include "kit/texte/Pliage.h"
#include "kit/theme/ThemesNommes.h"
#include "shell/AppLanguage.h"
#include "shell/Traduction.h"

#include <QHash>

#include <map>

namespace {

using namespace ActionsAppeau;
using C = CategorieAppeau;

Appeau entree(const QString &phrase, const QString &detail, AppeauAction action, C categorie, bool actif = true,
              bool secondaire = false)
{
    return Appeau{phrase, detail, std::move(action), actif, secondaire, categorie};
}

bool estHeadless(const AgentCLI &outil) { return outil.id == QLatin1StringView("claude"); }
bool estChat(const AgentCLI &outil) { return outil.id == QLatin1StringView("hermes"); }

QString terminalEditeur(const AgentCLI &outil) { return QStringLiteral("Terminal · ") + outil.editeur; }

bool injoignable(const Appeaux::Joignable &joignable, const HoteSSH &hote)
{
    if (!joignable)
        return false;
    const auto r = joignable(hote.nom);
    return r.has_value() && !*r;
}

AppeauFamille consignes(const QString &titre, const QString &glyph, C categorie,
                        const QList<QPair<QString, QString>> &lignes)
{
    AppeauFamille f{titre, glyph, {}, false};
    for (const auto &[phrase, detail] : lignes)
        f.items.append(entree(phrase, detail, Simple::consigne, categorie));
    return f;
}

QString plier(const QString &t) { return Pliage::plier(t); }

QStringList mots(const QString &textePlie)
{
    return textePlie.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

bool tousDans(const QStringList &liste, const QString &texte)
{
    for (const QString &m : liste)
        if (!texte.contains(m))
            return false;
    return true;
}

// One index per interface language, since what a row shows depends on it.
const Appeaux::CatalogueIndexe &famillesIndexees()
{
    static std::map<QString, Appeaux::CatalogueIndexe> parLangue;
    const QString langue = Langue::shortLanguageCode();
    auto it = parLangue.find(langue);
    if (it == parLangue.end())
        it = parLangue.emplace(langue, Appeaux::indexer(Appeaux::familles())).first;
    return it->second;
}

// What typing is compared with: the family title, the entry's phrase and detail as kept and, where
// the view shows them otherwise (the English interface), as shown.
QString textePlie(const QString &titrePlie, const Appeau &a)
{
    QString t = titrePlie + QLatin1Char(' ') + plier(a.phrase) + QLatin1Char(' ') + plier(a.detail);
    const QString phrase = L(a.phrase);
    const QString detail = L(a.detail);
    if (phrase != a.phrase || detail != a.detail)
        t += QLatin1Char(' ') + plier(phrase) + QLatin1Char(' ') + plier(detail);
    return t;
}

} // namespace

QString toRaw(CategorieAppeau categorie)
{
    switch (categorie) {
    case C::app: return QStringLiteral("app");
    case C::agent: return QStringLiteral("agent");
    case C::scene: return QStringLiteral("scene");
    case C::voix: return QStringLiteral("voix");
    case C::reglages: return QStringLiteral("reglages");
    case C::theme: return QStringLiteral("theme");
    case C::ambiance: return QStringLiteral("ambiance");
    case C::vue: return QStringLiteral("vue");
    case C::canvas: return QStringLiteral("canvas");
    }
    return {};
}

const QList<CategorieAppeau> &toutesLesCategories()
{
    static const QList<CategorieAppeau> l{C::app,   C::agent,    C::scene, C::voix,  C::reglages,
                                          C::theme, C::ambiance, C::vue,   C::canvas};
    return l;
}

std::optional<CategorieAppeau> categorieAppeauFromRaw(const QString &brut)
{
    for (C c : toutesLesCategories())
        if (toRaw(c) == brut)
            return c;
    return std::nullopt;
}

QString libelle(CategorieAppeau categorie)
{
    switch (categorie) {
    case C::app: return L(QStringLiteral("APP"));
    case C::agent: return L(QStringLiteral("AGENT"));
    case C::scene: return L(QStringLiteral("SCÈNE"));
    case C::voix: return L(QStringLiteral("VOIX"));
    case C::reglages: return L(QStringLiteral("RÉGLAGES"));
    case C::theme: return L(QStringLiteral("THÈME"));
    case C::ambiance: return L(QStringLiteral("AMBIANCE"));
    case C::vue: return L(QStringLiteral("VUE"));
    case C::canvas: return L(QStringLiteral("CANVAS"));
    }
    return {};
}

namespace Appeaux {

const AppeauFamille &familleAide()
{
    static const AppeauFamille f{
        QStringLiteral("L'aide"),
        QStringLiteral("questionmark.bubble.fill"),
        {entree(QStringLiteral("Que puis-je dire ? — les consignes que je comprends"),
                QStringLiteral("Le catalogue complet des exemples de consignes vocales, ici même."),
                Simple::montrerConsignes, C::app)},
        false};
    return f;
}

const AppeauFamille &familleCanvas()
{
    static const AppeauFamille f{
        QStringLiteral("Le canvas"),
        QStringLiteral("square.grid.3x1.below.line.grid.1x2"),
        {
            entree(QStringLiteral("Ouvrir le navigateur"),
                   QStringLiteral("Le navigateur intégré prend son slot dans la grille."), Simple::ouvrirNavigateur,
                   C::canvas),
            entree(QStringLiteral("Ouvrir un document"),
                   QStringLiteral("Un markdown posé sur le canvas — il se recharge quand un agent l'écrit."),
                   Simple::ouvrirDocument, C::canvas),
            entree(QStringLiteral("Ouvrir la musique"),
                   QStringLiteral("La tuile Focus — stations, YouTube, volume à la voix."), Simple::ouvrirMusique,
                   C::canvas),
            // ⌘L arranges the grid; the aviary's own key is ⌘⇧L.
            entree(QStringLiteral("Ouvrir la Volière"),
                   QStringLiteral("Le panneau des agents actifs, toutes scènes confondues (⌘⇧L)."),
                   Simple::ouvrirVoliere, C::canvas),
        },
        false};
    return f;
}

Appeau appeauHeadless(const AgentCLI &outil, bool disponible)
{
    return entree(Lf(QStringLiteral("Ouvrir un agent %@ — headless"), outil.titre),
                  disponible ? L(QStringLiteral("sans terminal — une carte de statut, répondez en une ligne"))
                             : Lf(QStringLiteral("%@ — CLI non installé"), terminalEditeur(outil)),
                  OuvrirHeadless{outil}, C::agent, disponible, false);
}

Appeau appeauChatHermes(const AgentCLI &outil, const std::optional<HoteSSH> &hote)
{
    return entree(Lf(QStringLiteral("Parler à %@"), outil.titre),
                  hote ? Lf(QStringLiteral("une conversation NEUVE — sur %@ ; %@ la nommera"), hote->nom, outil.titre)
                       : L(QStringLiteral("aucun hôte joignable — déclarez-en un dans ~/.ssh/config")),
                  OuvrirChatHermes{outil, hote}, C::agent, hote.has_value(), false);
}

QList<Appeau> appeauxReprendreFil(const AgentCLI &outil, const std::optional<HoteSSH> &hote,
                                  const QList<FilHermesDistant> &fils)
{
    QList<Appeau> resultat;
    if (!hote)
        return resultat;
    for (const FilHermesDistant &f : fils)
        resultat.append(entree(Lf(QStringLiteral("Reprendre « %@ »"), f.nomAffiche()),
                               Lf(QStringLiteral("%@ · sur %@"), f.vuIlYA, hote->nom),
                               ReprendreFilHermes{outil, hote, f.id, f.titre}, C::agent, true, true));
    return resultat;
}

AppeauFamille familleTerminaux(const QString &dossier, const std::function<bool(const AgentCLI &)> &disponible,
                               const std::optional<HoteSSH> &hoteChat, const QList<FilHermesDistant> &filsHermes,
                               const std::optional<HoteSSH> &hoteFils)
{
    AppeauFamille f{QStringLiteral("Les agents de terminal"), QStringLiteral("terminal.fill"), {}, false};
    f.items.append(entree(L(QStringLiteral("Ouvrir un terminal")),
                          dossier.isEmpty() ? L(QStringLiteral("Un shell nu — votre invite, sans agent."))
                                            : Lf(QStringLiteral("Un shell nu — votre invite dans %@, sans agent."), dossier),
                          Simple::ouvrirShellNu, C::agent));
    for (const AgentCLI &outil : AgentCLI::tous()) {
        const bool installe = disponible ? disponible(outil) : outil.disponible();
        QString detail;
        if (installe) {
            detail = terminalEditeur(outil);
            if (!dossier.isEmpty())
                detail += Lf(QStringLiteral(" — dans %@"), dossier);
        } else {
            detail = Lf(QStringLiteral("%@ — CLI non installé"), terminalEditeur(outil));
        }
        f.items.append(entree(Lf(QStringLiteral("Ouvrir un agent %@"), outil.titre), detail, OuvrirTerminal{outil},
                              C::agent, installe, !installe));
        if (estHeadless(outil))
            f.items.append(appeauHeadless(outil, installe));
        if (estChat(outil)) {
            f.items.append(appeauChatHermes(outil, hoteChat));
            f.items.append(appeauxReprendreFil(outil, hoteFils, filsHermes));
        }
    }
    return f;
}

std::optional<AppeauFamille> familleHotes(const QList<HoteSSH> &hotes, const Joignable &joignable,
                                          const Destination &destination)
{
    if (hotes.isEmpty())
        return std::nullopt;
    AppeauFamille f{QStringLiteral("Les agents distants — par SSH"), QStringLiteral("network"), {}, false};
    for (const HoteSSH &h : hotes) {
        const bool ko = injoignable(joignable, h);
        const QString ssh = QStringLiteral("SSH · ") + (destination ? destination(h) : h.destination);
        const QString detail =
            ko ? Lf(QStringLiteral("%@ — l'hôte ne répond pas"), ssh)
               : ssh + QStringLiteral(" · ") +
                     (h.origine == HoteSSH::Origine::sshConfig ? L(QStringLiteral("~/.ssh/config"))
                                                               : L(QStringLiteral("hôte déclaré")));
        for (const AgentCLI &outil : AgentCLI::tous())
            f.items.append(entree(Lf(QStringLiteral("Ouvrir un agent %@ sur %@…"), outil.titre, h.nom), detail,
                                  OuvrirTerminalHote{outil, h}, C::agent, !ko, true));
    }
    return f;
}

std::optional<AppeauFamille> familleScenesDistantes(const QList<HoteSSH> &hotes, const Joignable &joignable,
                                                    const Destination &destination)
{
    if (hotes.isEmpty())
        return std::nullopt;
    AppeauFamille f{QStringLiteral("Les scènes distantes"), QStringLiteral("rectangle.connected.to.line.below"), {}, false};
    for (const HoteSSH &h : hotes) {
        const bool ko = injoignable(joignable, h);
        const QString detail =
            ko ? Lf(QStringLiteral("%@ — l'hôte ne répond pas"),
                    QStringLiteral("SSH · ") + (destination ? destination(h) : h.destination))
               : Lf(QStringLiteral("Tout terminal ouvert dans cette scène naîtra sur %@ — dites « … dans ~/site » "
                                   "pour le dossier."),
                    h.nom);
        f.items.append(entree(Lf(QStringLiteral("Nouvelle scène sur %@"), h.nom), detail, NouvelleSceneDistante{h},
                              C::scene, !ko, false));
    }
    return f;
}

AppeauFamille familleAmbiances(const std::optional<QString> &courante,
                               const std::optional<QString> &musiqueEnCours)
{
    AppeauFamille f{
        QStringLiteral("Les ambiances"), QStringLiteral("slider.horizontal.below.sun.max"), {}, false};
    for (const Ambiance &a : Ambiance::toutes()) {
        QString detail = PhrasesAmbiance::detail(a);
        if (!a.eteint.isEmpty())
            detail += QStringLiteral(" · ") + Lf(QStringLiteral("coupe %@"), PhrasesAmbiance::eteint(a));
        f.items.append(entree(Lf(QStringLiteral("Ambiance · %@"), PhrasesAmbiance::titre(a)), detail,
                              ChoisirAmbiance{a.id}, C::ambiance));
    }
    const auto trouvee = courante ? Ambiance::parId(courante) : std::nullopt;
    const bool musique = musiqueEnCours && !musiqueEnCours->isEmpty();
    const QString aucune = L(QStringLiteral("Aucune ambiance en cours."));
    f.items.append(entree(L(QStringLiteral("Ambiance · garder cette musique")),
                          trouvee ? (musique ? Lf(QStringLiteral("Cette musique repartira avec %@."),
                                                  PhrasesAmbiance::titre(*trouvee))
                                             : L(QStringLiteral("Rien ne joue.")))
                                  : aucune,
                          Simple::epinglerMusiqueAmbiance, C::ambiance, courante.has_value() && musique));
    f.items.append(entree(
        L(QStringLiteral("Ambiance · quitter")),
        trouvee ? Lf(QStringLiteral("Remet ce qui était là avant %@."), PhrasesAmbiance::titre(*trouvee))
                : aucune,
        ChoisirAmbiance{std::nullopt}, C::ambiance, courante.has_value()));
    return f;
}

AppeauFamille familleThemes()
{
    AppeauFamille f{QStringLiteral("Les thèmes"), QStringLiteral("paintpalette.fill"), {}, false};
    for (const ThemeNomme &t : ThemesNommes::tous())
        f.items.append(entree(Lf(QStringLiteral("Thème · %@"), t.nom),
                              L(t.tagline) + QStringLiteral(" · ") +
                                  (t.couleurs.sombre ? L(QStringLiteral("sombre")) : L(QStringLiteral("clair"))),
                              ChoisirTheme{t.id}, C::theme));
    return f;
}

AppeauFamille familleVue(bool aimant)
{
    const auto v = [](const QString &p, const QString &d, AppeauAction a) { return entree(p, d, std::move(a), C::vue); };
    return AppeauFamille{
        QStringLiteral("La vue"),
        QStringLiteral("rectangle.3.group.fill"),
        {
            v(QStringLiteral("Organise — le sélecteur de plan"),
              QStringLiteral("Les vignettes grille / colonnes / scène. (Échap referme.)"), Simple::ouvrirSelecteurPlan),
            v(QStringLiteral("Plan · Auto"),
              QStringLiteral("Le meilleur layout pour le nombre de fenêtres — deux côte à côte, trois en grande + "
                             "rail, quatre en grille."),
              Simple::planAuto),
            v(QStringLiteral("Plan · Grille"), QStringLiteral("Les quadrants réguliers — le plan par défaut."),
              ChoisirPlan{PlanFenetres::Grille}),
            v(QStringLiteral("Plan · Colonnes"), QStringLiteral("Toutes les fenêtres côte à côte, pleine hauteur."),
              ChoisirPlan{PlanFenetres::Colonnes}),
            v(QStringLiteral("Plan · Scène"), QStringLiteral("Une grande fenêtre en haut, les autres en tuiles dessous."),
              ChoisirPlan{PlanFenetres::Scene}),
            v(QStringLiteral("Aperçu + agents"),
              QStringLiteral("Le navigateur en grand, les agents en rail à côté — je code, je vois le résultat."),
              Simple::apercuAgents),
            v(QStringLiteral("Stage — un nœud plein cadre"),
              QStringLiteral("Le regardé en grand, les autres en rail vivant. Le canvas ne bouge pas. (Échap ou ⌘⇧K "
                             "pour sortir.)"),
              Simple::basculerStage),
            v(QStringLiteral("Tout voir"),
              QStringLiteral("La caméra s'écarte juste assez pour que toutes les cartes entrent."), Simple::toutVoir),
            v(QStringLiteral("Recadrer le canvas"), QStringLiteral("Zoom 100 %, retour au centre."),
              Simple::recadrerCanvas),
            v(aimant ? QStringLiteral("Aimant de grille · désarmer") : QStringLiteral("Aimant de grille · armer"),
              aimant ? QStringLiteral("Les formes et les cartes se posent librement.")
                     : QStringLiteral("Les formes et les cartes se posent sur la trame de points."),
              Simple::basculerAimant),
            v(QStringLiteral("Mode Zen"),
              QStringLiteral("Clair et sobre, les agents masqués. Le mode n'a plus de touche depuis le 12/08 — c'est "
                             "ici qu'on l'allume et qu'on l'éteint."),
              Simple::basculerZen),
        },
        false};
}

AppeauFamille familleFichiers(const QList<IdNom> &agents)
{
    AppeauFamille f{QStringLiteral("Les fichiers"), QStringLiteral("folder.badge.gearshape"), {}, false};
    f.items.append(entree(QStringLiteral("Fenêtre Fichiers"),
                          QStringLiteral("Ce que l'agent regardé a touché — elle suit la sélection."),
                          OuvrirFichiers{std::nullopt}, C::canvas));
    for (const auto &[id, nom] : agents)
        f.items.append(entree(Lf(QStringLiteral("Fichiers de %@"), nom), L(QStringLiteral("L'arbre de cet agent, verrouillé sur lui.")),
                              OuvrirFichiers{id}, C::canvas));
    return f;
}

std::optional<AppeauFamille> familleScenesOuvertes(const QList<IdNom> &scenes, const QString &active)
{
    AppeauFamille f{QStringLiteral("Les scènes"), QStringLiteral("square.stack.3d.up"), {}, false};
    f.items.append(entree(QStringLiteral("Toutes les scènes"),
                          QStringLiteral("La galerie — chaque scène avec son plan réel, la courante cerclée."),
                          Simple::ouvrirGalerieScenes, C::scene));
    f.items.append(entree(QStringLiteral("Nouvelle scène…"),
                          QStringLiteral("Choisir le dossier du projet. Une scène par dossier ; s'il en a déjà une, on y va."),
                          Simple::nouvelleSceneDossier, C::scene));
    for (const auto &[id, nom] : scenes)
        if (id != active)
            f.items.append(entree(Lf(QStringLiteral("Aller à la scène %@"), nom),
                                  L(QStringLiteral("Bascule d'espace de travail — les terminaux des autres scènes "
                                                   "restent vivants, masqués.")),
                                  AllerScene{id}, C::scene));
    return f;
}

QList<AppeauFamille> toutes(const Entrees &e)
{
    QList<AppeauFamille> liste;
    liste.append(familleAide());
    liste.append(familleTerminaux(e.dossier, e.disponible, e.hoteChat, e.filsHermes, e.hoteFils));
    if (auto f = familleHotes(e.hotes, e.joignable, e.destination))
        liste.append(*f);
    if (auto f = familleScenesDistantes(e.hotes, e.joignable, e.destination))
        liste.append(*f);
    liste.append(familleAmbiances(e.ambianceCourante, e.musiqueEnCours));
    liste.append(familleThemes());
    liste.append(familleVue(e.aimant));
    liste.append(familleCanvas());
    liste.append(familleFichiers(e.agentsFichiers));
    if (auto f = familleScenesOuvertes(e.scenes, e.sceneActive))
        liste.append(*f);

    QHash<QString, const Appeau *> index;
    for (const AppeauFamille &f : liste)
        for (const Appeau &a : f.items)
            if (!index.contains(a.phrase))
                index.insert(a.phrase, &a);
    QList<Appeau> recents;
    for (const QString &phrase : e.recents) {
        const Appeau *a = index.value(phrase);
        if (!a || !a->actif)
            continue;
        Appeau copie = *a;
        copie.secondaire = false;
        recents.append(copie);
    }
    if (!recents.isEmpty())
        liste.insert(1, AppeauFamille{QStringLiteral("Récents"), QStringLiteral("clock.arrow.circlepath"), recents, true});
    return liste;
}

const QList<AppeauFamille> &familles()
{
    using P = QPair<QString, QString>;
    static const QList<AppeauFamille> liste{
        consignes(QStringLiteral("Les missions"), QStringLiteral("flag.fill"), C::voix,
                  {P{QStringLiteral("lance une mission : range le dossier Sources"),
                     QStringLiteral("Le chef découpe, PROPOSE le plan à la voix, et attend votre « pars ».")},
                   P{QStringLiteral("ajoute une étape de tests  ·  retire la 2"),
                     QStringLiteral("Amender le plan proposé — le graphe se recalcule, la carte suit.")},
                   P{QStringLiteral("pars"),
                     QStringLiteral("Le crew passe en AUTONOME : plus de questions, les échecs remontent en carte.")},
                   P{QStringLiteral("où en est la mission ?  ·  suspends la mission  ·  reprends"),
                     QStringLiteral("Progression par vagues, pause économe (le chantier est gardé), reprise.")}}),
        consignes(QStringLiteral("Le crew — vos agents"), QStringLiteral("person.3.fill"), C::voix,
                  {P{QStringLiteral("où en est le crew ?"), QStringLiteral("Qui travaille, et combien de points vous attendent.")},
                   P{QStringLiteral("qu'est-ce qui bloque ?"),
                     QStringLiteral("Les tâches en besoin d'humain, fenêtre épuisée, et la file d'approbations.")},
                   P{QStringLiteral("montre le codeur"),
                     QStringLiteral("La scène passe sur cet agent — son statut, sa tâche courante.")},
                   P{QStringLiteral("Forge, écris un script qui compte les lignes"),
                     QStringLiteral("Appel direct : le codeur ouvre un chantier confiné, feu vert avant de forger.")}}),
        consignes(QStringLiteral("Les fenêtres agents"), QStringLiteral("macwindow.on.rectangle"), C::voix,
                  {P{QStringLiteral("ouvre la fenêtre du codeur"),
                     QStringLiteral("Le terminal plein format de cet agent — plusieurs tiennent ensemble, rangés seuls.")},
                   P{QStringLiteral("retourne les fenêtres"),
                     QStringLiteral("Flip recto ⇄ verso : le SUJET en grand, le résumé vivant, l'état. (Touche F.)")},
                   P{QStringLiteral("agrandis Merlin"),
                     QStringLiteral("La fenêtre prend TOUTE la place ; les autres restent vivantes dessous. (Bouton ⤢ "
                                    "en haut à droite.)")},
                   P{QStringLiteral("remets les fenêtres"),
                     QStringLiteral("Retour au plan de quadrants — recalculé à l'identique, en un seul geste.")},
                   P{QStringLiteral("qu'est-ce que fait la Forge ?"),
                     QStringLiteral("La ligne vivante, dite à voix haute — résumée EN LOCAL, zéro token.")},
                   P{QStringLiteral("envoie au codeur : refais la carte du crew"),
                     QStringLiteral("Dispatch nominatif : la consigne part à cet agent, sa fenêtre s'ouvre.")},
                   P{QStringLiteral("montre la volière"),
                     QStringLiteral("Le panneau latéral des agents actifs (⌘⇧L) — clic = focus la fenêtre.")},
                   P{QStringLiteral("organise"), QStringLiteral("Le sélecteur de plan : grille, colonnes ou scène. (Échap referme.)")},
                   P{QStringLiteral("en colonnes"), QStringLiteral("Toutes les fenêtres côte à côte, pleine hauteur.")},
                   P{QStringLiteral("mets Merlin sur la scène"),
                     QStringLiteral("Une grande fenêtre en haut, les autres en tuiles dessous.")},
                   P{QStringLiteral("remets en grille"), QStringLiteral("Retour aux quadrants réguliers — le plan par défaut.")}}),
        consignes(QStringLiteral("Les scènes — un projet, un plan"), QStringLiteral("rectangle.3.group"), C::scene,
                  {P{QStringLiteral("ouvre un agent claude dans Sources"),
                     QStringLiteral("La scène du dossier s'ouvre (créée au besoin) et le terminal y démarre.")},
                   P{QStringLiteral("va sur Sources"),
                     QStringLiteral("Bascule d'espace de travail — les terminaux des autres scènes restent VIVANTS, "
                                    "masqués (la Volière ⌘⇧L les liste tous, avec leur scène).")},
                   P{QStringLiteral("sauvegarde cette scène comme recette Sources"),
                     QStringLiteral("La photographie réutilisable de cette scène : nom, dossier, plan, fenêtres à recréer.")},
                   P{QStringLiteral("ouvre la recette Sources"),
                     QStringLiteral("Une scène NEUVE naît de la recette et ses fenêtres s'ouvrent — les CLIs se lancent "
                                    "comme d'habitude.")},
                   P{QStringLiteral("liste les recettes"),
                     QStringLiteral("Ce qui est enregistré dans ~/.config/harlune/recettes.json — énoncé et affiché.")},
                   P{QStringLiteral("supprime la recette Sources"),
                     QStringLiteral("Effacement d'une recette — votre feu vert est demandé avant.")}}),
        consignes(QStringLiteral("Les terminaux — les vrais TUIs"), QStringLiteral("terminal"), C::voix,
                  {P{QStringLiteral("ouvre un agent claude"), QStringLiteral("Le VRAI Claude Code démarre dans une fenêtre — on tape dedans.")},
                   P{QStringLiteral("ouvre un agent codex"),
                     QStringLiteral("Idem pour la CLI d'OpenAI. Le dernier dossier de travail sert de défaut.")},
                   P{QStringLiteral("envoie à Merlin : relance les tests"),
                     QStringLiteral("La consigne est TAPÉE dans le terminal de cette session (collage + entrée).")},
                   P{QStringLiteral("ferme le terminal de Merlin"),
                     QStringLiteral("La session est arrêtée proprement — SIGTERM, puis SIGKILL si besoin.")}}),
        consignes(QStringLiteral("Le document partagé"), QStringLiteral("doc.text"), C::voix,
                  {P{QStringLiteral("ouvre un document"),
                     QStringLiteral("Un markdown posé sur le canvas — il se RECHARGE quand un agent l'écrit.")},
                   P{QStringLiteral("note dans le document : appeler le client jeudi"),
                     QStringLiteral("La dictée s'ajoute en fin de document et part sur le disque.")},
                   P{QStringLiteral("lis le document"), QStringLiteral("Le document dit à voix haute, sans la ponctuation markdown.")},
                   P{QStringLiteral("ferme le document"),
                     QStringLiteral("La fenêtre se referme — les frappes non enregistrées sont écrites avant.")}}),
        consignes(QStringLiteral("Les approbations"), QStringLiteral("hand.raised.fill"), C::voix,
                  {P{QStringLiteral("qu'est-ce qui attend ?"), QStringLiteral("La revue vocale de la file : combien, de quelle nature.")},
                   P{QStringLiteral("approuve tout sauf le commit"),
                     QStringLiteral("Traitement EN LOT — l'exclusion gagne toujours sur l'inclusion.")},
                   P{QStringLiteral("refuse le mail parce qu'il part au client"),
                     QStringLiteral("Le refus est motivé : la raison devient une LEÇON réinjectée aux travaux suivants.")},
                   P{QStringLiteral("vas-y  ·  annule"), QStringLiteral("Votre feu vert (ou son retrait), à la voix comme au clic.")}}),
        consignes(QStringLiteral("La mémoire"), QStringLiteral("brain"), C::voix,
                  {P{QStringLiteral("retiens que le build passe par swift build"),
                     QStringLiteral("Le scribe écrit une fiche VERROUILLÉE : aucune distillation ne l'écrasera.")},
                   P{QStringLiteral("qu'est-ce qu'on a déjà vu là-dessus ?"),
                     QStringLiteral("Recherche hybride locale — la carte Mémoire pose les cas semblables.")},
                   P{QStringLiteral("fais-en une skill  ·  active la skill build"),
                     QStringLiteral("Une procédure devient un SKILL.md — désactivé, jusqu'à votre feu vert.")},
                   P{QStringLiteral("qu'as-tu appris cette nuit ?"),
                     QStringLiteral("Les leçons retenues, proposées à la lecture — jamais déversées.")}}),
        consignes(QStringLiteral("Les quotas"), QStringLiteral("gauge.with.needle.fill"), C::voix,
                  {P{QStringLiteral("combien il reste ?"),
                     QStringLiteral("Les fenêtres d'abonnement et le crédit OpenRouter, sans appel réseau.")},
                   P{QStringLiteral("quel cerveau tourne ?"), QStringLiteral("Qui pilote le routage — et jusqu'à quand s'il est en pause.")},
                   P{QStringLiteral("passe par OpenRouter"),
                     QStringLiteral("Bascule de cascade : la soupape quand une fenêtre est épuisée.")}}),
        consignes(QStringLiteral("La veille & les jobs"), QStringLiteral("moon.stars.fill"), C::voix,
                  {P{QStringLiteral("raconte la veille"), QStringLiteral("Le Retour de chasse, résumé à la voix — zéro LLM au rendu.")},
                   P{QStringLiteral("crée un job de revue toutes les 2 heures"),
                     QStringLiteral("Session fraîche par tir, skills injectées, verrou anti double-tir.")},
                   P{QStringLiteral("coupe le job de revue  ·  lance le job de revue"),
                     QStringLiteral("Bascule et tir manuel. « lance LE JOB » n'est jamais une mission.")}}),
        consignes(QStringLiteral("L'atelier — cartes qui vivent"), QStringLiteral("wand.and.stars"), C::voix,
                  {P{QStringLiteral("tableau de bord du crew — et tiens-le à jour"),
                     QStringLiteral("Un instrument : la carte porte une recette et se met à jour sans IA.")},
                   P{QStringLiteral("ajoute la mémoire à la carte du crew"),
                     QStringLiteral("Retouche ciblée : seul le bloc concerné bouge, le reste ne cille pas.")}}),
        consignes(QStringLiteral("Le web"), QStringLiteral("globe"), C::voix,
                  {P{QStringLiteral("ouvre la doc de swift-argument-parser"),
                     QStringLiteral("Le navigateur intégré s'ouvre sur la bonne page.")}}),
    };
    return liste;
}

CatalogueIndexe indexer(const QList<AppeauFamille> &familles)
{
    CatalogueIndexe c;
    c.familles = familles;
    c.titresPlies.reserve(familles.size());
    c.textesPlies.reserve(familles.size());
    for (const AppeauFamille &f : familles) {
        const QString titre = plier(f.name);
        c.titresPlies.append(titre);
        QList<QString> textes;
        textes.reserve(f.items.size());
        for (const Appeau &a : f.items)
            textes.append(textePlie(titre, a));
        c.textesPlies.append(textes);
    }
    return c;
}

QList<AppeauFamille> filtrer(const QString &texte, const QList<AppeauFamille> &familles, bool toutMontrer)
{
    return filtrer(texte, indexer(familles), toutMontrer);
}

QList<AppeauFamille> filtrer(const QString &texte, const CatalogueIndexe &catalogue, bool toutMontrer)
{
    QList<AppeauFamille> resultat;
    for (const Correspondance &c : correspondances(texte, catalogue, toutMontrer)) {
        AppeauFamille g{c.famille->name, c.famille->glyph, {}, false};
        g.items.reserve(c.entrees.size());
        for (int i : c.entrees)
            g.items.append(c.famille->items[i]);
        resultat.append(std::move(g));
    }
    return resultat;
}

QList<Correspondance> correspondances(const QString &texte, const CatalogueIndexe &catalogue, bool toutMontrer)
{
    // The families of example commands join once, when everything is asked for.
    QList<const CatalogueIndexe *> sources{&catalogue};
    if (toutMontrer) {
        const QString premier = familles().first().name;
        const bool deja = std::any_of(catalogue.familles.begin(), catalogue.familles.end(),
                                      [&](const AppeauFamille &f) { return f.name == premier; });
        if (!deja)
            sources.append(&famillesIndexees());
    }

    const QString plie = plier(texte);
    QList<Correspondance> resultat;
    if (plie.isEmpty()) {
        for (const CatalogueIndexe *s : sources)
            for (const AppeauFamille &f : s->familles) {
                if (toutMontrer && f.reposSeul)
                    continue;
                Correspondance c{&f, {}};
                for (int j = 0; j < f.items.size(); ++j) {
                    const Appeau &a = f.items[j];
                    if (toutMontrer ? est(a.action, ActionsAppeau::Simple::montrerConsignes) : a.secondaire)
                        continue;
                    c.entrees.append(j);
                }
                if (!c.entrees.isEmpty())
                    resultat.append(std::move(c));
            }
        return resultat;
    }

    const QStringList liste = mots(plie);
    for (const CatalogueIndexe *s : sources)
        for (qsizetype i = 0; i < s->familles.size(); ++i) {
            const AppeauFamille &f = s->familles[i];
            if (f.reposSeul)
                continue;
            Correspondance c{&f, {}};
            const QList<QString> &textes = s->textesPlies[i];
            for (int j = 0; j < f.items.size(); ++j)
                if (tousDans(liste, textes[j]))
                    c.entrees.append(j);
            if (c.entrees.isEmpty()) {
                if (!tousDans(liste, s->titresPlies[i]))
                    continue;
                for (int j = 0; j < f.items.size(); ++j)
                    c.entrees.append(j);
            }
            resultat.append(std::move(c));
        }
    return resultat;
}

const QList<Raccourci> &raccourcis()
{
    static const QList<Raccourci> table{
        {QStringLiteral("LES NŒUDS"), QStringLiteral("⌘T"), QStringLiteral("Nouveau terminal — le premier lanceur installé")},
        {QStringLiteral("LES NŒUDS"), QStringLiteral("⌘D"), QStringLiteral("Dupliquer — la forme tenue, sinon le terminal au regard")},
        {QStringLiteral("LES NŒUDS"), QStringLiteral("⌘W"), QStringLiteral("Fermer le nœud au regard")},
        {QStringLiteral("LES NŒUDS"), QStringLiteral("⌫"), QStringLiteral("Effacer la forme tenue")},
        {QStringLiteral("CIRCULER"), QStringLiteral("Tab"), QStringLiteral("Entrer dans la chaîne des nœuds, puis avancer (⇧Tab recule)")},
        {QStringLiteral("CIRCULER"), QStringLiteral("↑ ↓"), QStringLiteral("Circuler dans la chaîne des nœuds")},
        {QStringLiteral("CIRCULER"), QStringLiteral("⌘[/]"), QStringLiteral("Reculer / avancer dans la chaîne, sans quitter la saisie")},
        {QStringLiteral("CIRCULER"), QStringLiteral("⌘1–9"), QStringLiteral("Aller au nœud de ce rang, dans l'ordre de lecture")},
        {QStringLiteral("CIRCULER"), QStringLiteral("F"), QStringLiteral("Retourner la fenêtre au regard — le verso porte titre et résumé")},
        {QStringLiteral("CIRCULER"), QStringLiteral("⌘⇧O"), QStringLiteral("Toutes les scènes — la galerie")},
        {QStringLiteral("CIRCULER"), QStringLiteral("⌘⇧Tab"), QStringLiteral("La scène suivante")},
        {QStringLiteral("REGARDER"), QStringLiteral("⌘L"), QStringLiteral("Ranger — les fenêtres se retuilent en grille")},
        {QStringLiteral("REGARDER"), QStringLiteral("⌘0"), QStringLiteral("Tout voir — la caméra s'écarte juste assez")},
        {QStringLiteral("REGARDER"), QStringLiteral("⌘="), QStringLiteral("Zoom avant")},
        {QStringLiteral("REGARDER"), QStringLiteral("⌘-"), QStringLiteral("Zoom arrière")},
        {QStringLiteral("REGARDER"), QStringLiteral("⌘⇧G"), QStringLiteral("Aimant de grille — armer / désarmer")},
        {QStringLiteral("REGARDER"), QStringLiteral("⌘⇧K"), QStringLiteral("Le Stage — un nœud plein cadre, les autres en rail")},
        {QStringLiteral("REGARDER"), QStringLiteral("⌘⇧L"), QStringLiteral("La Volière — le panneau des agents actifs")},
        {QStringLiteral("ÉDITER"), QStringLiteral("← ↑ ↓ →"), QStringLiteral("Déplacer la forme tenue (⇧ pour un pas de 10)")},
        {QStringLiteral("ÉDITER"), QStringLiteral("⌘Z"), QStringLiteral("Annuler")},
        {QStringLiteral("ÉDITER"), QStringLiteral("⌘⇧Z"), QStringLiteral("Rétablir")},
        {QStringLiteral("ÉDITER"), QStringLiteral("⌘C"), QStringLiteral("Copier")},
        {QStringLiteral("ÉDITER"), QStringLiteral("⌘V"), QStringLiteral("Coller")},
        {QStringLiteral("ÉDITER"), QStringLiteral("⌘A"), QStringLiteral("Tout sélectionner")},
        {QStringLiteral("LES PANNEAUX"), QStringLiteral("⌘K"), QStringLiteral("La palette de commande — « que puis-je dire ? »")},
        {QStringLiteral("LES PANNEAUX"), QStringLiteral("⌘/"), QStringLiteral("Le guide — les parcours, les phrases, les dépannages")},
        {QStringLiteral("LES PANNEAUX"), QStringLiteral("⌘F"), QStringLiteral("Chercher dans la Volière — terminaux, documents, scènes, recettes")},
        {QStringLiteral("LES PANNEAUX"), QStringLiteral("⌘,"), QStringLiteral("Réglages — voix, comptes & clés, apparence…")},
        {QStringLiteral("LES PANNEAUX"), QStringLiteral("Échap"), QStringLiteral("Annuler ce qui est en cours : écoute, feu vert, question")},
        {QStringLiteral("LES PANNEAUX"), QStringLiteral("⌘Échap"), QStringLiteral("Rendre le clavier au canvas — quand un agent le tient")},
        {QStringLiteral("AVANCÉ"), QStringLiteral("⌘⇧E"), QStringLiteral("Ouvrir .env (avancé)")},
        {QStringLiteral("AVANCÉ"), QStringLiteral("⌘⇧M"), QStringLiteral("Ouvrir mcp.json (avancé)")},
    };
    return table;
}

QStringList groupesRaccourcis()
{
    QStringList groupes;
    for (const Raccourci &r : raccourcis())
        if (!groupes.contains(r.groupe))
            groupes.append(r.groupe);
    return groupes;
}

} // namespace Appeaux

namespace RecentsAppeaux {

QStringList assainir(const QStringList &phrases)
{
    QStringList resultat;
    for (const QString &p : phrases) {
        const QString t = Pliage::rognerEspacesTabs(p);
        if (t.isEmpty() || resultat.contains(t))
            continue;
        resultat.append(t);
        if (resultat.size() == maximum)
            break;
    }
    return resultat;
}

QStringList ajouter(const QString &phrase, const QStringList &liste)
{
    const QString t = Pliage::rognerEspacesTabs(phrase);
    if (t.isEmpty())
        return liste;
    QStringList resultat{t};
    for (const QString &p : liste)
        if (p != t)
            resultat.append(p);
    return resultat.mid(0, maximum);
}

} // namespace RecentsAppeaux
