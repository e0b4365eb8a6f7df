#include "brains/BrainSante.h"

#include "shell/Traduction.h"

#include <QLocale>

#include <cmath>

namespace BrainSanteCalcul {

QString heureCourte(const QDateTime &date)
{
    const QLocale locale(Langue::effective() == AppLanguage::En ? QStringLiteral("en_US") : QStringLiteral("fr_FR"));
    return locale.toString(date.toLocalTime(), QStringLiteral("HH:mm"));
}

QString libelle(const BrainSante &sante)
{
    if (const auto *p = std::get_if<Sante::Proche>(&sante))
        return QString::number(std::llround(p->pourcent)) + QStringLiteral(" %");
    if (const auto *p = std::get_if<Sante::EnPause>(&sante))
        return Lf(QStringLiteral("pause %@"), heureCourte(p->jusqua));
    if (std::holds_alternative<Sante::Absent>(sante))
        return L(QStringLiteral("absent"));
    return L(QStringLiteral("dispo"));
}

} // namespace BrainSanteCalcul
