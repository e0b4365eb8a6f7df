#include "voice/FXVocalBus.h"

#include <QProcessEnvironment>

#include <charconv>
#include <cstdio>

namespace {

// The shortest decimal that reads back to the same number, always with a fraction: 0.0,
// 0.08, 0.24 (never 0.24000000000000002).
QString decimalCourt(double valeur)
{
    char tampon[64];
    const auto [fin, erreur] = std::to_chars(tampon, tampon + sizeof tampon, valeur);
    QString texte = erreur == std::errc() ? QString::fromLatin1(tampon, int(fin - tampon)) : QString::number(valeur);
    if (!texte.contains(u'.') && !texte.contains(u'e') && !texte.contains(u'n') && !texte.contains(u'i'))
        texte += QStringLiteral(".0");
    return texte;
}

} // namespace

QString FXVocalBus::nomSource(SourceTrait source)
{
    switch (source) {
    case SourceTrait::orbeMicro: return QStringLiteral("orbeMicro");
    case SourceTrait::barreCommande: return QStringLiteral("barreCommande");
    case SourceTrait::bordEcran: return QStringLiteral("bordEcran");
    }
    return {};
}

QString FXVocalBus::ligneTrace(const Trait &t)
{
    return QStringLiteral("[FX] emettre cible=") + t.cible + QStringLiteral(" source=") + nomSource(t.source) +
           QStringLiteral(" inverse=") + (t.inverse ? QStringLiteral("true") : QStringLiteral("false")) +
           QStringLiteral(" delai=") + decimalCourt(t.delai) + u'\n';
}

void FXVocalBus::emettre(const QList<Trait> &nouveaux)
{
    if (nouveaux.isEmpty())
        return;
    // Read at every call, so a test can switch it on and off.
    if (QProcessEnvironment::systemEnvironment().value(QStringLiteral("WX_TRACE_FX")) == u"1") {
        for (const Trait &t : nouveaux)
            std::fputs(ligneTrace(t).toUtf8().constData(), stderr);
        std::fflush(stderr);
    }
    if (traits_.size() + nouveaux.size() < 4) {
        traits_.append(nouveaux);
    } else {
        Trait seul = nouveaux.last();
        seul.id = QUuid::createUuid();
        seul.delai = 0;
        seul.centreSecoursMonde.reset();
        traits_ = {seul};
    }
    emit traitsChanged();
}

void FXVocalBus::retirerTrait(const QString &id)
{
    const QUuid uuid(id);
    const auto n = traits_.removeIf([&](const Trait &t) { return t.id == uuid; });
    if (n > 0)
        emit traitsChanged();
}

QVariantList FXVocalBus::traitsPourVue() const
{
    QVariantList liste;
    for (const Trait &t : traits_) {
        QVariantMap m{{QStringLiteral("id"), t.id.toString(QUuid::WithoutBraces)},
                      {QStringLiteral("source"), nomSource(t.source)},
                      {QStringLiteral("cible"), t.cible},
                      {QStringLiteral("inverse"), t.inverse},
                      {QStringLiteral("delai"), t.delai}};
        if (t.centreSecoursMonde)
            m.insert(QStringLiteral("centre"), *t.centreSecoursMonde);
        liste.append(m);
    }
    return liste;
}
