#include "cards/VuesCartes.h"

#include "settings/RangementFenetres.h"
#include "shell/Traduction.h"

#include <QDateTime>
#include <QTimeZone>

#include <cmath>

namespace VuesCartes {

Pilule pilule(AgentStatus status, const QColor &accent)
{
    using C = Palette::Couleur;
    switch (status) {
    case AgentStatus::Idle:
        return {L(QStringLiteral("en veille")), Palette::couleur(C::textFaint), GlyphePilule::point, {}};
    case AgentStatus::Working:
        return {L(QStringLiteral("actif")), accent, GlyphePilule::pulsation, {}};
    case AgentStatus::Done:
        return {L(QStringLiteral("terminé")), Palette::couleur(C::ok), GlyphePilule::symbole, QStringLiteral("checkmark")};
    case AgentStatus::Error:
        return {L(QStringLiteral("erreur")), Palette::couleur(C::danger), GlyphePilule::symbole, QStringLiteral("xmark")};
    case AgentStatus::Listening:
        return {L(QStringLiteral("à l'écoute")), Palette::couleur(C::cyanEdge), GlyphePilule::symbole,
                QStringLiteral("mic.fill")};
    }
    return {};
}

double secondesReference(qint64 msDepuisEpoch)
{
    static const qint64 reference =
        QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch();
    return double(msDepuisEpoch - reference) / 1000.0;
}

Pouls pouls(double s)
{
    return {0.65 + 0.35 * (0.5 + 0.5 * std::sin(3.2 * s)), std::fmod(s, 6.0) / 6.0 * 360.0};
}

double angleRotation(double s)
{
    return 360.0 * std::fmod(s, 2.0) / 2.0;
}

QList<Bouton> boutonsEntete(bool agrandie, bool epinglee, bool avecAgrandir, bool avecEpingler, bool avecReduire,
                            bool avecFermer)
{
    QList<Bouton> liste;
    if (avecAgrandir)
        liste.append(agrandie ? Bouton{QStringLiteral("arrow.down.right.and.arrow.up.left"),
                                       L(QStringLiteral("Restaurer le plan des fenêtres")), false, QStringLiteral("agrandir")}
                              : Bouton{QStringLiteral("arrow.up.left.and.arrow.down.right"),
                                       L(QStringLiteral("Agrandir — la surface prend toute la place")), false,
                                       QStringLiteral("agrandir")});
    if (avecEpingler)
        liste.append(epinglee ? Bouton{QStringLiteral("pin.fill"),
                                       L(QStringLiteral("Détacher — elle rejoint la grille au prochain rangement")),
                                       true, QStringLiteral("epingler")}
                              : Bouton{QStringLiteral("pin"),
                                       L(QStringLiteral("Punaiser — elle garde sa place à travers les rangements")),
                                       false, QStringLiteral("epingler")});
    if (avecReduire)
        liste.append({QStringLiteral("rectangle.compress.vertical"), L(QStringLiteral("Réduire en carte")), false,
                      QStringLiteral("reduire")});
    if (avecFermer)
        liste.append({QStringLiteral("xmark"), RangementFenetres::libelleFermer(RangementFenetres::aLaFermeture()),
                      false, QStringLiteral("fermer")});
    return liste;
}

bool pastilleVisible(const QString &etat)
{
    return etat == QLatin1StringView("travaille") || etat == QLatin1StringView("besoinDeVous");
}

Role role(AgentKind kind)
{
    using C = Palette::Couleur;
    const QString id = QStringLiteral("agent.") + toRaw(kind);
    switch (kind) {
    case AgentKind::Chef:
        return {QStringLiteral("Chef"), QStringLiteral("flag.fill"), C::warn, id};
    case AgentKind::Codeur:
        return {QStringLiteral("Forge"), QStringLiteral("hammer.fill"), C::forge, id};
    case AgentKind::Chercheur:
        return {QStringLiteral("Longue-Vue"), QStringLiteral("binoculars.fill"), C::ok, id};
    case AgentKind::Verificateur:
        return {QStringLiteral("Blitz"), QStringLiteral("checkmark.seal.fill"), C::danger, id};
    case AgentKind::Scribe:
        return {QStringLiteral("Plume"), QStringLiteral("text.book.closed.fill"), C::cyanEdge, id};
    }
    return {};
}

Estompe estompe(double contenu, double vue, double decalage)
{
    const bool deborde = contenu > vue + 1;
    return {deborde, deborde && decalage < -1, deborde && contenu + decalage > vue + 1};
}

bool suivreDerniereLigne(const QString &avant, const QString &apres)
{
    return !apres.isEmpty() && apres != avant;
}

MarqueLigne marqueLigne(const QString &glyphe)
{
    using C = Palette::Couleur;
    if (glyphe == QStringLiteral("✻"))
        return {QStringLiteral("pulsation"), std::nullopt};
    if (glyphe == QStringLiteral("⟳"))
        return {QStringLiteral("rotation"), std::nullopt};
    if (glyphe == QStringLiteral("✓"))
        return {QStringLiteral("texte"), C::ok};
    if (glyphe == QStringLiteral("✕"))
        return {QStringLiteral("texte"), C::danger};
    return {QStringLiteral("texte"), C::textFaint};
}

QColor superposer(const QColor &dessous, double o1, const QColor &dessus, double o2)
{
    const double a1 = dessous.alphaF() * o1;
    const double a2 = dessus.alphaF() * o2;
    const double a = 1 - (1 - a1) * (1 - a2);
    if (a <= 0)
        return QColor::fromRgbF(0, 0, 0, 0);
    const auto canal = [&](double c1, double c2) { return float((c2 * a2 + c1 * a1 * (1 - a2)) / a); };
    return QColor::fromRgbF(canal(dessous.redF(), dessus.redF()), canal(dessous.greenF(), dessus.greenF()),
                            canal(dessous.blueF(), dessus.blueF()), float(a));
}

} // namespace VuesCartes
