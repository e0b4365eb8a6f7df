#include "hermes/ModeleCarteChat.h"

#include "aviary/ModeleDocuments.h"
#include "cards/Palette.h"
#include "cards/PaletteVue.h"
#include "hermes/CarteChatHermes.h"
#include "hermes/PosteChatHermes.h"
#include "hermes/TexteCarteChat.h"
#include "hosts/HotesStore.h"
#include "kit/agents/AgentCLI.h"
#include "kit/hermes/CommandeHermes.h"
#include "kit/theme/MarqueEditeur.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "state/HudStore.h"
#include "terminals/PosteTerminaux.h"
#include "windows/CarteTerminal.h"

#include <QUuid>


ModeleCarteChat::ModeleCarteChat(AppState &app, PosteChatHermes &poste, CarteChatHermes &carte,
                                 ListeFilsCarte::Executer executer, QObject *parent)
    : QObject(parent), m_app(app), m_poste(poste), m_carte(&carte), m_id(carte.id()), m_executer(executer),
      m_liste(std::move(executer))
{
    m_bulles.suivre(&carte);
    m_etatAvant = carte.vue().sansMessages();
    m_hoteAvant = carte.hote() ? carte.hote()->nom : QString();
    m_imageFlux.setSingleShot(true);
    m_imageFlux.setInterval(ModeleBulles::msParImage);
    connect(&m_imageFlux, &QTimer::timeout, this, &ModeleCarteChat::change);
    // The probe's colour follows its host as well as the palette.
    connect(this, &ModeleCarteChat::change, this, &ModeleCarteChat::couleursChanged);
    connect(&PaletteVue::instance(), &PaletteVue::change, this, &ModeleCarteChat::couleursChanged);
    connect(&carte, &CarteChatHermes::vueChanged, this, [this] {
        if (!m_carte)
            return;
        // A piece of the streamed answer changes its text alone: what reads it hears once a
        // frame, and the lists the view rebuilds from scratch (threads, hosts) stay as they are.
        VueCarteChat etat = m_carte->vue().sansMessages();
        if (m_bulles.enFluxSeulement() && etat == m_etatAvant) {
            if (!m_imageFlux.isActive())
                m_imageFlux.start();
            return;
        }
        m_imageFlux.stop();
        // A finished turn may have made or named a thread on the host.
        if (m_etatAvant.enVol && !etat.enVol)
            rechargerLesFils();
        m_etatAvant = std::move(etat);
        emit change();
        emit filsChange();
    });
    connect(&carte, &CarteChatHermes::hoteChanged, this, [this] {
        const QString hote = m_carte && m_carte->hote() ? m_carte->hote()->nom : QString();
        if (hote != m_hoteAvant) {
            m_hoteAvant = hote;
            rechargerLesFils();
        }
        emit change();
    });
    connect(&carte, &CarteChatHermes::titreChanged, this, [this] {
        rechargerLesFils();
        emit change();
        emit filsChange();
    });
    connect(&carte, &CarteChatHermes::titreNomme, this, &ModeleCarteChat::titreNomme);
    for (auto signal : {&CarteChatHermes::champChanged, &CarteChatHermes::nomChanged,
                        &CarteChatHermes::hermesAbsentSurHoteChanged})
        connect(&carte, signal, this, &ModeleCarteChat::change);
    connect(&m_liste, &ListeFilsCarte::filsChanged, this, &ModeleCarteChat::filsChange);
    connect(&m_liste, &ListeFilsCarte::enCoursChanged, this, &ModeleCarteChat::filsChange);
    connect(&app.hotes(), &HotesStore::hotesChanged, this, &ModeleCarteChat::change);
    connect(&app.hotes(), &HotesStore::joignablesChanged, this, &ModeleCarteChat::change);
    // Looking at the card reads its initiatives.
    connect(&app.hud(), &HudStore::focusedCardIdChanged, this, [this] {
        if (m_carte && m_app.hud().focusedCardId() == m_id && m_carte->vue().initiativesNonLues > 0)
            m_carte->modifierVue([](VueCarteChat &v) { v.initiativesNonLues = 0; });
    });
    rechargerLesFils();
}

void ModeleCarteChat::rechargerLesFils()
{
    m_liste.charger(m_carte ? m_carte->hote() : std::nullopt, true);
}

QColor ModeleCarteChat::accent() const
{
    return CarteTerminal::teinte(AgentCLI::hermes().teinte);
}

QString ModeleCarteChat::symbole() const
{
    return AgentCLI::hermes().symbole;
}

QString ModeleCarteChat::marque() const
{
    return MarqueEditeur::pour(AgentCLI::hermes().id) ? AgentCLI::hermes().id : QString();
}

QString ModeleCarteChat::titreOutil() const
{
    return AgentCLI::hermes().titre;
}

QString ModeleCarteChat::nom() const
{
    return m_carte ? m_carte->nom() : QString();
}

QString ModeleCarteChat::apercu() const
{
    return m_carte ? TexteCarteChat::apercu(m_carte->vue()).value_or(QString()) : QString();
}

QString ModeleCarteChat::etatEntete() const
{
    if (!m_carte)
        return QStringLiteral("idle");
    if (m_carte->vue().initiativesNonLues >= 1)
        return QStringLiteral("besoinDeVous");
    return m_carte->vue().enVol ? QStringLiteral("travaille") : QStringLiteral("idle");
}

bool ModeleCarteChat::enVol() const
{
    return m_carte && m_carte->vue().enVol;
}

QString ModeleCarteChat::activite() const
{
    return m_carte && m_carte->vue().activite ? *m_carte->vue().activite : L(QStringLiteral("réfléchit"));
}

bool ModeleCarteChat::attention() const
{
    return m_carte && m_carte->vue().initiativesNonLues >= 1;
}

QString ModeleCarteChat::libelleHote() const
{
    return m_carte && m_carte->hote() ? m_carte->hote()->nom : L(QStringLiteral("choisir un hôte"));
}

QColor ModeleCarteChat::teinteSonde() const
{
    if (!m_carte || !m_carte->hote())
        return Palette::couleur(Palette::Couleur::textFaint);
    const auto &joignables = m_app.hotes().joignables();
    const auto it = joignables.constFind(m_carte->hote()->nom);
    if (it == joignables.cend())
        return Palette::couleur(Palette::Couleur::textFaint);
    return Palette::couleur(*it ? Palette::Couleur::ok : Palette::Couleur::danger);
}

QVariantList ModeleCarteChat::hotes() const
{
    QVariantList l;
    const auto &joignables = m_app.hotes().joignables();
    for (const HoteSSH &h : m_app.hotes().hotes()) {
        const auto it = joignables.constFind(h.nom);
        const std::optional<bool> joignable = it == joignables.cend() ? std::nullopt : std::optional<bool>(*it);
        l.append(QVariantMap{{QStringLiteral("nom"), h.nom},
                             {QStringLiteral("libelle"), h.nom + QStringLiteral(" · ") + TexteCarteChat::libelleSonde(joignable)}});
    }
    return l;
}

bool ModeleCarteChat::vide() const
{
    return !m_carte || m_carte->vue().messages.isEmpty();
}

QString ModeleCarteChat::videTitre() const
{
    return TexteCarteChat::videTitre();
}

QString ModeleCarteChat::videDetail() const
{
    return TexteCarteChat::videDetail(m_carte ? m_carte->vue().hote : std::nullopt);
}

bool ModeleCarteChat::avecInstaller() const
{
    return m_carte && m_carte->hote() && m_carte->hermesAbsentSurHote();
}

QString ModeleCarteChat::videInstaller() const
{
    return TexteCarteChat::videInstaller();
}

QString ModeleCarteChat::pied() const
{
    if (!m_carte || !m_carte->vue().sessionId || m_carte->vue().sessionId->isEmpty())
        return QString();
    const QString &sid = *m_carte->vue().sessionId;
    return m_carte->titre() ? *m_carte->titre() + QStringLiteral(" · ") + sid : sid;
}

QString ModeleCarteChat::champ() const
{
    return m_carte ? m_carte->champ() : QString();
}

void ModeleCarteChat::setChamp(const QString &champ)
{
    if (m_carte && m_carte->champ() != champ)
        m_carte->setChamp(champ);
}

QString ModeleCarteChat::invite() const
{
    return m_carte ? TexteCarteChat::invite(m_carte->vue()) : QString();
}

bool ModeleCarteChat::peutSaisir() const
{
    return m_carte && m_carte->vue().hote && !m_carte->vue().enVol;
}

bool ModeleCarteChat::peutEnvoyer() const
{
    // The raw text: a field of spaces may be sent, and the send then ignores it.
    return peutSaisir() && !m_carte->champ().isEmpty();
}

QString ModeleCarteChat::texteEnFlux() const
{
    if (!m_carte)
        return QString();
    const auto i = m_carte->vue().fluxOuvert();
    return i ? m_carte->vue().messages.at(*i).texte : QString();
}

QList<LigneFil> ModeleCarteChat::lignesDesFils() const
{
    if (!m_carte)
        return {};
    return LignesFils::batir(m_liste.fils(), m_carte->vue().sessionId, m_carte->titre());
}

QVariantList ModeleCarteChat::lignes() const
{
    QVariantList l;
    for (const LigneFil &f : lignesDesFils())
        l.append(QVariantMap{
            {QStringLiteral("id"), f.id},
            {QStringLiteral("nom"), f.nom},
            {QStringLiteral("quand"), f.quand},
            {QStringLiteral("courant"), f.courant},
            {QStringLiteral("neuf"), f.id == LigneFil::neuf},
            {QStringLiteral("accessible"), f.courant ? Lf(QStringLiteral("%@ — fil ouvert"), f.nom) : f.nom},
            {QStringLiteral("supprimer"), Lf(QStringLiteral("Supprimer %@"), f.nom)},
            {QStringLiteral("confirmation"), Lf(QStringLiteral("Supprimer « %@ » ?"), f.nom)},
        });
    return l;
}

void ModeleCarteChat::setLargeur(double largeur)
{
    if (qFuzzyCompare(m_largeur, largeur))
        return;
    m_largeur = largeur;
    emit filsChange();
}

QString ModeleCarteChat::infobulleCompteur() const
{
    const int n = int(lignesDesFils().size());
    if (m_largeur < largeurBarre)
        return Lf(QStringLiteral("%d fils sur cette machine. La carte est trop étroite pour la barre."), n);
    return m_barreDepliee ? Lf(QStringLiteral("%d fils. Replier la barre pour élargir la conversation."), n)
                          : Lf(QStringLiteral("%d fils. Déplier la barre."), n);
}

QString ModeleCarteChat::accessibleCompteur() const
{
    return Lf(QStringLiteral("%d fils — %@"), int(lignesDesFils().size()),
              m_barreDepliee ? L(QStringLiteral("replier la barre")) : L(QStringLiteral("déplier la barre")));
}

void ModeleCarteChat::envoyer()
{
    if (m_carte)
        m_poste.envoyerAHermes(m_carte);
}

void ModeleCarteChat::sautDeLigne()
{
    if (m_carte)
        m_carte->setChamp(m_carte->champ() + u'\n');
}

void ModeleCarteChat::trancher(const QString &idDemande, bool approuve)
{
    if (m_carte)
        m_poste.trancherFeuVertHermes(m_carte, idDemande,
                                      approuve ? DecisionApprobation::Approuver : DecisionApprobation::Refuser);
}

void ModeleCarteChat::fermer()
{
    if (m_carte)
        m_poste.fermerCarteChat(m_carte);
}

void ModeleCarteChat::choisirHote(const QString &nom)
{
    if (!m_carte)
        return;
    if (const std::optional<HoteSSH> hote = m_app.hotes().hote(nom))
        m_carte->setHote(hote);
}

void ModeleCarteChat::installer()
{
    if (m_carte && m_carte->hote())
        m_app.posteTerminaux().ouvrirTerminalSurHote(AgentCLI::hermes(), *m_carte->hote(),
                                                     QStringLiteral("chat-hermes-installer"));
}

void ModeleCarteChat::basculerBarre()
{
    m_barreDepliee = !m_barreDepliee;
    emit filsChange();
}

void ModeleCarteChat::systeme(const QString &texte)
{
    m_carte->modifierVue([&](VueCarteChat &v) {
        v.systeme(texte, QUuid::createUuid().toString(QUuid::WithoutBraces), QDateTime::currentDateTime());
    });
}

std::optional<LigneFil> ModeleCarteChat::ligne(const QString &id) const
{
    for (const LigneFil &l : lignesDesFils())
        if (l.id == id)
            return l;
    return std::nullopt;
}

void ModeleCarteChat::repartirDUnFilNeuf()
{
    if (!m_carte)
        return;
    const VueCarteChat &v = m_carte->vue();
    if (!v.sessionId && v.messages.isEmpty())
        return;
    m_carte->modifierVue([](VueCarteChat &v) {
        v.messages.clear();
        v.sessionId.reset();
        v.activite.reset();
        v.aAnnonceUneDegradation = false;
    });
    m_carte->setTitre(std::nullopt);
    m_carte->setTitreDemande(false);
    systeme(L(QStringLiteral("Fil neuf. Ridaru le nommera après le premier échange.")));
}

void ModeleCarteChat::reprendre(const QString &idLigne)
{
    if (!m_carte || idLigne == m_carte->vue().sessionId)
        return;
    if (idLigne == LigneFil::neuf) {
        repartirDUnFilNeuf();
        return;
    }
    const std::optional<LigneFil> choisie = ligne(idLigne);
    std::optional<FilHermesDistant> trouve;
    for (const FilHermesDistant &f : m_liste.fils())
        if (f.id == idLigne) {
            trouve = f;
            break;
        }
    m_carte->modifierVue([&](VueCarteChat &v) {
        v.messages.clear();
        v.sessionId = idLigne;
        v.activite.reset();
        v.aAnnonceUneDegradation = false;
    });
    m_carte->setTitre(trouve ? trouve->titre : std::nullopt);
    m_carte->setTitreDemande(trouve && trouve->titre);
    const QString nom = trouve ? trouve->nomAffiche() : choisie ? choisie->nom : idLigne.right(6);
    systeme(Lf(QStringLiteral("Je reprends « %@ »."), nom));
    relire(idLigne);
}

void ModeleCarteChat::supprimer(const QString &idLigne)
{
    if (!m_carte || idLigne == LigneFil::neuf)
        return;
    const std::optional<LigneFil> l = ligne(idLigne);
    const bool courant = idLigne == m_carte->vue().sessionId;
    attendreSuppression(idLigne, l ? l->nom : idLigne.right(6), courant);
}

QCoro::Task<void> ModeleCarteChat::attendreSuppression(QString id, QString nom, bool courant)
{
    QPointer<ModeleCarteChat> moi(this);
    const std::optional<HoteSSH> hote = m_carte->hote();
    const bool fait = co_await m_liste.supprimer(id, hote);
    if (!moi || !m_carte)
        co_return;
    if (courant)
        repartirDUnFilNeuf();
    if (!fait)
        systeme(Lf(QStringLiteral("« %@ » n'a pas pu être supprimé sur la machine."), nom));
}

void ModeleCarteChat::relire(const QString &sid)
{
    if (!m_carte || !m_carte->hote() || !m_executer)
        return;
    attendreRelecture(sid, QDateTime::currentDateTime(),
                      m_executer(*m_carte->hote(), CommandeHermes::exporterSession(sid)));
}

QCoro::Task<void> ModeleCarteChat::attendreRelecture(QString sid, QDateTime depuis,
                                                     QCoro::Task<std::optional<QString>> run)
{
    QPointer<ModeleCarteChat> moi(this);
    const std::optional<QString> sortie = co_await std::move(run);
    // The user went to another thread meanwhile: this one's transcript is not the card's.
    if (!moi || !m_carte || m_carte->vue().sessionId != sid)
        co_return;
    const std::optional<TranscriptFilHermes> transcript =
        sortie ? TranscriptHermes::lire(*sortie, depuis, TranscriptHermes::plafond) : std::nullopt;
    if (!transcript || transcript->id != sid) {
        systeme(L(QStringLiteral("Je n'ai pas pu relire ce fil — il continue quand même chez Ridaru.")));
        co_return;
    }
    if (transcript->titre && transcript->titre != m_carte->titre()) {
        m_carte->setTitre(transcript->titre);
        m_carte->setTitreDemande(true);
    }
    m_carte->modifierVue([&](VueCarteChat &v) { v.poserLaRelecture(transcript->messages); });
}

bool ModeleCarteChat::ouvrirLien(const QString &lien)
{
    return ModeleDocuments::ouvrirLien(lien);
}
