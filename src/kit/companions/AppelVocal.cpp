#include "kit/companions/AppelVocal.h"

#include "kit/json/EcrivainJSON.h"

#include <QJsonObject>
#include <QMetaType>

AppelVocal::AppelVocal(const QString &motif, const std::optional<QString> &session, const std::optional<QString> &hote,
                       std::optional<EtatAppeau> etat)
    : m_motif(ContratAppeau::texteCourt(motif, maxMotif))
{
    const ContratAppeau::Sujet s = ContratAppeau::sujet(session, hote, etat);
    m_session = s.session;
    m_hote = s.hote;
    m_etat = s.etat;
}

std::optional<QByteArray> AppelVocal::corpsJSON() const
{
    QJsonObject o{{QStringLiteral("motif"), m_motif}};
    ContratAppeau::Sujet{m_session, m_hote, m_etat}.ecrire(o);
    return EcrivainJSON::ecrire(o);
}

namespace ContratAppel {

namespace {

std::optional<QString> texte(const QVariantMap &infos, const QString &cle)
{
    const auto it = infos.constFind(cle);
    if (it == infos.cend() || it->typeId() != QMetaType::QString)
        return std::nullopt;
    return it->toString();
}

} // namespace

std::optional<AppelVocal> appel(const QVariantMap &infos)
{
    const auto motif = texte(infos, QStringLiteral("motif"));
    if (!motif || ContratAppeau::texteCourt(*motif, AppelVocal::maxMotif).isEmpty())
        return std::nullopt;
    std::optional<QString> session = texte(infos, QStringLiteral("session"));
    if (session && !ContratAppeau::nomTmuxValide(*session))
        session.reset();
    const auto etat = texte(infos, QStringLiteral("etat"));
    return AppelVocal(*motif, session, texte(infos, QStringLiteral("hote")),
                      etat ? etatAppeauFromRaw(*etat) : std::nullopt);
}

QString nomAffiche(const AppelVocal &appel)
{
    return appel.session() && !appel.session()->isEmpty() ? *appel.session() : motifDeRepli;
}

QString preambule(const AppelVocal &appel, SensAppel sens)
{
    QString t = QStringLiteral("TU ES AU TÉLÉPHONE. ");
    if (sens == SensAppel::sortant)
        t += QStringLiteral("C'est L'HUMAIN qui vient de t'appeler, très probablement en "
                            "conduisant : il a les mains prises et l'écran hors de portée. "
                            "Trois règles, dans cet ordre :\n"
                            "1. TU N'ANNONCES RIEN. « Je t'écoute », et tu te tais. Pas de "
                            "bilan spontané, pas de « bonjour, je suis l'assistant », pas "
                            "de liste de ce que tu sais faire.\n");
    else
        t += QStringLiteral("C'est un APPEL que TU as passé à l'humain, "
                            "pas une consigne qu'il t'a donnée. Trois règles, dans cet ordre :\n"
                            "1. TU PARLES EN PREMIER, et brièvement : le motif de l'appel (") +
             appel.motif() +
             QStringLiteral("), rien d'autre. Pas de préambule, pas de « bonjour, "
                            "je suis l'assistant ».\n");
    t += QStringLiteral("2. TU ES BREF. On répond au téléphone en marchant : une phrase par "
                        "tour, jamais de liste, jamais de pavé. S'il faut détailler, propose "
                        "de le mettre à l'écran plutôt que de le réciter.\n"
                        "3. QUAND C'EST DIT, TU CONCLUS. « C'est bon », « merci », « ok » : "
                        "tu résumes en une phrase ce que tu as fait et tu te tais. "
                        "Tu ne relances jamais une conversation qui vient de se terminer.\n");
    if (appel.session()) {
        t += QStringLiteral("\nL'APPEL PORTE SUR ") + *appel.session();
        if (appel.etat() == EtatAppeau::besoin)
            t += QStringLiteral(", qui ATTEND UNE RÉPONSE (un feu vert, un choix). C'est probablement ce que "
                                "l'humain veut te donner.");
        else if (appel.etat() == EtatAppeau::fini)
            t += QStringLiteral(", qui a FINI son travail.");
        else
            t += u'.';
    }
    return t;
}

QString consigneDOuverture(const AppelVocal &appel, SensAppel sens)
{
    if (sens == SensAppel::sortant)
        return QStringLiteral("La personne vient de T'APPELER — c'est elle qui a composé, pas toi. Dis TROIS MOTS au "
                              "plus (« je t'écoute »), sans te présenter et sans rien annoncer, puis TAIS-TOI et "
                              "écoute.");
    // An agent that has finished asks for nothing: announcing a request for approval would
    // have the user approve a question nobody asked.
    const QString annonce = appel.etat() == EtatAppeau::fini
                                ? QStringLiteral("« Votre agent a fini : ")
                                : QStringLiteral("« Votre agent vous demande votre accord pour : ");
    QString t = QStringLiteral("La personne vient de décrocher. Adresse-toi directement à elle. "
                               "Dis en UNE phrase courte : ") +
                annonce + appel.motif() + QStringLiteral(". »");
    if (appel.session()) {
        t += QStringLiteral(" Le résumé concerne l'agent ") + *appel.session();
        if (appel.etat() == EtatAppeau::besoin)
            t += QStringLiteral(", qui attend une réponse.");
        else if (appel.etat() == EtatAppeau::fini)
            t += QStringLiteral(", qui a fini.");
        else
            t += u'.';
    }
    return t + QStringLiteral(" Puis TAIS-TOI et écoute.");
}

ContratVoix contrat(const AppelVocal &appel, SensAppel sens, const QList<ComptesRendusVoix::EtatAgent> &sessions,
                    const std::optional<PlateauMac> &porte)
{
    ContratVoix c = ContratVoix::ravinel(sessions, porte);
    c.instructions = preambule(appel, sens) + QStringLiteral("\n\n") + c.instructions;
    return c;
}

} // namespace ContratAppel
