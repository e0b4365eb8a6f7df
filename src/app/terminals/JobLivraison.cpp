#include "terminals/JobLivraison.h"

#include <QUuid>

bool estEnCours(const EtatLivraison &etat)
{
    return std::holds_alternative<EtatsLivraison::EnFile>(etat) ||
           std::holds_alternative<EtatsLivraison::AttenteEcho>(etat);
}

JobLivraison JobLivraison::nouveau(const QString &session, const QString &texte, NatureLivraison nature,
                                   const QDateTime &maintenant)
{
    JobLivraison job;
    job.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    job.session = session;
    job.texte = texte;
    job.nature = nature;
    job.enfileA = maintenant;
    return job;
}
