#include "focus/ModeleAmbiancesPanneau.h"

#include "focus/OperationsAmbiance.h"

#include <QVariantMap>

namespace {

std::optional<Ambiance> montree(const QString &id)
{
    if (auto a = Ambiance::parId(id))
        return a;
    if (Ambiance::toutes().isEmpty())
        return std::nullopt;
    return Ambiance::toutes().first();
}

} // namespace

ModeleAmbiancesPanneau::ModeleAmbiancesPanneau(QObject *parent) : QObject(parent) {}

QVariantList ModeleAmbiancesPanneau::presets() const
{
    QVariantList l;
    for (const Ambiance &a : Ambiance::toutes())
        l.append(QVariantMap{{QStringLiteral("id"), a.id}, {QStringLiteral("titre"), PhrasesAmbiance::titre(a)}});
    return l;
}

QString ModeleAmbiancesPanneau::choisie() const
{
    const auto a = montree(m_choisie);
    return a ? a->id : QString();
}

void ModeleAmbiancesPanneau::choisir(const QString &id)
{
    if (id == m_choisie)
        return;
    const QString avant = texte();
    m_choisie = id;
    // The field's text changed with the preset: what it now shows is written back for it.
    if (const auto a = montree(m_choisie); a && texte() != avant)
        MusiqueAmbianceReglage::poser(texte(), *a);
    emit changed();
}

QString ModeleAmbiancesPanneau::texte() const
{
    const auto a = montree(m_choisie);
    if (!a)
        return {};
    if (const auto it = m_saisies.constFind(a->id); it != m_saisies.cend())
        return *it;
    return MusiqueAmbianceReglage::surcharge(*a).value_or(QString());
}

QString ModeleAmbiancesPanneau::origine() const
{
    const auto a = montree(m_choisie);
    return a ? MusiqueAmbianceReglage::origine(*a, MusiqueAmbianceReglage::surcharge(*a)) : QString();
}

bool ModeleAmbiancesPanneau::defautVisible() const
{
    const auto a = montree(m_choisie);
    return a && MusiqueAmbianceReglage::surcharge(*a).has_value();
}

void ModeleAmbiancesPanneau::editer(const QString &texte)
{
    const auto a = montree(m_choisie);
    if (!a)
        return;
    m_saisies.insert(a->id, texte);
    MusiqueAmbianceReglage::poser(texte, *a);
    emit changed();
}

void ModeleAmbiancesPanneau::defaut()
{
    const auto a = montree(m_choisie);
    if (!a)
        return;
    m_saisies.insert(a->id, QString());
    MusiqueAmbianceReglage::poser(std::nullopt, *a);
    emit changed();
}
