#include "hold/ClasseurCardsModel.h"

#include "hold/VueClasseur.h"

#include <QVariantMap>

namespace {

QString ton(VueClasseur::Ton t)
{
    switch (t) {
    case VueClasseur::Ton::danger: return QStringLiteral("danger");
    case VueClasseur::Ton::warn: return QStringLiteral("warn");
    case VueClasseur::Ton::ok: return QStringLiteral("ok");
    }
    return {};
}

QVariantList colonnes(const CargoTable &t)
{
    QVariantList l;
    for (const QString &nom : t.colonnes)
        l.append(QVariantMap{{QStringLiteral("nom"), nom}, {QStringLiteral("largeur"), VueClasseur::largeurColonne(nom)}});
    return l;
}

// Per shown row: its cells (a stock figure keeps its colour), its line and provenance text.
QVariantList lignes(const ClasseurCardModel &c)
{
    const CargoTable &t = c.table;
    QVariantList l;
    for (qsizetype p = 0; p < c.rowIndices.size(); ++p) {
        const int rang = c.rowIndices[p];
        const QStringList ligne = rang >= 0 && rang < t.lignes.size() ? t.lignes[rang] : QStringList();
        QVariantList cellules;
        for (int i = 0; i < t.colonnes.size(); ++i) {
            const QString valeur = i < ligne.size() ? ligne[i] : QString();
            const auto chiffre = VueClasseur::chiffreStock(t, i, valeur);
            cellules.append(QVariantMap{{QStringLiteral("texte"), chiffre ? chiffre->texte : valeur},
                                        {QStringLiteral("ton"), chiffre ? ton(chiffre->ton) : QString()},
                                        {QStringLiteral("largeur"), VueClasseur::largeurColonne(t.colonnes[i])}});
        }
        const qint64 numero = VueClasseur::ligneFeuille(t, rang);
        l.append(QVariantMap{{QStringLiteral("cellules"), cellules},
                             {QStringLiteral("ligne"), numero},
                             {QStringLiteral("provenance"), VueClasseur::provenanceLabel(t, numero)},
                             {QStringLiteral("rayee"), p % 2 == 1}});
    }
    return l;
}

} // namespace

QVariant ClasseurCardsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_cartes.size())
        return {};
    const ClasseurCardModel &c = m_cartes.at(index.row());
    switch (role) {
    case IdRole: return c.id.toString(QUuid::WithoutBraces).toUpper();
    case TitreRole: return c.title.value_or(c.table.fichier);
    case DetailRole: return VueClasseur::detailEntete(c.table);
    case AnswerRole: return c.answer;
    case ColonnesRole: return colonnes(c.table);
    case LignesRole: return lignes(c);
    default: return {};
    }
}

QHash<int, QByteArray> ClasseurCardsModel::roleNames() const
{
    return {{IdRole, "cardId"},       {TitreRole, "titre"},       {DetailRole, "detail"},
            {AnswerRole, "answer"},   {ColonnesRole, "colonnes"}, {LignesRole, "lignes"}};
}

QString ClasseurCardsModel::idNoeud(const QUuid &id)
{
    return QStringLiteral("classeur.") + id.toString(QUuid::WithoutBraces).toUpper();
}
