#include "mainwindow/GuideStore.h"

#include "drawing/StoreDessin.h"
#include "hermes/PosteChatHermes.h"
#include "hermes/StoreCartesChat.h"

#include "intents/Intents.h"
#include "kit/door/AideAnglaise.h"
#include "kit/door/CommandeControle.h"
#include "kit/guide/GuideCatalogue.h"
#include "kit/texte/Pliage.h"
#include "mainwindow/SurfaceStore.h"
#include "missions/MissionStore.h"
#include "scenes/NavigationScenes.h"
#include "scenes/TuilesStore.h"
#include "settings/ReglagesWindow.h"
#include "shell/PremierVol.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "state/CascadeEchap.h"
#include "state/EntreeDemandes.h"
#include "terminals/TerminauxStore.h"
#include "voice/VoiceEngine.h"
#include "windows/FenetresStore.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

const QList<EntreeGuide> &toutesLesEntrees()
{
    static const QList<EntreeGuide> l{EntreeGuide::boutonOutils, EntreeGuide::boutonConsole,
                                      EntreeGuide::commandeTapee, EntreeGuide::langageNaturel,
                                      EntreeGuide::raccourciClavier};
    return l;
}

QString symboleAction(const ActionGuide &action)
{
    switch (action.index()) {
    case 0: return QStringLiteral("text.cursor");
    case 1: return QStringLiteral("play.fill");
    case 2: return QStringLiteral("gearshape");
    case 3: return QStringLiteral("rectangle.on.rectangle");
    default: return QStringLiteral("figure.walk");
    }
}

} // namespace

QString toRaw(EntreeGuide entree)
{
    switch (entree) {
    case EntreeGuide::boutonOutils: return QStringLiteral("boutonOutils");
    case EntreeGuide::boutonConsole: return QStringLiteral("boutonConsole");
    case EntreeGuide::commandeTapee: return QStringLiteral("commandeTapee");
    case EntreeGuide::langageNaturel: return QStringLiteral("langageNaturel");
    case EntreeGuide::raccourciClavier: return QStringLiteral("raccourciClavier");
    }
    return {};
}

std::optional<EntreeGuide> entreeGuideFromRaw(const QString &brut)
{
    for (EntreeGuide e : toutesLesEntrees())
        if (toRaw(e) == brut)
            return e;
    return std::nullopt;
}

namespace GuideTransitions {

QList<FicheGuide> resultats(const EtatGuide &etat, const QList<FicheGuide> &fiches)
{
    return GuideCatalogue::chercher(etat.requete, fiches);
}

EtatGuide ouvrir(EntreeGuide entree, const QList<FicheGuide> &fiches)
{
    const auto r = GuideCatalogue::chercher(QString(), fiches);
    EtatGuide e;
    e.ouvert = true;
    if (!r.isEmpty())
        e.selection = r.first().id;
    e.entree = entree;
    return e;
}

std::optional<QString> reconcilier(const std::optional<QString> &selection, const QList<FicheGuide> &resultats)
{
    if (selection && std::any_of(resultats.begin(), resultats.end(),
                                 [&](const FicheGuide &f) { return f.id == *selection; }))
        return selection;
    if (!resultats.isEmpty())
        return resultats.first().id;
    return std::nullopt;
}

EtatGuide selectionner(const EtatGuide &etat, const QString &id, const QList<FicheGuide> &fiches)
{
    const auto r = resultats(etat, fiches);
    if (std::none_of(r.begin(), r.end(), [&](const FicheGuide &f) { return f.id == id; }))
        return etat;
    EtatGuide e = etat;
    e.selection = id;
    return e;
}

EtatGuide bouger(const EtatGuide &etat, int pas, const QList<FicheGuide> &fiches)
{
    const auto r = resultats(etat, fiches);
    if (r.isEmpty())
        return etat;
    const int n = int(r.size());
    int i = -1;
    if (etat.selection)
        for (int k = 0; k < n; ++k)
            if (r[k].id == *etat.selection)
                i = k;
    EtatGuide e = etat;
    if (i >= 0)
        e.selection = r[std::clamp(i + pas, 0, n - 1)].id;
    else
        e.selection = pas >= 0 ? r.first().id : r.last().id;
    return e;
}

std::optional<FicheGuide> ficheAffichee(const EtatGuide &etat, const QList<FicheGuide> &fiches)
{
    if (!etat.selection)
        return std::nullopt;
    for (const FicheGuide &f : resultats(etat, fiches))
        if (f.id == *etat.selection)
            return f;
    return std::nullopt;
}

QList<std::pair<SectionGuide, QList<FicheGuide>>> sections(const EtatGuide &etat, const QList<FicheGuide> &fiches)
{
    const auto r = resultats(etat, fiches);
    QList<std::pair<SectionGuide, QList<FicheGuide>>> groupes;
    for (SectionGuide s : toutesLesSections()) {
        QList<FicheGuide> dans;
        for (const FicheGuide &f : r)
            if (f.section == s)
                dans.append(f);
        if (!dans.isEmpty())
            groupes.append({s, dans});
    }
    return groupes;
}

bool estCommandeDeGuide(const QString &texte)
{
    static const QStringList commandes{QStringLiteral("/aide"), QStringLiteral("/help"), QStringLiteral("/?"),
                                       QStringLiteral("/commandes"), QStringLiteral("/commands")};
    return commandes.contains(Pliage::plier(texte.trimmed().toLower()));
}

} // namespace GuideTransitions

GuideStore &GuideStore::de(AppState &app)
{
    if (auto *g = app.findChild<GuideStore *>(QString(), Qt::FindDirectChildrenOnly))
        return *g;
    return *new GuideStore(app);
}

GuideStore::GuideStore(AppState &app) : QObject(&app), m_app(app)
{
    sources.unAgentOuvert = [&app] { return !app.terminaux().sessions().isEmpty() || !app.fenetres().fenetres().isEmpty(); };
    sources.uneMissionOuverte = [&app] { return !app.missionStore().missions().isEmpty(); };
    sources.documentOuvert = [&app] { return !app.fenetres().docs().isEmpty(); };
    sources.accueilVisible = [&app] { return app.accueilVisible(); };
    sources.navigateurVisible = [&app] { return app.tuiles().browserVisible(); };
    sources.unChatOuvert = [&app] { return !PosteChatHermes::de(app).cartes().cartes().isEmpty(); };
    sources.voixPrete = [&app] {
        const auto *voix = dynamic_cast<const VoiceEngine *>(&app.parole());
        return voix && voix->available();
    };
    sources.dessinEnCours = [] { return StoreDessin::partage().enUsage(); };

    app.entree().aiguillerVersLeGuide = [this](const QString &texte, bool depuisLaVoix) {
        return aiguillerVersLeGuide(texte, depuisLaVoix);
    };
    // The first step of Escape: the guide closes itself when open.
    app.cascadeEchap().installer(CascadeEchap::Etape::guide, [this] { return fermerGuide(); });
    // An open guide is read again in the new language, on the same sheet and search.
    connect(&app, &AppState::languageStampChanged, this, [this] {
        if (!m_etat.ouvert)
            return;
        m_fiches = fichesOffertes();
        emit etatChanged();
    });
}

GuideStore::~GuideStore() = default;

void GuideStore::setEtat(const EtatGuide &etat)
{
    if (etat == m_etat)
        return;
    m_etat = etat;
    emit etatChanged();
}

void GuideStore::demanderFocus()
{
    ++m_demandeFocus;
    emit demandeFocusChanged();
}

QSet<ConditionFiche> GuideStore::conditionsGuide() const
{
    QSet<ConditionFiche> c;
    const bool agent = sources.unAgentOuvert && sources.unAgentOuvert();
    const bool mission = sources.uneMissionOuverte && sources.uneMissionOuverte();
    if (agent)
        c.insert(ConditionFiche::unAgentOuvert);
    const bool navigateur = sources.navigateurVisible && sources.navigateurVisible();
    if (navigateur)
        c.insert(ConditionFiche::unNavigateurOuvert);
    if (mission)
        c.insert(ConditionFiche::uneMissionOuverte);
    const bool chat = sources.unChatOuvert && sources.unChatOuvert();
    if (chat)
        c.insert(ConditionFiche::unChatOuvert);
    if (sources.voixPrete && sources.voixPrete())
        c.insert(ConditionFiche::voixPrete);
    if (sources.dessinEnCours && sources.dessinEnCours()) {
        c.insert(ConditionFiche::dessinEnCours);
        return c;
    }
    const bool document = sources.documentOuvert && sources.documentOuvert();
    if (!agent && !mission && !chat && !navigateur && !document)
        c.insert(ConditionFiche::plateauVide);
    return c;
}

QList<FicheGuide> GuideStore::fichesOffertes() const
{
    const auto conditions = conditionsGuide();
    const bool debutants =
        (sources.accueilVisible && sources.accueilVisible()) || conditions.contains(ConditionFiche::plateauVide);
    // Translated before the search, so that a query is matched in the language it is typed in.
    QList<FicheGuide> fiches = GuideCatalogue::fiches();
    for (FicheGuide &f : fiches)
        f = dansLaLangue(std::move(f));
    return GuideCatalogue::ordonnees(fiches, conditions, debutants);
}

FicheGuide GuideStore::dansLaLangue(FicheGuide f)
{
    f.titre = L(f.titre);
    // A command sheet is written from its verb's row of the door's table: in English, from the
    // table's English row, so that the whole sheet reads English.
    if (f.genre == GenreFiche::commande && Langue::effective() == AppLanguage::En) {
        const QString verbe = f.id.mid(int(qstrlen("commande-"))).replace(u'-', u'_');
        for (const OutilVoix &o : CommandeControle::outilsPorte()) {
            if (o.nom != verbe)
                continue;
            const FicheGuide anglaise = GuideCatalogue::fiche(AideAnglaise::outil(o));
            f.sousTitre = anglaise.sousTitre;
            f.etapes = anglaise.etapes;
            f.phrases = anglaise.phrases;
            f.actions = anglaise.actions;
            break;
        }
    }
    f.sousTitre = L(f.sousTitre);
    for (EtapeGuide &e : f.etapes) {
        e.titre = L(e.titre);
        e.detail = L(e.detail);
    }
    for (PhraseGuide &p : f.phrases) {
        p.texte = L(p.texte);
        if (p.variante)
            p.variante = L(*p.variante);
    }
    for (ActionGuide &a : f.actions) {
        if (auto *r = std::get_if<ActionsGuide::RemplirCommande>(&a))
            r->commande = L(r->commande);
        else if (auto *l = std::get_if<ActionsGuide::LancerCommande>(&a))
            l->commande = L(l->commande);
    }
    if (f.genre == GenreFiche::commande && !f.phrases.isEmpty()) {
        const QString verbe = f.id.mid(int(qstrlen("commande-"))).replace(u'-', u'_');
        if (ditAUnAgent(verbe))
            f.etapes.prepend(
                EtapeGuide(L(QStringLiteral("À qui le dire")),
                           Lf(QStringLiteral("À un agent du plateau, dans son terminal, ou dans la barre "
                                             "en le nommant d'abord (« Merlin, … ») : c'est lui qui "
                                             "appelle la porte, `hrl_%@` ou `harlunectl %@`."),
                              verbe, verbe)));
    }
    return f;
}

bool GuideStore::ditAUnAgent(const QString &verbe)
{
    // The verbs whose turns the cockpit's own grammar does not carry out: an agent calls them.
    static const QSet<QString> verbes{
        QStringLiteral("aller_scene"), QStringLiteral("lire"),           QStringLiteral("shell"),
        QStringLiteral("capture"),     QStringLiteral("capture_web"),    QStringLiteral("diffuser"),
        QStringLiteral("postit"),      QStringLiteral("relancer_agent"), QStringLiteral("script"),
        QStringLiteral("attendre"),    QStringLiteral("ranger"),         QStringLiteral("nommage"),
        QStringLiteral("fermer")};
    return verbes.contains(verbe);
}

void GuideStore::ouvrirGuide(EntreeGuide entree)
{
    m_fiches = fichesOffertes();
    // A reopening announces itself even when nothing differs: the sheets may have changed.
    m_etat = GuideTransitions::ouvrir(entree, m_fiches);
    emit etatChanged();
    demanderFocus();
}

void GuideStore::ouvrirDepuis(const QString &entree)
{
    ouvrirGuide(entreeGuideFromRaw(entree).value_or(EntreeGuide::boutonOutils));
}

bool GuideStore::fermerGuide()
{
    if (!m_etat.ouvert)
        return false;
    setEtat(EtatGuide{false, QString(), std::nullopt, m_etat.entree});
    return true;
}

void GuideStore::basculerAuClavier()
{
    if (m_etat.ouvert)
        fermerGuide();
    else
        ouvrirGuide(EntreeGuide::raccourciClavier);
}

bool GuideStore::aiguillerVersLeGuide(const QString &texte, bool depuisLaVoix)
{
    if (depuisLaVoix)
        return false;
    if (GuideTransitions::estCommandeDeGuide(texte)) {
        ouvrirGuide(EntreeGuide::commandeTapee);
        return true;
    }
    if (Intents::isCapacites(texte.trimmed().toLower())) {
        ouvrirGuide(EntreeGuide::langageNaturel);
        return true;
    }
    return false;
}

bool GuideStore::actionDisponible(const ActionGuide &action)
{
    return std::holds_alternative<ActionsGuide::RemplirCommande>(action) ||
           std::holds_alternative<ActionsGuide::LancerCommande>(action) ||
           std::holds_alternative<ActionsGuide::OuvrirReglages>(action) ||
           std::holds_alternative<ActionsGuide::MontrerScenes>(action) ||
           std::holds_alternative<ActionsGuide::DemarrerTutoriel>(action);
}

void GuideStore::executerActionGuide(const ActionGuide &action)
{
    fermerGuide();
    if (const auto *r = std::get_if<ActionsGuide::RemplirCommande>(&action)) {
        SurfaceStore &s = SurfaceStore::de(m_app);
        s.setEtat(SurfaceFusion::edite(s.etat(), r->commande));
        s.demanderFocus();
    } else if (const auto *l = std::get_if<ActionsGuide::LancerCommande>(&action)) {
        m_app.submit(l->commande, false);
    } else if (const auto *o = std::get_if<ActionsGuide::OuvrirReglages>(&action)) {
        ReglagesWindow::partage().present(SectionsReglages::fromRaw(o->section));
    } else if (std::holds_alternative<ActionsGuide::MontrerScenes>(action)) {
        NavigationScenes::de(m_app).montrerGalerie();
    } else if (std::holds_alternative<ActionsGuide::DemarrerTutoriel>(action)) {
        PremierVol::demarrerTutoriel(m_app);
    }
}

QString GuideStore::libelleActionGuide(const ActionGuide &action)
{
    switch (action.index()) {
    case 0: return L(QStringLiteral("Poser dans la barre"));
    case 1: return L(QStringLiteral("Lancer maintenant"));
    case 2: return L(QStringLiteral("Ouvrir les réglages"));
    case 3: return L(QStringLiteral("Voir toutes les scènes"));
    default: return L(QStringLiteral("Refaire le premier vol"));
    }
}

void GuideStore::setRequete(const QString &requete)
{
    if (requete == m_etat.requete)
        return;
    EtatGuide e = m_etat;
    e.requete = requete;
    e.selection = GuideTransitions::reconcilier(m_etat.selection, GuideTransitions::resultats(e, m_fiches));
    setEtat(e);
}

void GuideStore::effacerRequete() { setRequete(QString()); }

void GuideStore::selectionner(const QString &id) { setEtat(GuideTransitions::selectionner(m_etat, id, m_fiches)); }

void GuideStore::bouger(int pas) { setEtat(GuideTransitions::bouger(m_etat, pas, m_fiches)); }

void GuideStore::executerAction(int index)
{
    const auto f = GuideTransitions::ficheAffichee(m_etat, m_fiches);
    if (!f || index < 0 || index >= f->actions.size())
        return;
    executerActionGuide(f->actions[index]);
}

void GuideStore::copierPhrase(const QString &texte)
{
    if (auto *presse = QGuiApplication::clipboard()) {
        presse->clear();
        presse->setText(texte);
    }
    m_app.showToast(L(QStringLiteral("Phrase copiée")));
}

void GuideStore::versLaPalette()
{
    fermerGuide();
    SurfaceStore::de(m_app).ouvrirSurface();
}

QVariantList GuideStore::sectionsVue() const
{
    QVariantList liste;
    for (const auto &[section, fiches] : GuideTransitions::sections(m_etat, m_fiches)) {
        QVariantList lignes;
        for (const FicheGuide &f : fiches)
            lignes.append(QVariantMap{{QStringLiteral("id"), f.id},
                                      {QStringLiteral("titre"), f.titre},
                                      {QStringLiteral("sousTitre"), f.sousTitre},
                                      {QStringLiteral("symbole"), f.symbole}});
        liste.append(QVariantMap{{QStringLiteral("titre"), L(titre(section))}, {QStringLiteral("fiches"), lignes}});
    }
    return liste;
}

QVariantMap GuideStore::ficheVue() const
{
    const auto f = GuideTransitions::ficheAffichee(m_etat, m_fiches);
    if (!f)
        return {};
    QVariantList etapes;
    for (const EtapeGuide &e : f->etapes)
        etapes.append(QVariantMap{{QStringLiteral("titre"), e.titre}, {QStringLiteral("detail"), e.detail}});
    QVariantList phrases;
    for (const PhraseGuide &p : f->phrases)
        phrases.append(QVariantMap{{QStringLiteral("texte"), p.texte},
                                   {QStringLiteral("variante"), p.variante.value_or(QString())}});
    QVariantList actions;
    for (qsizetype i = 0; i < f->actions.size(); ++i)
        if (actionDisponible(f->actions[i]))
            actions.append(QVariantMap{{QStringLiteral("index"), int(i)},
                                       {QStringLiteral("libelle"), libelleActionGuide(f->actions[i])},
                                       {QStringLiteral("symbole"), symboleAction(f->actions[i])}});
    return QVariantMap{{QStringLiteral("id"), f->id},
                       {QStringLiteral("genre"), L(etiquette(f->genre))},
                       {QStringLiteral("titre"), f->titre},
                       {QStringLiteral("sousTitre"), f->sousTitre},
                       {QStringLiteral("symbole"), f->symbole},
                       {QStringLiteral("etapes"), etapes},
                       {QStringLiteral("phrases"), phrases},
                       {QStringLiteral("actions"), actions}};
}
