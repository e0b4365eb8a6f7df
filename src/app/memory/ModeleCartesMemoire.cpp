#include "memory/ModeleCartesMemoire.h"

#include "cards/CarteMemoire.h"
#include "memory/MemoireCardsModel.h"
#include "memory/MemoireCrew.h"
#include "memory/SkillsStore.h"
#include "shell/Traduction.h"
#include "state/AppState.h"

#include <QUuid>

namespace {

std::optional<MemoireHit> hitDe(AppState *app, const QString &cardId, int rang)
{
    if (!app)
        return std::nullopt;
    const auto carte = app->memoireCrew().memoireCards().carte(QUuid::fromString(cardId));
    if (!carte || rang < 0 || rang >= carte->hits.size())
        return std::nullopt;
    return carte->hits.at(rang);
}

} // namespace

ModeleCartesMemoire::ModeleCartesMemoire(QObject *parent) : QObject(parent) {}

QObject *ModeleCartesMemoire::app() const
{
    return m_app;
}

void ModeleCartesMemoire::setApp(QObject *app)
{
    auto *etat = qobject_cast<AppState *>(app);
    if (etat == m_app)
        return;
    for (const auto &lien : m_liens)
        disconnect(lien);
    m_liens.clear();
    m_app = etat;
    if (etat) {
        m_liens.append(connect(&etat->memoireCrew(), &MemoireCrew::leconsAfficheesChanged, this,
                               &ModeleCartesMemoire::leconsChanged));
        m_liens.append(connect(&etat->memoireCrew().skillsStore(), &SkillsStore::skillsChanged, this,
                               &ModeleCartesMemoire::skillsChanged));
    }
    emit appChanged();
    emit leconsChanged();
    emit skillsChanged();
}

QAbstractItemModel *ModeleCartesMemoire::cartes() const
{
    return m_app ? &m_app->memoireCrew().memoireCards() : nullptr;
}

QVariantList ModeleCartesMemoire::lecons() const
{
    QVariantList l;
    if (!m_app)
        return l;
    for (const Lecon &lecon : m_app->memoireCrew().leconsAffichees())
        l.append(QVariantMap{{QStringLiteral("id"), lecon.id},
                             {QStringLiteral("cle"), CarteMemoire::cleLecon(lecon.id)},
                             {QStringLiteral("titre"), lecon.titre},
                             {QStringLiteral("date"), CarteMemoire::date(lecon.date)},
                             {QStringLiteral("portee"), libelle(lecon.portee)},
                             {QStringLiteral("corps"), lecon.corps}});
    return l;
}

QVariantList ModeleCartesMemoire::skills() const
{
    QVariantList l;
    if (!m_app)
        return l;
    for (const Skill &s : m_app->memoireCrew().skillsStore().skills())
        l.append(QVariantMap{
            {QStringLiteral("id"), s.id},
            {QStringLiteral("nom"), s.nom},
            {QStringLiteral("description"), s.description},
            {QStringLiteral("parAgent"), s.origine == u"agent"},
            {QStringLiteral("active"), s.active},
            {QStringLiteral("outils"), s.requiresTools.isEmpty()
                                           ? QString()
                                           : Lf(QStringLiteral("outils requis : %@"), s.requiresTools.join(QStringLiteral(", ")))},
        });
    return l;
}

void ModeleCartesMemoire::fermer(const QString &cardId)
{
    if (m_app)
        m_app->memoireCrew().removeMemoireCard(QUuid::fromString(cardId));
}

void ModeleCartesMemoire::reinjecter(const QString &cardId, int rang)
{
    if (const auto hit = hitDe(m_app, cardId, rang))
        m_app->memoireCrew().reinjecter(*hit);
}

void ModeleCartesMemoire::perimee(const QString &cardId, int rang)
{
    if (const auto hit = hitDe(m_app, cardId, rang))
        m_app->memoireCrew().marquerPerimee(hit->source, hit->sourceId);
}

void ModeleCartesMemoire::editerFiche(const QString &cardId, int rang, const QString &texte)
{
    if (const auto hit = hitDe(m_app, cardId, rang))
        m_app->memoireCrew().editerFicheMemoire(hit->source, hit->sourceId, texte);
}

void ModeleCartesMemoire::editerLecon(const QString &id, const QString &texte)
{
    if (m_app)
        m_app->memoireCrew().editerLecon(id, texte);
}

void ModeleCartesMemoire::basculerSkill(const QString &id)
{
    if (m_app)
        m_app->memoireCrew().basculerSkill(id);
}

QVariantMap ModeleCartesMemoire::basculerEdition(const QString &edite, const QString &brouillon, const QString &cle,
                                                 const QString &texte) const
{
    CarteMemoire::Edition e{edite.isEmpty() ? std::nullopt : std::optional<QString>(edite), brouillon};
    e.basculer(cle, texte);
    return {{QStringLiteral("edite"), e.edite.value_or(QString())}, {QStringLiteral("brouillon"), e.brouillon}};
}
