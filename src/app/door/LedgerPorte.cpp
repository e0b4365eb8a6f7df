#include "door/LedgerPorte.h"

#include "headless/CarteHeadless.h"

#include <QProcess>

LedgerPorte::LedgerPorte(QObject *parent) : QObject(parent) {}

void LedgerPorte::ajouter(const TacheLedger &tache)
{
    m_taches << tache;
    emit tachesChanged();
}

void LedgerPorte::marquerVerify(const QString &id, bool passe)
{
    for (TacheLedger &t : m_taches) {
        if (t.id == id) {
            t.verifePassee = passe;
            emit tachesChanged();
            return;
        }
    }
}

void LedgerPorte::setNoeudMasque(bool masque)
{
    if (masque == m_noeudMasque)
        return;
    m_noeudMasque = masque;
    emit noeudMasqueChanged();
}

const QStringList &LedgerPorte::idsHeadless() { return AgentHeadless::idsHeadless(); }

std::optional<AgentCLI> LedgerPorte::cliPourPondre(const QString &demande)
{
    const QString nom = demande.trimmed().toLower();
    std::optional<AgentCLI> choisi;
    if (!nom.isEmpty()) {
        for (const AgentCLI &cli : AgentCLI::tous()) {
            bool trouve = cli.id == nom;
            for (const QString &alias : cli.alias)
                trouve = trouve || alias.toLower() == nom;
            if (trouve) {
                choisi = cli;
                break;
            }
        }
    }
    if (!choisi)
        choisi = AgentCLI::claude();
    if (!idsHeadless().contains(choisi->id))
        return std::nullopt;
    return choisi;
}

int LedgerPorte::nombreBorne(qint64 demande)
{
    return int(std::clamp<qint64>(demande, 1, 5));
}

QString LedgerPorte::nomPourTache(const QString &nomDemande, int index, int total, const QStringList &pris,
                                  const QStringList &roster, qsizetype lignesAvant)
{
    const QString demande = nomDemande.trimmed();
    if (!demande.isEmpty())
        return total == 1 ? demande : demande + u' ' + QString::number(index + 1);
    for (const QString &nom : roster) {
        if (!pris.contains(nom))
            return nom;
    }
    return QStringLiteral("Tâche ") + QString::number(lignesAvant + index + 1);
}

QString LedgerPorte::statut(bool carte, std::optional<EtatHeadless> etat, const TacheLedger &tache)
{
    if (!carte || !etat)
        return QStringLiteral("en_attente");
    switch (*etat) {
    case EtatHeadless::lancee:
    case EtatHeadless::travaille:
    case EtatHeadless::rend:
        return QStringLiteral("en_cours");
    case EtatHeadless::attendPermission:
        return QStringLiteral("attend_permission");
    case EtatHeadless::finieEchec:
        return QStringLiteral("echec");
    case EtatHeadless::interrompue:
        return QStringLiteral("interrompue");
    case EtatHeadless::finieSucces:
        break;
    }
    if (tache.verify.isEmpty())
        return QStringLiteral("done");
    if (!tache.verifePassee)
        return QStringLiteral("verification");
    return *tache.verifePassee ? QStringLiteral("done") : QStringLiteral("verify_echec");
}

void LedgerPorte::jouerVerify(const QString &commande, const QString &chantier, QObject *contexte, std::function<void(bool)> fini)
{
    auto *processus = new QProcess(contexte);
    processus->setProgram(QStringLiteral("/bin/sh"));
    processus->setArguments({QStringLiteral("-lc"), commande});
    processus->setWorkingDirectory(chantier);
    processus->setStandardInputFile(QProcess::nullDevice());
    processus->setStandardOutputFile(QProcess::nullDevice());
    processus->setStandardErrorFile(QProcess::nullDevice());
    auto rendu = std::make_shared<bool>(false);
    auto conclure = [processus, rendu, fini](bool passe) {
        if (*rendu)
            return;
        *rendu = true;
        processus->deleteLater();
        if (fini)
            fini(passe);
    };
    QObject::connect(processus, &QProcess::finished, processus, [conclure](int code, QProcess::ExitStatus statut) {
        conclure(statut == QProcess::NormalExit && code == 0);
    });
    QObject::connect(processus, &QProcess::errorOccurred, processus, [conclure](QProcess::ProcessError erreur) {
        if (erreur == QProcess::FailedToStart)
            conclure(false);
    });
    processus->start();
}

