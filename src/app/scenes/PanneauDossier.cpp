#include "scenes/PanneauDossier.h"

PanneauDossier &PanneauDossier::partage()
{
    static PanneauDossier *panneau = new PanneauDossier;
    return *panneau;
}

void PanneauDossier::demander(const QString &titre, const QString &message, const QString &bouton,
                              const QString &depart, std::function<void(const QString &)> choisi)
{
    m_titre = message.isEmpty() ? titre : titre + QStringLiteral(" — ") + message;
    m_bouton = bouton;
    m_depart = QUrl::fromLocalFile(depart);
    m_choisi = std::move(choisi);
    emit demande();
}

void PanneauDossier::choisir(const QUrl &dossier)
{
    auto choisi = std::exchange(m_choisi, nullptr);
    // Only a folder of this machine opens a scene; anything else is no answer.
    if (choisi && dossier.isLocalFile() && !dossier.toLocalFile().isEmpty())
        choisi(dossier.toLocalFile());
}

void PanneauDossier::annuler()
{
    m_choisi = nullptr;
}
