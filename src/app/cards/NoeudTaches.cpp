#include "cards/NoeudTaches.h"

#include "door/LedgerPorte.h"
#include "headless/CarteHeadless.h"
#include "shell/Traduction.h"
#include "state/AppState.h"

namespace NoeudTaches {

QString compte(qint64 n)
{
    if (n == 0)
        return L(QStringLiteral("aucune tâche"));
    if (n == 1)
        return L(QStringLiteral("1 tâche"));
    return Lf(QStringLiteral("%lld tâches"), n);
}

QString libelle(std::optional<EtatHeadless> etat, bool carteAbsente)
{
    if (carteAbsente)
        return L(QStringLiteral("inconnu"));
    if (!etat)
        return L(QStringLiteral("en attente"));
    return EtatsHeadless::libelle(*etat);
}

QString suffixeVerify(std::optional<bool> passee)
{
    if (!passee)
        return {};
    return *passee ? L(QStringLiteral(" — vérification réussie")) : L(QStringLiteral(" — vérification échouée"));
}

Attention attention(std::optional<EtatHeadless> etat, bool carteAbsente)
{
    if (carteAbsente || !etat)
        return Attention::Repos;
    switch (*etat) {
    case EtatHeadless::lancee:
    case EtatHeadless::travaille:
    case EtatHeadless::rend:
        return Attention::Travaille;
    case EtatHeadless::finieSucces:
        return Attention::Fini;
    case EtatHeadless::attendPermission:
    case EtatHeadless::finieEchec:
    case EtatHeadless::interrompue:
        break;
    }
    return Attention::BesoinDeVous;
}

} // namespace NoeudTaches

ModeleTaches::ModeleTaches(QObject *parent) : QAbstractListModel(parent) {}

QObject *ModeleTaches::app() const { return m_app; }

void ModeleTaches::setApp(QObject *objet)
{
    auto *app = qobject_cast<AppState *>(objet);
    if (app == m_app)
        return;
    for (const auto &lien : std::as_const(m_liens))
        disconnect(lien);
    m_liens.clear();
    m_app = app;
    if (app)
        m_liens << connect(&app->ledgerPorte(), &LedgerPorte::tachesChanged, this, &ModeleTaches::relire)
                << connect(&app->cartesHeadless(), &StoreCartesHeadless::cartesChanged, this, &ModeleTaches::relire);
    relire();
    emit appChanged();
}

void ModeleTaches::masquer()
{
    if (m_app)
        m_app->ledgerPorte().setNoeudMasque(true);
}

// Rows come and go with the ledger and the open cards; a card's own change repaints its rows.
void ModeleTaches::relire()
{
    beginResetModel();
    for (const auto &lien : std::as_const(m_liensCartes))
        disconnect(lien);
    m_liensCartes.clear();
    if (m_app) {
        for (CarteHeadless *carte : m_app->cartesHeadless().cartes())
            m_liensCartes << connect(carte, &CarteHeadless::vueChanged, this, [this, id = carte->id()] {
                const QList<TacheLedger> &taches = m_app->ledgerPorte().taches();
                for (int i = 0; i < taches.size(); ++i)
                    if (taches[i].id == id)
                        emit dataChanged(index(i), index(i));
            });
    }
    endResetModel();
    emit nombreChanged();
}

int ModeleTaches::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_app ? 0 : m_app->ledgerPorte().nombre();
}

QVariant ModeleTaches::data(const QModelIndex &index, int role) const
{
    if (!m_app || !index.isValid() || index.row() >= rowCount())
        return {};
    const TacheLedger &t = m_app->ledgerPorte().taches().at(index.row());
    const CarteHeadless *carte = m_app->cartesHeadless().carte(t.id);
    const std::optional<EtatHeadless> etat = carte ? carte->vue().etat : std::nullopt;
    switch (role) {
    case IdRole:
        return t.id;
    case NomRole:
        return t.nom;
    case CliRole:
        return t.cli;
    case LibelleRole:
        return NoeudTaches::libelle(etat, !carte);
    case AttentionRole:
        return toRaw(NoeudTaches::attention(etat, !carte));
    case VerifieRole:
        return !t.verifePassee ? QString() : *t.verifePassee ? QStringLiteral("reussie") : QStringLiteral("echouee");
    case AccesRole:
        return Lf(QStringLiteral("Tâche %@ — %@, %@%@"), t.nom, t.cli, NoeudTaches::libelle(etat, !carte),
                  NoeudTaches::suffixeVerify(t.verifePassee));
    default:
        return {};
    }
}

QHash<int, QByteArray> ModeleTaches::roleNames() const
{
    return {{IdRole, "identifiant"},  {NomRole, "nom"},         {CliRole, "cli"},  {LibelleRole, "libelle"},
            {AttentionRole, "attention"}, {VerifieRole, "verifie"}, {AccesRole, "acces"}};
}
