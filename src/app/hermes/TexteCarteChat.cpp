#include "hermes/TexteCarteChat.h"

#include "kit/hermes/ComptesRendusVoix.h"
#include "kit/texte/Graphemes.h"
#include "shell/Traduction.h"

#include <QLocale>

namespace {

QString sansBlancs(const QString &texte)
{
    qsizetype debut = 0, fin = texte.size();
    auto blanc = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (debut < fin && blanc(texte[debut]))
        ++debut;
    while (fin > debut && blanc(texte[fin - 1]))
        --fin;
    return texte.mid(debut, fin - debut);
}

} // namespace

namespace TexteCarteChat {

// Computed once: a long thread draws many bubbles and must not look each up again.
const QString &deRetour()
{
    static const QString t = L(QStringLiteral("Ridaru est de retour — la conversation reprend en direct."));
    return t;
}

const QString &feuVertCaduc()
{
    static const QString t = L(QStringLiteral("liaison perdue — ce feu vert ne peut plus repartir"));
    return t;
}

const QString &initiativeMarque()
{
    static const QString t = L(QStringLiteral("Ridaru a pris l'initiative"));
    return t;
}

const QString &videTitre()
{
    static const QString t = L(QStringLiteral("Écrivez à Ridaru pour commencer."));
    return t;
}

const QString &videInstaller()
{
    static const QString t = L(QStringLiteral("Première fois ? Installer Ridaru"));
    return t;
}

QString horloge(const QDateTime &date)
{
    static const QLocale locale(Langue::effective() == AppLanguage::En ? QStringLiteral("en_US")
                                                                       : QStringLiteral("fr_FR"));
    return locale.toString(date.toLocalTime(), QStringLiteral("HH:mm"));
}

QString initiativeJournal(const std::optional<QString> &hote)
{
    if (hote && !hote->isEmpty())
        return Lf(QStringLiteral("Ridaru a pris l'initiative depuis %@."), *hote);
    return L(QStringLiteral("Ridaru a pris l'initiative."));
}

QString invite(const VueCarteChat &vue)
{
    if (!vue.hote)
        return L(QStringLiteral("Choisissez un hôte, en haut de la carte…"));
    if (vue.enVol)
        return L(QStringLiteral("Ridaru réfléchit — une demande à la fois."));
    if (vue.sessionId)
        return L(QStringLiteral("La suite…"));
    return L(QStringLiteral("Votre demande à Ridaru…"));
}

QString corps(const MessageChat &message)
{
    if (message.role == RoleChat::lui && message.texte.isEmpty() && message.etat != EtatMessage::streaming)
        return ComptesRendusVoix::hermesReponseVide();
    return message.texte;
}

QString feuVertTitre(const DemandeApprobationHermes &demande)
{
    if (!demande.outil.isEmpty() && !demande.titre.contains(demande.outil, Qt::CaseInsensitive))
        return Lf(QStringLiteral("%@ — %@"), demande.titre, demande.outil);
    return demande.titre;
}

std::optional<QString> feuVertVerdict(const MessageChat &message)
{
    if (!message.verdict)
        return std::nullopt;
    const QString decision = estUnOui(*message.verdict) ? L(QStringLiteral("approuvé")) : L(QStringLiteral("refusé"));
    return Lf(QStringLiteral("%@ · %@"), decision, horloge(message.date));
}

QString avisFeuxVertsCaduques(int nombre, const QString &hote)
{
    if (nombre == 1)
        return Lf(QStringLiteral("Le feu vert en attente ne peut plus repartir chez %@ — Ridaru attend toujours sa "
                                 "réponse là-bas."),
                  hote);
    return Lf(QStringLiteral("Les %d feux verts en attente ne peuvent plus repartir chez %@ — Ridaru attend "
                             "toujours leurs réponses là-bas."),
              nombre, hote);
}

std::optional<QString> premiereLigne(const QString &texte)
{
    for (const QString &morceau : texte.split(u'\n')) {
        const QString t = sansBlancs(morceau);
        if (!t.isEmpty())
            return t;
    }
    return std::nullopt;
}

std::optional<QString> apercu(const VueCarteChat &vue)
{
    if (vue.enVol)
        return vue.activite ? *vue.activite : L(QStringLiteral("réfléchit"));
    for (qsizetype i = vue.messages.size() - 1; i >= 0; --i) {
        const MessageChat &m = vue.messages[i];
        if (m.role != RoleChat::moi && m.role != RoleChat::lui)
            continue;
        const auto ligne = premiereLigne(corps(m));
        if (!ligne)
            return std::nullopt;
        return m.role == RoleChat::moi ? QStringLiteral("\u203A ") + *ligne : *ligne;
    }
    return std::nullopt;
}

QString videDetail(const std::optional<QString> &hote)
{
    if (hote)
        return Lf(QStringLiteral("Il répondra depuis %@ — la conversation continue d'un jour à l'autre."), *hote);
    return L(QStringLiteral("Aucun hôte choisi — Ridaru vit sur une machine, pas ici."));
}

QString avis(const EchecHermes::Echec &echec, const QString &hote)
{
    namespace E = EchecHermes;
    if (const auto *i = std::get_if<E::Injoignable>(&echec))
        return ComptesRendusVoix::hermesInjoignable(i->hote);
    if (std::holds_alternative<E::BinaireAbsent>(echec))
        return Lf(QStringLiteral("Ridaru n'est pas installé sur %@ — « Installer Ridaru » l'y pose."), hote);
    if (const auto *h = std::get_if<E::Hermes>(&echec)) {
        const QString detail = h->message.trimmed();
        if (!detail.isEmpty())
            return Lf(QStringLiteral("Ridaru a refusé la demande sur %@ (code %d) : %@"), hote, h->code,
                      Graphemes::debut(detail, 240));
        return Lf(QStringLiteral("Ridaru a refusé la demande sur %@ (code %d)."), hote, h->code);
    }
    if (std::holds_alternative<E::TropLong>(echec))
        return ComptesRendusVoix::hermesTropLong();
    return Lf(QStringLiteral("La conversation n'a pas pu s'ouvrir sur %@ — réessayez, ou vérifiez « hermes sessions "
                             "list » là-bas."),
              hote);
}

QString motifGateway(const ReveilGateway::EchecGateway &echec, const QString &hote)
{
    namespace E = ReveilGateway::Echec;
    if (const auto *l = std::get_if<E::Liaison>(&echec))
        return Lf(QStringLiteral("La liaison directe avec %@ n'a pas pu s'ouvrir"), l->hote);
    if (std::holds_alternative<E::BinaireAbsent>(echec))
        return Lf(QStringLiteral("Ridaru n'est pas installé sur %@"), hote);
    if (std::holds_alternative<E::ServeurDesactive>(echec))
        return Lf(QStringLiteral("Le serveur d'API d'Ridaru est désactivé sur %@ (API_SERVER_ENABLED dans "
                                 "~/.hermes/.env)"),
                  hote);
    if (std::holds_alternative<E::CleIntrouvable>(echec))
        return Lf(QStringLiteral("Aucune clé d'API n'est posée sur %@ (API_SERVER_KEY dans ~/.hermes/.env)"), hote);
    if (std::holds_alternative<E::Refusee>(echec))
        return Lf(QStringLiteral("La clé d'API a été refusée par %@"), hote);
    return Lf(QStringLiteral("Ridaru tourne sur %@ mais son serveur d'API ne répond pas"), hote);
}

QString avisBascule(const BasculeHermes::Bascule &bascule)
{
    namespace B = BasculeHermes;
    if (const auto *g = std::get_if<B::GatewayIndisponible>(&bascule))
        return Lf(QStringLiteral("%@ — reprise en mode CLI, plus lent et sans mot-à-mot."), motifGateway(g->echec, g->hote));
    if (const auto *l = std::get_if<B::LiaisonCoupee>(&bascule))
        return l->auTravail
                   ? Lf(QStringLiteral("La liaison s'est coupée pendant qu'Ridaru travaillait sur %@ — sa demande "
                                       "continue là-bas. Renvoyez-la si vous voulez la suite."),
                        l->hote)
                   : Lf(QStringLiteral("La liaison directe avec %@ s'est coupée — reprise en mode CLI, plus lent."),
                        l->hote);
    if (const auto *f = std::get_if<B::FilNonReconnu>(&bascule))
        return Lf(QStringLiteral("%@ n'a pas reconnu le fil en cours — la conversation repart d'une session neuve de "
                                 "son côté."),
                  f->hote);
    const auto &o = std::get<B::OuvertureEnCLI>(bascule);
    if (o.conversation)
        return Lf(QStringLiteral("Je retrouve le fil « %@ » — cette réponse-ci arrivera d'un bloc, les suivantes en "
                                 "direct."),
                  *o.conversation);
    return L(QStringLiteral("J'ouvre un fil neuf — cette réponse-ci arrivera d'un bloc, les suivantes en direct. "
                            "Ridaru le nommera ensuite."));
}

QString libelleSonde(std::optional<bool> joignable)
{
    if (!joignable)
        return L(QStringLiteral("non sondé"));
    return *joignable ? L(QStringLiteral("répond")) : L(QStringLiteral("ne répond pas"));
}

} // namespace TexteCarteChat
