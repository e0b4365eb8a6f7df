#include "hermes/VueCarteChat.h"

#include "shell/Traduction.h"

namespace {

MessageChat message(const QString &id, RoleChat role, const QString &texte, const QDateTime &date, EtatMessage etat)
{
    MessageChat m;
    m.id = id;
    m.role = role;
    m.texte = texte;
    m.date = date;
    m.etat = etat;
    return m;
}

} // namespace

VueCarteChat VueCarteChat::sansMessages() const
{
    VueCarteChat v = *this;
    v.messages = {}; // lets go of the shared list: nothing is copied
    return v;
}

void VueCarteChat::systeme(const QString &texte, const QString &id, const QDateTime &date)
{
    messages.append(message(id, RoleChat::systeme, texte, date, EtatMessage::recu));
}

void VueCarteChat::envoyer(const QString &texte, const QString &id, const QDateTime &date)
{
    messages.append(message(id, RoleChat::moi, texte, date, EtatMessage::envoi));
    enVol = true;
    initiativesNonLues = 0;
    initiativesConsecutives = 0;
}

void VueCarteChat::marquerLaDemandeEnVol(EtatMessage etat)
{
    for (qsizetype i = messages.size() - 1; i >= 0; --i) {
        if (messages[i].role == RoleChat::moi && messages[i].etat == EtatMessage::envoi) {
            messages[i].etat = etat;
            return;
        }
    }
}

void VueCarteChat::echouer(const QString &texte, const QString &id, const QDateTime &date)
{
    marquerLaDemandeEnVol(EtatMessage::echec);
    messages.append(message(id, RoleChat::systeme, texte, date, EtatMessage::echec));
    enVol = false;
}

std::optional<qsizetype> VueCarteChat::fluxOuvert() const
{
    for (qsizetype i = messages.size() - 1; i >= 0; --i)
        if (messages[i].role == RoleChat::lui && messages[i].etat == EtatMessage::streaming)
            return i;
    return std::nullopt;
}

void VueCarteChat::commencerReponse(const QString &id, const QDateTime &date)
{
    if (!fluxOuvert())
        messages.append(message(id, RoleChat::lui, QString(), date, EtatMessage::streaming));
}

void VueCarteChat::commencerReponse(const std::function<QString()> &id, const std::function<QDateTime()> &date)
{
    if (!fluxOuvert())
        commencerReponse(id(), date());
}

void VueCarteChat::accumuler(const QString &morceau)
{
    if (morceau.isEmpty())
        return;
    if (const auto i = fluxOuvert())
        messages[*i].texte += morceau;
}

void VueCarteChat::terminerReponse(const std::optional<QString> &sid)
{
    if (const auto i = fluxOuvert()) {
        messages[*i].etat = EtatMessage::recu;
        marquerLaDemandeEnVol(EtatMessage::recu);
    }
    if (sid && !sid->isEmpty())
        sessionId = *sid;
    enVol = false;
    activite.reset();
}

QString VueCarteChat::abandonnerLeFlux(bool retirer)
{
    activite.reset();
    const auto i = fluxOuvert();
    if (!i) {
        if (!retirer)
            enVol = false;
        return QString();
    }
    const QString partiel = messages[*i].texte;
    if (retirer) {
        messages.removeAt(*i);
    } else {
        messages[*i].etat = EtatMessage::recu;
        marquerLaDemandeEnVol(EtatMessage::recu);
        enVol = false;
    }
    return partiel;
}

void VueCarteChat::poserLaRelecture(const QList<MessageChat> &transcript)
{
    if (transcript.isEmpty())
        return;
    QSet<QString> ids;
    for (const MessageChat &m : transcript)
        ids.insert(m.id);
    QList<MessageChat> suite = transcript;
    for (const MessageChat &m : std::as_const(messages))
        if (!ids.contains(m.id))
            suite.append(m);
    messages = suite;
}

void VueCarteChat::demanderFeuVert(const DemandeApprobationHermes &demande, const QString &id, const QDateTime &date)
{
    for (const MessageChat &m : std::as_const(messages))
        if (m.demande && m.demande->id == demande.id)
            return;
    MessageChat m = message(id, RoleChat::approbation, demande.titre, date, EtatMessage::recu);
    m.demande = demande;
    messages.append(m);
}

bool VueCarteChat::trancherFeuVert(const QString &idDemande, DecisionApprobation decision)
{
    for (MessageChat &m : messages) {
        if (m.demande && m.demande->id == idDemande && !m.verdict) {
            m.verdict = decision;
            m.etat = EtatMessage::recu;
            return true;
        }
    }
    return false;
}

bool VueCarteChat::rouvrirLeFeuVert(const QString &idDemande)
{
    for (MessageChat &m : messages) {
        if (m.demande && m.demande->id == idDemande) {
            m.verdict.reset();
            m.etat = EtatMessage::recu;
            return true;
        }
    }
    return false;
}

int VueCarteChat::caduquerLesFeuxVerts()
{
    int n = 0;
    for (MessageChat &m : messages) {
        if (m.feuVertActionnable()) {
            m.etat = EtatMessage::echec;
            ++n;
        }
    }
    return n;
}

bool VueCarteChat::recevoirInitiative(const InitiativeHermes &initiative, const QString &texte, const QString &id,
                                      const QDateTime &date)
{
    for (const MessageChat &m : std::as_const(messages))
        if (m.initiative && m.initiative->idNtfy == initiative.idNtfy)
            return false;
    ++initiativesConsecutives;
    if (initiativesConsecutives > initiativesDAffileeMax) {
        if (initiativesConsecutives == initiativesDAffileeMax + 1)
            systeme(Lf(QStringLiteral("Ridaru a envoyé %d messages d'affilée — l'oreille se tait le temps que vous "
                                      "repreniez la main."),
                       initiativesDAffileeMax),
                    id, date);
        return false;
    }
    MessageChat m = message(id, RoleChat::lui, texte, date, EtatMessage::recu);
    m.initiative = initiative;
    messages.append(m);
    ++initiativesNonLues;
    return true;
}
