#include "windows/CarteTerminal.h"

#include "transcripts/SourceJournal.h"

#include "cards/Palette.h"
#include "kit/agents/SaisieTerminal.h"
#include "kit/texte/Graphemes.h"
#include "shell/Traduction.h"
#include "terminals/SessionTerminal.h"

#include <QFileInfo>

namespace CarteTerminal {

Corps corps(bool surfaceMontee, const EtatTerminal &vie, bool aTourne)
{
    return surfaceMontee && (CycleTerminal::estVivant(vie) || aTourne) ? Corps::terminal : Corps::fin;
}

QString fin(const EtatTerminal &vie)
{
    return CycleTerminal::estFini(vie) ? CycleTerminal::libelle(vie) : QString();
}

QString attente(const QList<TexteEnAttente> &textes)
{
    const QString net = SaisieTerminal::nettoyer(textes.value(0).texte).simplified();
    QString debut = Graphemes::debut(net, 32);
    if (debut.size() < net.size())
        debut += u'…';
    return textes.size() == 1 ? Lf(QStringLiteral("1 texte en attente · « %@ »"), debut)
                              : Lf(QStringLiteral("%lld textes en attente · « %@ »"), qint64(textes.size()), debut);
}

QString attenteAide(const QString &nom, const QList<TexteEnAttente> &textes)
{
    return Lf(QStringLiteral("Pas encore tapé chez %@ — %@. Il le sera dès que possible ; sinon il ira dans le "
                             "presse-papiers, et je vous le dirai."),
              nom, textes.value(0).raison);
}

QColor teinte(TeinteLanceur teinte)
{
    switch (teinte) {
    case TeinteLanceur::accent:
        return Palette::couleur(Palette::Couleur::orchestrator);
    case TeinteLanceur::forge:
        return Palette::couleur(Palette::Couleur::forge);
    case TeinteLanceur::alerte:
        return QColor::fromRgbF(1.0f, 0.62f, 0.24f, 1.0f);
    case TeinteLanceur::ok:
        return Palette::couleur(Palette::Couleur::ok);
    }
    return Palette::couleur(Palette::Couleur::orchestrator);
}

QString detail(const SessionTerminal &session)
{
    if (!session.titre.isEmpty())
        return session.titre;
    QString cwd = session.cwd;
    while (cwd.size() > 1 && cwd.endsWith(u'/'))
        cwd.chop(1);
    return QFileInfo(cwd).fileName().isEmpty() ? cwd : QFileInfo(cwd).fileName();
}

QString etiquette(const SessionTerminal &session)
{
    return Lf(QStringLiteral("Terminal %@ — %@"), session.nom, session.cli.titre);
}

QStringList fichiersRecents(const QStringList &fichiers)
{
    return QStringList(fichiers.rbegin(), fichiers.rend());
}

QString titreFichier(const QString &chemin)
{
    const QStringList morceaux = chemin.split(u'/', Qt::SkipEmptyParts);
    return morceaux.isEmpty() ? chemin : morceaux.last();
}

bool aUnLecteurDeTranscription(const QString &cliId)
{
    return SourceJournal::pour(cliId) != nullptr;
}

} // namespace CarteTerminal

bool MainDuClavier::setTerminalMontre(bool montre, quint64 geste)
{
    const bool apparait = montre && !m_montre;
    m_montre = montre;
    return apparait && m_active && geste == m_gesteActivation;
}

bool MainDuClavier::setActive(bool active, quint64 gesteDemande, quint64 geste)
{
    const bool devient = active && !m_active;
    m_active = active;
    if (devient)
        m_gesteActivation = gesteDemande;
    return devient && m_montre && geste == gesteDemande;
}

void NomEditable::cliquer(const QString &nomActuel)
{
    if (m_edite)
        return;
    m_saisie = nomActuel;
    m_edite = true;
    m_champActif = true;
}

void NomEditable::taper(const QString &texte)
{
    if (m_edite)
        m_saisie = texte;
}

void NomEditable::perdreLeFocus()
{
    m_champActif = false;
}

std::optional<QString> NomEditable::valider()
{
    if (!m_edite)
        return std::nullopt;
    m_edite = false;
    m_champActif = false;
    return m_saisie;
}

void NomEditable::echapper()
{
    m_edite = false;
    m_champActif = false;
}
