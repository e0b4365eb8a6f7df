#include "windows/CarteTerminalVue.h"

#include "terminals/VueTerminal.h"

#include "canvas/Choregraphe.h"
#include "headless/StatutsExacts.h"
#include "hosts/PosteBecquee.h"
#include "cards/PaletteVue.h"
#include "kit/theme/MarqueEditeur.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "state/Horloge.h"
#include "terminals/ActiviteTerminal.h"
#include "terminals/PosteTerminaux.h"
#include "terminals/SurfaceTerminal.h"
#include "terminals/TerminauxStore.h"
#include "transcripts/CibleJournal.h"
#include "transcripts/ConversationJournal.h"
#include "windows/FenetresStore.h"
#include "windows/SignesEtat.h"
#include "windows/StageFenetres.h"

#include <QQmlEngine>

namespace {

QVariantMap versCarte(const ApprobationTUI::Demande &d)
{
    const auto ligne = [](const ApprobationTUI::Choix &c) {
        QVariantMap m{{QStringLiteral("id"), c.id()}, {QStringLiteral("touche"), c.touche},
                      {QStringLiteral("libelle"), c.libelle}};
        if (c.coche)
            m.insert(QStringLiteral("coche"), *c.coche);
        return m;
    };
    QVariantList choix, actions;
    for (const auto &c : d.choix)
        choix.push_back(ligne(c));
    for (const auto &a : d.actions)
        actions.push_back(ligne(a));
    return {{QStringLiteral("question"), d.question},
            {QStringLiteral("titre"), L(QStringLiteral("Une décision vous attend"))},
            {QStringLiteral("choix"), choix},
            {QStringLiteral("actions"), actions}};
}

// The transfer badge: where the file goes or comes from, or why it failed.
QVariantMap pastilleBecquee(const SessionTerminal &s)
{
    if (!s.becquee)
        return {};
    const QString lieu = s.hote ? s.hote->nom : s.nom;
    return std::visit(
        [&](const auto &b) -> QVariantMap {
            using T = std::decay_t<decltype(b)>;
            if constexpr (std::is_same_v<T, EtatsBecquee::Echec>)
                return {{QStringLiteral("symbole"), QStringLiteral("exclamationmark.triangle.fill")},
                        {QStringLiteral("texte"), b.texte},
                        {QStringLiteral("echec"), true},
                        {QStringLiteral("largeurMax"), 240},
                        {QStringLiteral("eliderAuMilieu"), false},
                        {QStringLiteral("infobulle"), b.texte},
                        {QStringLiteral("libelleAcces"), b.texte}};
            const bool envoi = std::is_same_v<T, EtatsBecquee::Envoi>;
            return {{QStringLiteral("symbole"),
                     envoi ? QStringLiteral("arrow.up.circle") : QStringLiteral("arrow.down.circle")},
                    {QStringLiteral("texte"), b.texte},
                    {QStringLiteral("echec"), false},
                    {QStringLiteral("largeurMax"), 150},
                    {QStringLiteral("eliderAuMilieu"), true},
                    {QStringLiteral("infobulle"),
                     Lf(envoi ? QStringLiteral("Becquée en vol vers %@") : QStringLiteral("Rapatriement depuis %@"),
                        lieu)},
                    {QStringLiteral("libelleAcces"), QString()}};
        },
        *s.becquee);
}

} // namespace

CarteTerminalVue::CarteTerminalVue(QObject *parent) : QObject(parent)
{
    connect(&PaletteVue::instance(), &PaletteVue::change, this, &CarteTerminalVue::teinteChanged);
}

// The surface outlives the card; its hooks hold the card weakly, and the next card of the
// session puts its own in their place.
CarteTerminalVue::~CarteTerminalVue() = default;

QObject *CarteTerminalVue::appObjet() const { return m_app.get(); }

void CarteTerminalVue::setApp(QObject *app) { setApp(qobject_cast<AppState *>(app)); }

void CarteTerminalVue::setApp(AppState *app)
{
    if (app == m_app)
        return;
    m_app = app;
    brancher();
    emit appChanged();
}

void CarteTerminalVue::setSessionId(const QString &id)
{
    if (id == m_id)
        return;
    m_id = id;
    m_nom = NomEditable{};
    recalculer();
    emit sessionIdChanged();
    emit editionChanged();
}

void CarteTerminalVue::brancher()
{
    for (const auto &l : std::as_const(m_liens))
        disconnect(l);
    m_liens.clear();
    if (!m_app)
        return;
    TerminauxStore &t = m_app->terminaux();
    const auto tout = [this] { recalculer(); };
    m_liens << connect(&t, &TerminauxStore::sessionsChanged, this, tout)
            << connect(&t, &TerminauxStore::surfacesMonteesChanged, this, tout)
            << connect(&t, &TerminauxStore::carteAnimee, this,
                       [this](const QStringList &ids, AnimationCarte animation) {
                           if (ids.contains(m_id))
                               m_v.animation = AnimationsCarte::toRaw(animation);
                       })
            << connect(m_app.get(), &AppState::languageStampChanged, this, tout)
            // A delivery moving on changes no field of the session either; told in the middle
            // of a pump step, it is read once that step is over.
            << connect(
                   &m_app->posteTerminaux(), &PosteTerminaux::livraisonsChangees, this,
                   [this](const QString &session) {
                       if (session == m_id)
                           recalculer();
                   },
                   Qt::QueuedConnection)
            // The hooks' status changes no field of the session; queued, since it is told in
            // the middle of a reading, this card's own included.
            << connect(
                   &m_app->statutsExacts(), &StatutsExacts::change, this,
                   [this](const QString &session) {
                       if (session == m_id)
                           recalculer();
                   },
                   Qt::QueuedConnection);
    recalculer();
}

QObject *CarteTerminalVue::surface() const
{
    if (!m_app || m_v.corps != QLatin1StringView("terminal"))
        return nullptr;
    QObject *objet = dynamic_cast<QObject *>(m_app->terminaux().surface(m_id).get());
    // The store's shared pointer owns it; QML's collector must leave it alone.
    if (objet)
        QQmlEngine::setObjectOwnership(objet, QQmlEngine::CppOwnership);
    return objet;
}

void CarteTerminalVue::recalculer()
{
    if (!m_app || m_id.isEmpty())
        return;
    const TerminauxStore &t = m_app->terminaux();
    const auto s = t.session(m_id);
    Valeurs v;
    v.animation = m_v.animation;
    if (s) {
        const bool montee = t.surface(m_id) && t.surfacesMontees().contains(m_id);
        const FenetreEtat etat = t.etatTerminal(m_id, m_app->horloge().maintenant());
        v.presente = true;
        v.nom = s->nom;
        v.symbole = s->cli.symbole;
        v.marque = MarqueEditeur::pour(s->cli.id) ? s->cli.id : QString();
        v.teinte = s->cli.teinte;
        v.infobulle = s->enTete();
        v.detail = CarteTerminal::detail(*s);
        v.resume = s->resume;
        v.cwd = s->cwd;
        v.etat = FenetreEtats::toRaw(etat);
        v.comete = SignesEtat::comete(etat);
        v.flipped = s->flipped;
        v.chat = s->chat;
        const auto surface = t.surface(m_id);
        const bool aTourne = surface && surface->pid().has_value();
        v.corps = CarteTerminal::corps(montee, s->vie, aTourne) == CarteTerminal::Corps::terminal
                      ? QStringLiteral("terminal")
                      : QStringLiteral("fin");
        v.libelleVie = CycleTerminal::libelle(s->vie);
        v.fin = CarteTerminal::fin(s->vie);
        const QList<TexteEnAttente> retenus =
            m_app->posteTerminaux().textesEnAttente(m_id, m_app->horloge().maintenant());
        if (!retenus.isEmpty()) {
            v.attente = CarteTerminal::attente(retenus);
            v.attenteAide = CarteTerminal::attenteAide(s->nom, retenus);
        }
        v.etiquette = CarteTerminal::etiquette(*s);
        v.surtitreVerso = QStringLiteral("Terminal · ") + s->cli.editeur.toUpper();
        v.becquee = pastilleBecquee(*s);
        for (const QString &chemin : CarteTerminal::fichiersRecents(s->fichiers))
            v.fichiers.append(QVariantMap{{QStringLiteral("chemin"), chemin},
                                          {QStringLiteral("titre"), CarteTerminal::titreFichier(chemin)}});
        v.boutonChat = CarteTerminal::aUnLecteurDeTranscription(s->cli.id);
        // The same prompt asked again after an answer shows again once another came between.
        if (m_repondu && s->demande != m_repondu)
            m_repondu.reset();
        if (s->demande && s->demande != m_repondu)
            v.demande = versCarte(*s->demande);
    }
    equiperSurface();
    m_relecture.reset();
    if (const auto fin = t.finActiviteRecente(m_id, m_app->horloge().maintenant())) {
        const auto delai = std::chrono::milliseconds(m_app->horloge().maintenant().msecsTo(*fin) + 1);
        m_relecture = m_app->horloge().apres(delai, [this] { recalculer(); });
    }
    if (v == m_v) {
        brancherConversation();
        return;
    }
    const bool autreTeinte = v.teinte != m_v.teinte;
    m_v = std::move(v);
    brancherConversation();
    emit change();
    if (autreTeinte)
        emit teinteChanged();
}

void CarteTerminalVue::brancherConversation()
{
    ConversationJournal *c = nullptr;
    const auto s = m_app ? m_app->terminaux().session(m_id) : decltype(m_app->terminaux().session(m_id)){};
    if (s && s->chat) {
        c = ConversationJournal::pour(*m_app, m_id, s->cli.id);
        if (c) {
            if (s->tmux && !s->tmux->isEmpty())
                AncrageTmuxJournal::noter(m_id, *s->tmux);
            c->viser(s->cwd, m_id);
            QPointer<CarteTerminalVue> carte(this);
            c->brancher(s->nom, [carte](const QString &texte) { return carte && carte->envoyer(texte); });
            c->demarrer();
        }
    }
    if (c == m_conversation)
        return;
    m_conversation = c;
    emit conversationChanged();
}

void CarteTerminalVue::repondre(const QString &idChoix)
{
    if (!m_app)
        return;
    TerminauxStore &store = m_app->terminaux();
    const auto s = store.session(m_id);
    const auto surface = store.surface(m_id);
    if (!s || !s->demande || !surface)
        return;
    const ApprobationTUI::Demande demande = *s->demande;
    // Read again just before typing: keys meant for a prompt that has changed since would
    // answer another question. The fresh reading replaces the stale one.
    const auto frais =
        ApprobationTUI::lire(ActiviteTerminal::ecranUtile(surface->tampon(), s->tmux), s->cli.id);
    if (frais != demande) {
        store.modifier(m_id, [&](SessionTerminal &session) { session.demande = frais; });
        return;
    }
    const QList<ApprobationTUI::Choix> tous = demande.choix + demande.actions;
    const auto clique = std::find_if(tous.begin(), tous.end(),
                                     [&](const ApprobationTUI::Choix &c) { return c.id() == idChoix; });
    if (clique == tous.end())
        return;
    const ReponseApprobation::Reponse r = ReponseApprobation::pour(demande, *clique);
    if (r.cacher)
        m_repondu = demande;
    for (const QString &touche : r.touches)
        surface->ecrire(touche);
    if (r.entreeApres) {
        std::weak_ptr<SurfaceTerminal> faible = surface;
        m_entrees.push_back(m_app->horloge().apres(std::chrono::milliseconds(ReponseApprobation::delaiEntreeMs),
                                                   [faible] {
                                                       if (const auto s = faible.lock())
                                                           s->ecrire(ReponseApprobation::entree);
                                                   }));
    }
    recalculer();
}

QObject *CarteTerminalVue::conversation() const
{
    if (m_conversation)
        QQmlEngine::setObjectOwnership(m_conversation, QQmlEngine::CppOwnership);
    return m_conversation;
}

// While the live terminal shows: a click into it focuses the card, a Ctrl-click on a path
// opens that file. Pastes are the transfers' own: they hook every mounted surface, card or not.
void CarteTerminalVue::equiperSurface()
{
    const auto surface = m_app ? m_app->terminaux().surface(m_id) : nullptr;
    if (!surface || surface == m_surfaceEquipee.lock())
        return;
    m_surfaceEquipee = surface;
    QPointer<CarteTerminalVue> carte(this);
    surface->surPriseDeClavier([carte] {
        if (carte)
            carte->focus();
    });
    surface->surCheminClique([carte](const QString &chemin) {
        if (carte)
            carte->voirFichier(chemin);
    });
}

void CarteTerminalVue::focus()
{
    if (m_app)
        StageFenetres::focusFenetreLibre(*m_app, m_id);
}

void CarteTerminalVue::retourner()
{
    if (m_app)
        m_app->terminaux().retournerTerminal(m_id);
}

void CarteTerminalVue::basculerChat()
{
    if (m_app)
        m_app->terminaux().basculerChatTerminal(m_id);
}

void CarteTerminalVue::fermer(bool inverser)
{
    if (m_app)
        m_app->posteTerminaux().fermerTerminal(m_id, inverser);
}

bool CarteTerminalVue::renommer(const QString &nom)
{
    return m_app && m_app->terminaux().renommerTerminal(m_id, nom);
}

void CarteTerminalVue::voirFichier(const QString &chemin)
{
    if (!m_app)
        return;
    if (const auto &voir = m_app->choregraphe().sources.voirFichierProduit)
        voir(chemin, m_id);
}

void CarteTerminalVue::voirDernierFichier()
{
    if (!m_v.fichiers.isEmpty())
        voirFichier(m_v.fichiers.first().toMap().value(QStringLiteral("chemin")).toString());
}

void CarteTerminalVue::deposer(const QList<QUrl> &urls)
{
    if (m_app && !urls.isEmpty())
        PosteBecquee::de(*m_app).deposerBecquee(urls, m_id);
}

bool CarteTerminalVue::collerImage()
{
    return m_app && PosteBecquee::de(*m_app).collerImageBecquee(m_id);
}

bool CarteTerminalVue::envoyer(const QString &texte)
{
    if (!m_app)
        return false;
    const ResultatEnvoi r = m_app->posteTerminaux().livrerAuTerminal(
        m_id, texte, NaturesLivraison::Collage{true}, false, m_app->horloge().maintenant());
    return !std::holds_alternative<ResultatsEnvoi::Refuse>(r);
}

void CarteTerminalVue::cliquerNom()
{
    // The click focuses the card, but the keyboard is the name field's: the terminal's hand-off
    // that the focus asks for stands down.
    focus();
    FocusTerminal::clavierDonneAilleurs();
    m_nom.cliquer(m_v.nom);
    emit editionChanged();
}

void CarteTerminalVue::taperNom(const QString &texte)
{
    if (texte == m_nom.saisie())
        return;
    m_nom.taper(texte);
    emit editionChanged();
}

void CarteTerminalVue::validerNom()
{
    const auto nom = m_nom.valider();
    emit editionChanged();
    // A refused name says nothing: the old one simply stays.
    if (nom)
        renommer(*nom);
}

void CarteTerminalVue::echapperNom()
{
    m_nom.echapper();
    emit editionChanged();
}

void CarteTerminalVue::nomPerdLeFocus()
{
    m_nom.perdreLeFocus();
    emit editionChanged();
}
