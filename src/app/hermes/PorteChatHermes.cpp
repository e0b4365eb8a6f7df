#include "hermes/PorteChatHermes.h"

#include "hermes/AbonnementNtfyVivant.h"
#include "hermes/CarteChatHermes.h"
#include "hermes/PosteChatHermes.h"
#include "hermes/StoreCartesChat.h"
#include "hosts/HotesStore.h"
#include "kit/ssh/HotesSSH.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "state/CartesCockpit.h"

namespace PorteChatHermes {

namespace {

const QString pasOuverte = QStringLiteral("La conversation avec Ridaru n'a pas pu s'ouvrir.");
const QString rien = QStringLiteral("Rien à écrire à Ridaru.");

ReponsePorte rendreEnvoiChat(AppState &app, PosteChatHermes::EnvoiChat envoi, CarteChatHermes &carte)
{
    using E = PosteChatHermes::EnvoiChat;
    switch (envoi) {
    case E::sansHote:
        return ReponsePorte::echec(
            L(QStringLiteral("Aucun hôte pour Ridaru : ajoutez-en un à hotes.json ou à votre ssh config.")));
    case E::occupe:
        return ReponsePorte::echec(L(QStringLiteral("Ridaru est déjà occupé — sa carte attend une réponse.")));
    case E::vide:
        return ReponsePorte::echec(L(rien));
    case E::envoye:
        break;
    }
    const QString hote = carte.hote() ? carte.hote()->nom : QString();
    app.addHistory(QStringLiteral("✓"), Lf(QStringLiteral("Porte — message à Ridaru (%@)"), hote));
    app.choreograph(QStringLiteral("porte-message-chat"), true, false);
    return ReponsePorte::succes(
        Lf(QStringLiteral("C'est parti chez Ridaru (%@) — la réponse s'affichera sur sa carte, pas ici."), hote),
        donneesCarteChat(app, carte));
}

// A host no table knows and no open card holds would open a card somewhere else: refused.
std::optional<ReponsePorte> refusHoteInconnu(AppState &app, const QString &hote)
{
    const QString t = hote.trimmed();
    if (t.isEmpty() || app.hotes().hote(t) || HotesSSH::resoudre(t, app.hotes().noms()))
        return std::nullopt;
    for (const CarteChatHermes *c : PosteChatHermes::de(app).cartes().cartes())
        if (c->vue().hote == t)
            return std::nullopt;
    return ReponsePorte::echec(
        Lf(QStringLiteral("Je ne connais pas d'hôte %@. Ajoutez-le à hotes.json ou à votre ssh config."), t));
}

} // namespace

std::optional<QString> nomHotePourRoutage(AppState &app, const QString &hote)
{
    const QString t = hote.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (app.hotes().hote(t))
        return t;
    if (const auto resolu = HotesSSH::resoudre(t, app.hotes().noms()))
        return resolu;
    return t;
}

CarteChatHermes *carteChatPour(AppState &app, const QString &hote)
{
    PosteChatHermes &poste = PosteChatHermes::de(app);
    QList<RoutageCarteChat::Carte> cartes;
    for (const CarteChatHermes *c : poste.cartes().cartes())
        cartes.append(RoutageCarteChat::Carte{c->id(), c->vue().hote});
    const std::optional<HoteSSH> presenti = poste.hoteHermesPresenti();
    const auto decision = RoutageCarteChat::choisir(cartes, nomHotePourRoutage(app, hote),
                                                    presenti ? std::optional<QString>(presenti->nom) : std::nullopt);
    if (const auto *e = std::get_if<RoutageCarteChat::Existante>(&decision))
        return poste.cartes().carte(e->id);
    const auto &nouvelle = std::get<RoutageCarteChat::Nouvelle>(decision);
    std::optional<HoteSSH> h = nouvelle.hote ? app.hotes().hote(*nouvelle.hote) : std::nullopt;
    if (!h)
        h = presenti;
    return poste.ouvrirChatHermes(AgentCLI::hermes(), h, false, std::nullopt);
}

PorteJSON donneesCarteChat(AppState &app, const CarteChatHermes &carte)
{
    return PorteJSON::objet({
        {QStringLiteral("carte"), PorteJSON::texte(carte.id())},
        {QStringLiteral("nom"), PorteJSON::texte(carte.nom())},
        {QStringLiteral("hote"), PorteJSON::texte(carte.vue().hote.value_or(QString()))},
        {QStringLiteral("conversation"), PorteJSON::texte(carte.nomDuFil())},
        {QStringLiteral("fil"), PorteJSON::texte(carte.vue().sessionId.value_or(QString()))},
        {QStringLiteral("cartes_ouvertes"), PorteJSON::entier(PosteChatHermes::de(app).cartes().cartes().size())},
    });
}

ReponsePorte ouvrirChat(AppState &app, const QString &hote, const QString &texte)
{
    if (auto refus = refusHoteInconnu(app, hote))
        return std::move(*refus);
    CarteChatHermes *carte = carteChatPour(app, hote);
    if (!carte)
        return ReponsePorte::echec(L(pasOuverte));
    CartesCockpit::focusCard(app, carte->id());
    app.choreograph(QStringLiteral("porte-ouvrir-chat"), true, false);
    if (!texte.trimmed().isEmpty())
        return rendreEnvoiChat(app, PosteChatHermes::de(app).poserEtEnvoyer(carte, texte), *carte);
    const QString parle =
        carte->vue().hote
            ? carte->nom() + L(QStringLiteral(" ouvre une conversation avec Ridaru sur ")) + *carte->vue().hote + u'.'
            : carte->nom() + L(QStringLiteral(" ouvre une conversation avec Ridaru — aucun hôte joignable."));
    return ReponsePorte::succes(parle, donneesCarteChat(app, *carte));
}

ReponsePorte messageChat(AppState &app, const QString &texte, const QString &cible)
{
    if (texte.trimmed().isEmpty())
        return ReponsePorte::echec(L(rien));
    if (auto refus = refusHoteInconnu(app, cible))
        return std::move(*refus);
    CarteChatHermes *carte = carteChatPour(app, cible);
    if (!carte)
        return ReponsePorte::echec(L(pasOuverte));
    return rendreEnvoiChat(app, PosteChatHermes::de(app).poserEtEnvoyer(carte, texte), *carte);
}

} // namespace PorteChatHermes
