#include "hold/ModeleSoute.h"

#include "hold/ClasseurCardsModel.h"
#include "hold/SouteCockpit.h"
#include "hold/VueClasseur.h"
#include "hold/VueSoute.h"
#include "shell/AppLanguage.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "state/ApparenceCockpit.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QUuid>

ModeleSoute::ModeleSoute(QObject *parent) : QObject(parent) {}

QObject *ModeleSoute::app() const { return m_app; }

void ModeleSoute::setApp(QObject *app)
{
    auto *etat = qobject_cast<AppState *>(app);
    if (etat == m_app)
        return;
    for (const auto &lien : m_liens)
        disconnect(lien);
    m_liens.clear();
    m_app = etat;
    if (etat) {
        SouteCockpit *s = &etat->soute();
        m_liens.append(connect(s, &SouteCockpit::souteVisibleChanged, this, &ModeleSoute::visibleChanged));
        ApparenceCockpit *zen = &etat->apparence();
        for (auto signal : {&ApparenceCockpit::zenModeChanged, &ApparenceCockpit::zenRevealAllChanged,
                            &ApparenceCockpit::zenRevealedAgentsChanged})
            m_liens.append(connect(zen, signal, this, &ModeleSoute::visibleChanged));
        m_liens.append(connect(s, &SouteCockpit::souteFilesChanged, this, &ModeleSoute::fichiersChanged));
        m_liens.append(connect(s, &SouteCockpit::souteAvisChanged, this, &ModeleSoute::fichiersChanged));
        m_liens.append(connect(s, &SouteCockpit::souteFilesChanged, this, &ModeleSoute::dossierChanged));
        m_liens.append(connect(s, &SouteCockpit::dossierChoisiChanged, this, &ModeleSoute::dossierChanged));
        m_liens.append(connect(s, &SouteCockpit::dossierDemande, this,
                               [this](const QString &d) {
                                   const QString dossier = QDir::cleanPath(d);
                                   emit dossierDemande(QUrl::fromLocalFile(QFileInfo(dossier).absolutePath()),
                                                       QUrl::fromLocalFile(dossier));
                               }));
    }
    emit appChanged();
    emit visibleChanged();
    emit fichiersChanged();
    emit dossierChanged();
}

bool ModeleSoute::visible() const { return m_app && m_app->soute().carteMontree(); }

QVariantList ModeleSoute::fichiers() const
{
    if (!m_app)
        return {};
    const QDateTime maintenant = m_app->horloge().maintenant();
    const bool anglais = Langue::effective() == AppLanguage::En;
    QVariantList l;
    for (const CargoFile &f : m_app->soute().souteFiles()) {
        l.append(QVariantMap{
            {QStringLiteral("nom"), f.displayName},
            {QStringLiteral("sousTitre"), f.aliasBroken ? L(QStringLiteral("alias rompu — cible introuvable"))
                                                        : VueSoute::sousTitre(f, maintenant, anglais)},
            {QStringLiteral("icone"), f.aliasBroken ? QStringLiteral("questionmark.folder")
                                      : f.isAlias   ? QStringLiteral("link")
                                                    : QStringLiteral("doc.text")},
            {QStringLiteral("alias"), f.isAlias},
            {QStringLiteral("rompu"), f.aliasBroken},
        });
    }
    return l;
}

QStringList ModeleSoute::avis() const { return m_app ? m_app->soute().souteAvis() : QStringList(); }

QString ModeleSoute::nomDossier() const { return m_app ? QFileInfo(m_app->soute().souteFolder()).fileName() : QString(); }

bool ModeleSoute::usingFallback() const { return !m_app || m_app->soute().usingFallback(); }

QAbstractItemModel *ModeleSoute::cartes() const { return m_app ? &m_app->soute().classeurCards() : nullptr; }


void ModeleSoute::fermer()
{
    if (m_app)
        m_app->soute().setSouteVisible(false);
}

void ModeleSoute::choisirDossier()
{
    if (m_app)
        m_app->soute().chooseSouteFolder();
}

QUrl ModeleSoute::dossierRetenu(const QUrl &selection, const QUrl &courant)
{
    // A dialog with nothing selected (an empty folder) still shows a folder: that one is meant.
    if (selection.isLocalFile() && !selection.toLocalFile().isEmpty())
        return selection;
    if (courant.isLocalFile() && !courant.toLocalFile().isEmpty())
        return courant;
    return {};
}

void ModeleSoute::dossierChoisi(const QUrl &selection, const QUrl &courant)
{
    const QUrl dossier = dossierRetenu(selection, courant);
    if (m_app && dossier.isLocalFile())
        m_app->soute().souteFolderChoisi(QDir::cleanPath(dossier.toLocalFile()));
}

void ModeleSoute::deposer(const QVariantList &urls)
{
    if (!m_app)
        return;
    QStringList chemins;
    for (const QVariant &u : urls)
        if (const QUrl url = u.toUrl(); url.isLocalFile())
            chemins.append(url.toLocalFile());
    if (!chemins.isEmpty())
        m_app->soute().addSouteAliases(chemins);
}

void ModeleSoute::ouvrirFichier(int rang)
{
    if (!m_app)
        return;
    const QList<CargoFile> &fichiers = m_app->soute().souteFiles();
    if (rang < 0 || rang >= fichiers.size() || fichiers[rang].aliasBroken)
        return;
    m_app->soute().ouvrirClasseur(fichiers[rang].url, std::nullopt);
}

void ModeleSoute::fermerClasseur(const QString &cardId)
{
    if (m_app)
        m_app->soute().removeClasseurCard(QUuid::fromString(cardId));
}

void ModeleSoute::ouvrirLigne(const QString &cardId, int position)
{
    if (!m_app)
        return;
    const auto carte = m_app->soute().classeurCards().carte(QUuid::fromString(cardId));
    if (!carte || position < 0 || position >= carte->rowIndices.size())
        return;
    m_app->soute().ouvrirClasseur(carte->table.sourceURL, VueClasseur::ligneFeuille(carte->table, carte->rowIndices[position]));
}
