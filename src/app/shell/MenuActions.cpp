#include "shell/MenuActions.h"

#include "integrations/EnvFile.h"
#include "shell/FichierReglages.h"
#include "platform/OuvreurFichiers.h"
#include "platform/UserDefaults.h"
#include "shell/AppLanguage.h"
#include "shell/BusWx.h"
#include "shell/NomsWx.h"
#include "shell/Traduction.h"
#include "terminals/SessionsLocales.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

ItemMenu action(const QString &titre, const QString &verbe, const QString &raccourci = {})
{
    return {.titre = titre, .action = verbe, .raccourci = raccourci};
}

ItemMenu choix(const QString &titre, const QString &verbe, bool coche, const QString &objet = {})
{
    return {.titre = titre, .action = verbe, .objet = objet, .cochable = true, .coche = coche};
}

ItemMenu sousMenu(const QString &titre, const QString &interne)
{
    return {.genre = ItemMenu::Genre::SousMenu, .titre = titre, .sousMenu = interne};
}

bool reglageBool(const QString &cle, bool defaut)
{
    const QVariant v = UserDefaults::ouvrir()->value(cle);
    return v.isValid() ? v.toBool() : defaut;
}

QString reglageTexte(const QString &cle)
{
    const QVariant v = UserDefaults::ouvrir()->value(cle);
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

void ecrireReglage(const QString &cle, const QVariant &valeur)
{
    auto r = UserDefaults::ouvrir();
    if (valeur.isValid())
        r->setValue(cle, valeur);
    else
        r->remove(cle);
    r->sync();
}

// "claude" → "Claude", "grok code" → "Grok Code".
QString capitaliser(const QString &id)
{
    QString s = id.toLower();
    bool debut = true;
    for (QChar &c : s) {
        if (debut && c.isLetter())
            c = c.toUpper();
        debut = c.isSpace();
    }
    return s;
}

void poster(QLatin1StringView nom, const QVariant &objet = {}) { BusWx::instance().poster(nom, objet); }

} // namespace

MenuActions::MenuActions(std::shared_ptr<SourcesMenu> sources, QObject *parent)
    : QObject(parent), m_sources(sources ? std::move(sources) : std::make_shared<SourcesMenuParDefaut>())
{
}

QString MenuActions::dossierTravail() { return EnvFile::dossierTravail(); }

QString MenuActions::texte(const QString &cle) const { return L(cle); }

QList<MenuBarre> MenuActions::barre() const
{
    return {
        {QStringLiteral("application"), QStringLiteral("Harlune")},
        {QStringLiteral("edition"), L(QStringLiteral("menu.edit.title"))},
        {QStringLiteral("connexions"), L(QStringLiteral("Connexions"))},
        {QStringLiteral("canvas"), L(QStringLiteral("Canvas"))},
        {QStringLiteral("fenetre"), L(QStringLiteral("Fenêtre"))},
    };
}

QVariantList MenuActions::barreVariant() const
{
    QVariantList l;
    for (const MenuBarre &m : barre())
        l << QVariantMap{{QStringLiteral("id"), m.id}, {QStringLiteral("titre"), m.titre}};
    return l;
}

namespace {

// An item whose notification nobody observes would do nothing: it is drawn disabled.
void inactiverSansEffet(QList<ItemMenu> &items)
{
    for (ItemMenu &i : items) {
        inactiverSansEffet(i.items);
        if (const auto p = MenuActions::poste(i.action, i.objet); p && !BusWx::observe(p->nom))
            i.actif = false;
    }
}

} // namespace

QList<ItemMenu> MenuActions::contenu(const QString &id)
{
    QList<ItemMenu> items = contenuBrut(id);
    inactiverSansEffet(items);
    return items;
}

QList<ItemMenu> MenuActions::contenuBrut(const QString &id)
{
    if (id == QStringLiteral("application"))
        return menuApplication();
    if (id == QStringLiteral("edition"))
        return menuEdition();
    if (id == QStringLiteral("canvas"))
        return menuCanvas();
    if (id == QStringLiteral("fenetre"))
        return menuFenetre();
    if (id == QStringLiteral("Thème"))
        return sousMenuTheme();
    if (id == QStringLiteral("Cerveau"))
        return sousMenuCerveau();
    if (id == QStringLiteral("Voix"))
        return sousMenuVoix();
    if (id == QStringLiteral("Langue"))
        return sousMenuLangue();
    return sousMenuConnexions();
}

QVariantList MenuActions::contenuVariant(const QString &id)
{
    QVariantList l;
    for (const ItemMenu &i : contenu(id))
        l << i.versVariant();
    return l;
}

QList<ItemMenu> MenuActions::menuApplication()
{
    ItemMenu majs = action(L(QStringLiteral("Rechercher les mises à jour…")), QStringLiteral("cadre:majs"));
    majs.actif = false;
    majs.infobulle = L(QStringLiteral("Les mises à jour viennent des paquets du système."));

    ItemMenu ecoute = action(L(QStringLiteral("Écoute du mot d'appel")), QStringLiteral("toggleHandsFree"));
    ecoute.tag = tagEcoute;
    ItemMenu sessions = action(L(QStringLiteral("Sessions reprenables (tmux)")), QStringLiteral("toggleSessionsReprenables"));
    sessions.tag = tagSessions;
    sessions.infobulle = L(QStringLiteral("les agents locaux survivent à la fermeture de l'app"));

    QList<ItemMenu> items{
        action(L(QStringLiteral("À propos de Harlune")), QStringLiteral("cadre:apropos")),
        majs,
        ItemMenu::separateur(),
        action(L(QStringLiteral("Réglages…")), QStringLiteral("openReglages"), QStringLiteral("Ctrl+,")),
        sousMenu(L(QStringLiteral("Thème")), QStringLiteral("Thème")),
        sousMenu(L(QStringLiteral("Cerveau")), QStringLiteral("Cerveau")),
        sousMenu(L(QStringLiteral("Voix")), QStringLiteral("Voix")),
        sousMenu(L(QStringLiteral("Langue")), QStringLiteral("Langue")),
        action(L(QStringLiteral("Que puis-je dire ?")), QStringLiteral("toggleAppeaux"), QStringLiteral("Ctrl+K")),
        action(L(QStringLiteral("Veilleuse…")), QStringLiteral("openVeilleuseReglages")),
        action(L(QStringLiteral("Passer en veilleuse maintenant")), QStringLiteral("toggleVeilleuse")),
        ecoute,
        sessions,
        ItemMenu::separateur(),
        action(L(QStringLiteral("Quitter Harlune")), QStringLiteral("cadre:quitter"), QStringLiteral("Ctrl+Q")),
    };
    for (ItemMenu &i : items)
        valider(i);
    return items;
}

void MenuActions::valider(ItemMenu &item) const
{
    if (item.tag == tagEcoute) {
        item.cochable = true;
        item.coche = reglageBool(QStringLiteral("handsFreeEnabled"), false);
    } else if (item.tag == tagSessions) {
        item.cochable = true;
        // The terminals' own reading, so the tick never disagrees with what they do.
        item.coche = SessionsLocales::activees();
        item.actif = m_sources->tmuxPresent();
        if (!item.actif)
            item.titre = L(QStringLiteral("Sessions reprenables — tmux absent"));
    }
}

QList<ItemMenu> MenuActions::menuEdition() const
{
    return {
        action(L(QStringLiteral("menu.edit.undo")), QStringLiteral("cadre:undo"), QStringLiteral("Ctrl+Z")),
        action(L(QStringLiteral("menu.edit.redo")), QStringLiteral("cadre:redo"), QStringLiteral("Ctrl+Shift+Z")),
        ItemMenu::separateur(),
        action(L(QStringLiteral("menu.edit.cut")), QStringLiteral("cadre:cut"), QStringLiteral("Ctrl+X")),
        action(L(QStringLiteral("menu.edit.copy")), QStringLiteral("cadre:copy"), QStringLiteral("Ctrl+C")),
        action(L(QStringLiteral("menu.edit.paste")), QStringLiteral("cadre:paste"), QStringLiteral("Ctrl+V")),
        action(L(QStringLiteral("menu.edit.selectAll")), QStringLiteral("cadre:selectAll"), QStringLiteral("Ctrl+A")),
    };
}

QList<ItemMenu> MenuActions::menuCanvas() const
{
    return {
        action(L(QStringLiteral("Ranger")), QStringLiteral("rangerLaGrille"), QStringLiteral("Ctrl+L")),
        action(L(QStringLiteral("Volière")), QStringLiteral("toggleVoliere"), QStringLiteral("Ctrl+Shift+L")),
        action(L(QStringLiteral("Stage")), QStringLiteral("basculerStage"), QStringLiteral("Ctrl+Shift+S")),
        ItemMenu::separateur(),
        action(L(QStringLiteral("Tout voir")), QStringLiteral("toutVoir"), QStringLiteral("Ctrl+0")),
        action(L(QStringLiteral("Zoom avant")), QStringLiteral("zoomAvant"), QStringLiteral("Ctrl+=")),
        action(L(QStringLiteral("Zoom arrière")), QStringLiteral("zoomArriere"), QStringLiteral("Ctrl+-")),
        action(L(QStringLiteral("Aimant de grille")), QStringLiteral("basculerAimant"), QStringLiteral("Ctrl+Shift+G")),
        ItemMenu::separateur(),
        action(L(QStringLiteral("Toutes les scènes")), QStringLiteral("galerieScenes"), QStringLiteral("Ctrl+Shift+O")),
        action(L(QStringLiteral("Scène suivante")), QStringLiteral("sceneSuivante"), QStringLiteral("Ctrl+Shift+Tab")),
        ItemMenu::separateur(),
        action(L(QStringLiteral("Nouveau terminal")), QStringLiteral("nouveauTerminal"), QStringLiteral("Ctrl+T")),
        action(L(QStringLiteral("Dupliquer")), QStringLiteral("dupliquer"), QStringLiteral("Ctrl+D")),
        action(L(QStringLiteral("Fermer le nœud au regard")), QStringLiteral("fermerNoeud"), QStringLiteral("Ctrl+W")),
        ItemMenu::separateur(),
        action(L(QStringLiteral("Focus (musique)…")), QStringLiteral("toggleFocus")),
    };
}

QList<ItemMenu> MenuActions::menuFenetre() const
{
    return {
        action(L(QStringLiteral("Réduire")), QStringLiteral("cadre:reduire"), QStringLiteral("Ctrl+M")),
        action(L(QStringLiteral("Agrandir/Réduire")), QStringLiteral("cadre:agrandir")),
    };
}

QList<ItemMenu> MenuActions::sousMenuTheme() const
{
    const bool rpg = reglageBool(QStringLiteral("themeRPG"), false);
    const QString nomme = reglageTexte(QStringLiteral("themeNomme"));
    const bool nommeAbsent = !UserDefaults::ouvrir()->contains(QStringLiteral("themeNomme"));
    QList<ItemMenu> items{
        choix(L(QStringLiteral("Nuit électrique")), QStringLiteral("themeNuit"), nommeAbsent && !rpg),
        choix(L(QStringLiteral("Épopée (RPG)")), QStringLiteral("themeRPG"), rpg),
        ItemMenu::separateur(),
    };
    for (const SourcesMenu::Theme &t : m_sources->themes()) {
        const QString genre = t.sombre ? L(QStringLiteral("sombre")) : L(QStringLiteral("clair"));
        items << choix(Lf(QStringLiteral("%@ — %@"), t.nom, genre), QStringLiteral("themeNomme"),
                       !rpg && !nommeAbsent && nomme == t.id, t.id);
    }
    return items;
}

QList<ItemMenu> MenuActions::sousMenuCerveau() const
{
    const QString choixCourant = UserDefaults::ouvrir()->value(QStringLiteral("brainChoice"), QStringLiteral("auto")).toString();
    QList<ItemMenu> items{choix(L(QStringLiteral("Auto (recommandé)")), QStringLiteral("brainAuto"), choixCourant == QStringLiteral("auto"))};
    for (const SourcesMenu::Cerveau &c : m_sources->cerveaux()) {
        const QString nom = capitaliser(c.id);
        // Say what is missing: the tool itself, or only its login.
        const QString titre = !c.disponible ? Lf(QStringLiteral("%@ — absent"), nom)
                              : !c.connecte ? Lf(QStringLiteral("%@ — non connecté"), nom)
                                            : nom;
        ItemMenu i = choix(titre, QStringLiteral("brainChoose"), choixCourant == c.id, c.id);
        i.actif = c.disponible;
        if (!c.connecte)
            i.infobulle = Lf(QStringLiteral("Installé, mais sans compte : lancez « %@ » dans un terminal pour vous connecter."),
                             c.id == QLatin1String("codex") ? QStringLiteral("codex login") : c.id);
        items << i;
    }
    return items;
}

QList<ItemMenu> MenuActions::sousMenuVoix()
{
    const QString tts = reglageTexte(QStringLiteral("ttsBackend"));
    const bool grok = tts == QStringLiteral("grok") || tts == QStringLiteral("cartesia");
    const QSet<QString> cles = m_sources->clesPresentes();
    const bool cleXai = cles.contains(QStringLiteral("XAI_API_KEY"));

    ItemMenu itemGrok = choix(cleXai ? L(QStringLiteral("Grok TTS")) : L(QStringLiteral("Grok TTS — clé requise (Connexions)")),
                              QStringLiteral("voixGrok"), grok);
    itemGrok.actif = cleXai;

    const auto actif = m_sources->fournisseurActif(m_sources->clesPresentes());
    bool realtime = reglageBool(QStringLiteral("realtimeMode"), false);
    if (!actif && realtime) {
        ecrireReglage(QStringLiteral("realtimeMode"), false);
        poster(NomsWx::wxRealtimeIndisponible);
        realtime = false;
    }

    ItemMenu itemRealtime = choix(L(QStringLiteral("Realtime — bêta")), QStringLiteral("voixRealtime"), actif && realtime);
    itemRealtime.actif = actif.has_value();
    itemRealtime.infobulle = m_sources->sousTitreRealtime(actif);

    ItemMenu fournisseurs = sousMenu(L(QStringLiteral("Fournisseur")), QString());
    for (const SourcesMenu::OffreFournisseur &o : m_sources->offre(cles)) {
        const QString titre = o.clePresente ? o.fournisseur.titre
                                            : o.fournisseur.titre + QStringLiteral(" — ")
                                                  + Lf(QStringLiteral("clé %@ requise"), o.fournisseur.cleEnv);
        ItemMenu i = choix(titre, QStringLiteral("voixRealtimeProvider"), actif && actif->id == o.fournisseur.id,
                           o.fournisseur.id);
        i.actif = o.clePresente;
        i.infobulle = o.fournisseur.editeur;
        fournisseurs.items << i;
    }

    ItemMenu registres = sousMenu(m_sources->titreRegistres(), QString());
    const QString registreActif = m_sources->registreActif();
    const QString dossierTons = dossierTravail() + QStringLiteral("/Tons");
    for (const SourcesMenu::Registre &r : m_sources->registres()) {
        ItemMenu i = choix(r.titre, QStringLiteral("voixTon"), r.id == registreActif, r.id);
        i.infobulle = r.muet ? Lf(QStringLiteral("Aucun registre — écrivez %@"), dossierTons + u'/' + r.id + QStringLiteral(".md"))
                             : r.detail;
        registres.items << i;
    }

    const SourcesMenu::AnnoncesTaches annonces = m_sources->annoncesTaches();
    ItemMenu itemAnnonces = choix(annonces.titre, QStringLiteral("voixAnnoncesTaches"), annonces.actif);
    itemAnnonces.infobulle = annonces.detail;

    const bool conversation = m_sources->enConversation();
    ItemMenu itemConversation = choix(conversation ? L(QStringLiteral("Raccrocher la conversation"))
                                                   : L(QStringLiteral("Ouvrir une conversation")),
                                      QStringLiteral("voixConversation"), conversation);
    itemConversation.actif = actif.has_value();
    if (!actif)
        itemConversation.infobulle = L(QStringLiteral("clé requise — Connexions"));
    else
        itemConversation.infobulle = m_sources->ligneCoutVoixDuJour().value_or(
            L(QStringLiteral("Une session qui dure : elle écoute, elle annonce, elle raccroche seule.")));

    return {
        action(L(QStringLiteral("Réglages de la voix…")), QStringLiteral("voixReglages")),
        ItemMenu::separateur(),
        choix(L(QStringLiteral("Système")), QStringLiteral("voixSystem"), !grok),
        itemGrok,
        ItemMenu::separateur(),
        itemRealtime,
        fournisseurs,
        registres,
        itemAnnonces,
        ItemMenu::separateur(),
        itemConversation,
    };
}

QStringList MenuActions::libellesLangues()
{
    return {L(QStringLiteral("Auto")), L(QStringLiteral("Français")), L(QStringLiteral("English"))};
}

QList<ItemMenu> MenuActions::sousMenuLangue() const
{
    const QStringList titres = libellesLangues();
    const AppLanguage courant = Langue::current();
    QList<ItemMenu> items;
    for (AppLanguage l : Langue::toutes)
        items << choix(titres[int(l)], QStringLiteral("langChoose"), l == courant, toRaw(l));
    return items;
}

QList<ItemMenu> MenuActions::sousMenuConnexions() const
{
    ItemMenu avance{.genre = ItemMenu::Genre::Etiquette, .titre = L(QStringLiteral("Avancé")), .actif = false};
    return {
        action(L(QStringLiteral("Configurer les connexions…")), QStringLiteral("openConnections")),
        ItemMenu::separateur(),
        avance,
        action(L(QStringLiteral("Ouvrir .env…")), QStringLiteral("openEnv"), QStringLiteral("Ctrl+Shift+E")),
        action(L(QStringLiteral("Ouvrir mcp.json…")), QStringLiteral("openMcpJson"), QStringLiteral("Ctrl+Shift+M")),
    };
}

QVariantList MenuActions::raccourcis() const
{
    QVariantList l;
    const QList<QList<ItemMenu>> menus{const_cast<MenuActions *>(this)->menuApplication(), menuCanvas(), menuFenetre(),
                                       sousMenuConnexions()};
    for (const auto &menu : menus)
        for (const ItemMenu &i : menu) {
            if (i.raccourci.isEmpty())
                continue;
            QStringList sequences{i.raccourci};
            // Shift+Tab reaches us as Backtab.
            if (i.raccourci.endsWith(QStringLiteral("Shift+Tab")))
                sequences << QString(i.raccourci).replace(QStringLiteral("Shift+Tab"), QStringLiteral("Shift+Backtab"));
            // Ctrl+Q is a terminal's own key: with a terminal holding the keyboard the cockpit
            // quits on Ctrl+Shift+Q, as its other keys take Ctrl+Shift there.
            if (i.action == QStringLiteral("cadre:quitter"))
                sequences << QStringLiteral("Ctrl+Shift+Q");
            l << QVariantMap{{QStringLiteral("action"), i.action}, {QStringLiteral("objet"), i.objet},
                             {QStringLiteral("sequences"), sequences}};
        }
    return l;
}

std::optional<MenuActions::Poste> MenuActions::poste(const QString &verbe, const QVariant &objet)
{
    static const QHash<QString, QLatin1StringView> simples{
        {QStringLiteral("toggleAppeaux"), NomsWx::wxToggleAppeaux},
        {QStringLiteral("toggleHandsFree"), NomsWx::wxToggleHandsFree},
        {QStringLiteral("toggleVeilleuse"), NomsWx::wxToggleVeilleuse},
        {QStringLiteral("toggleVoliere"), NomsWx::wxToggleVoliere},
        {QStringLiteral("rangerLaGrille"), NomsWx::wxRangerLaGrille},
        {QStringLiteral("basculerStage"), NomsWx::wxBasculerStage},
        {QStringLiteral("toutVoir"), NomsWx::wxToutVoir},
        {QStringLiteral("zoomAvant"), NomsWx::wxZoomAvant},
        {QStringLiteral("zoomArriere"), NomsWx::wxZoomArriere},
        {QStringLiteral("basculerAimant"), NomsWx::wxBasculerAimant},
        {QStringLiteral("galerieScenes"), NomsWx::wxGalerieScenes},
        {QStringLiteral("sceneSuivante"), NomsWx::wxSceneSuivante},
        {QStringLiteral("nouveauTerminal"), NomsWx::wxNouveauTerminal},
        {QStringLiteral("dupliquer"), NomsWx::wxDupliquer},
        {QStringLiteral("fermerNoeud"), NomsWx::wxFermerNoeud},
        {QStringLiteral("toggleFocus"), NomsWx::wxToggleFocus},
        {QStringLiteral("voixRealtime"), NomsWx::wxToggleRealtime},
        {QStringLiteral("voixConversation"), NomsWx::wxBasculerConversation},
        {QStringLiteral("openReglages"), NomsWx::wxOuvrirReglages},
    };
    if (const auto it = simples.constFind(verbe); it != simples.cend())
        return Poste{*it, {}};

    const bool aTexte = objet.typeId() == QMetaType::QString;
    const QString texte = aTexte ? objet.toString() : QString();
    static const QHash<QString, Poste> avecObjet{
        {QStringLiteral("openVeilleuseReglages"), {NomsWx::wxOuvrirReglages, QStringLiteral("veilleuse")}},
        // The keys and accounts are a part of the voice page: the window opens at that part.
        {QStringLiteral("openConnections"), {NomsWx::wxOuvrirReglages, QStringLiteral("cles")}},
        {QStringLiteral("voixReglages"), {NomsWx::wxOuvrirReglages, QStringLiteral("voix")}},
        {QStringLiteral("themeNuit"), {NomsWx::wxSetTheme, QStringLiteral("nuit")}},
        {QStringLiteral("themeRPG"), {NomsWx::wxSetTheme, QStringLiteral("rpg")}},
        {QStringLiteral("brainAuto"), {NomsWx::wxSetBrain, QStringLiteral("auto")}},
        {QStringLiteral("voixSystem"), {NomsWx::wxSetTTS, QStringLiteral("system")}},
        {QStringLiteral("voixGrok"), {NomsWx::wxSetTTS, QStringLiteral("grok")}},
    };
    if (const auto it = avecObjet.constFind(verbe); it != avecObjet.cend())
        return *it;
    if (verbe == QStringLiteral("themeNomme") && aTexte)
        return Poste{NomsWx::wxSetTheme, QStringLiteral("nomme:") + texte};
    if (verbe == QStringLiteral("brainChoose") && aTexte)
        return Poste{NomsWx::wxSetBrain, texte};
    return std::nullopt;
}

void MenuActions::declencher(const QString &verbe, const QVariant &objet)
{
    const QString texte = objet.typeId() == QMetaType::QString ? objet.toString() : QString();
    const bool aTexte = objet.typeId() == QMetaType::QString;

    if (const auto p = poste(verbe, objet)) {
        poster(p->nom, p->charge);
        return;
    }

    if (verbe == QStringLiteral("openEnv"))
        ouvrirFichierReglages(QStringLiteral(".env"), FichierReglages::squeletteEnv());
    else if (verbe == QStringLiteral("openMcpJson"))
        ouvrirFichierReglages(QStringLiteral("mcp.json"), FichierReglages::squeletteMcp());
    else if (verbe == QStringLiteral("voixRealtimeProvider") && aTexte)
        ecrireReglage(QStringLiteral("realtimeProvider"), texte);
    else if (verbe == QStringLiteral("voixTon") && aTexte) {
        const auto registres = m_sources->registres();
        const auto r = std::find_if(registres.begin(), registres.end(), [&](const auto &x) { return x.id == texte; });
        if (r == registres.end())
            return;
        ecrireReglage(QStringLiteral("realtimeTon"), texte);
        if (!r->blocIntegre)
            m_sources->preparerRegistre(texte);
    } else if (verbe == QStringLiteral("voixAnnoncesTaches")) {
        ecrireReglage(QStringLiteral("annoncesTaches"), !m_sources->annoncesTaches().actif);
        ecrireReglage(QStringLiteral("calloutsConversation"), QVariant());
    } else if (verbe == QStringLiteral("langChoose") && aTexte) {
        if (const auto l = appLanguageFromRaw(texte))
            Langue::setCurrent(*l);
    } else if (verbe == QStringLiteral("toggleSessionsReprenables"))
        ecrireReglage(QLatin1String(SessionsLocales::cleReglage), !SessionsLocales::activees());
}

bool MenuActions::estCommandeEdition(const QString &commande)
{
    static const QStringList commandes{QStringLiteral("undo"), QStringLiteral("redo"), QStringLiteral("cut"),
                                       QStringLiteral("copy"), QStringLiteral("paste"), QStringLiteral("selectAll")};
    return commandes.contains(commande);
}

bool MenuActions::commandeEditionPossible(QObject *cible, const QString &commande)
{
    if (!cible || !estCommandeEdition(commande))
        return false;
    const QMetaObject *meta = cible->metaObject();
    if (meta->indexOfMethod(QMetaObject::normalizedSignature((commande + QStringLiteral("()")).toLatin1())) < 0)
        return false;
    // The text items' own readings of what the command would do now.
    const auto vrai = [cible](const char *propriete) { return cible->property(propriete).toBool(); };
    const bool selection = !cible->property("selectedText").toString().isEmpty();
    const bool lectureSeule = vrai("readOnly");
    if (commande == QStringLiteral("undo"))
        return vrai("canUndo");
    if (commande == QStringLiteral("redo"))
        return vrai("canRedo");
    if (commande == QStringLiteral("cut"))
        return selection && !lectureSeule;
    if (commande == QStringLiteral("copy"))
        return selection;
    if (commande == QStringLiteral("paste"))
        return vrai("canPaste") && !lectureSeule;
    return !cible->property("text").toString().isEmpty();
}

void MenuActions::ouvrirFichierReglages(const QString &nom, const QByteArray &squelette)
{
    const QString chemin = dossierTravail() + u'/' + nom;
    const auto pret = FichierReglages::preparer(chemin, chemin + QStringLiteral(".example"), squelette);
    if (!pret) {
        poster(NomsWx::wxSignaler, pret.error());
        return;
    }
    // The opener's own answer is awaited: with no program for the file it only complains on
    // standard error. The file is then shown as text in the cockpit, where it can be edited.
    OuvreurFichiers::ouvrirPuis(chemin, this, [chemin, nom](bool ouvert) {
        if (ouvert)
            return;
        poster(NomsWx::wxSignaler,
               Lf(QStringLiteral("Aucun programme n'ouvre %@ sur cette machine — je l'ouvre en texte ici."),
                  nom));
        poster(NomsWx::wxOuvrirEnTexte, chemin);
    });
}
