#include "windows/OutilsFenetres.h"

#include "windows/EffetsTuile.h"

#include <QDateTime>
#include <QGuiApplication>

QString OutilsFenetresQml::modeComete(bool actif, bool adressee, bool reduitLeMouvement, bool paused,
                                      bool gele, bool zen) const
{
    switch (EffetsTuile::comete(actif, adressee, reduitLeMouvement, paused, gele, zen)) {
    case EffetsTuile::Comete::rien:
        return QStringLiteral("rien");
    case EffetsTuile::Comete::fixe:
        return QStringLiteral("fixe");
    case EffetsTuile::Comete::anime:
        return QStringLiteral("anime");
    }
    return QStringLiteral("rien");
}

double OutilsFenetresQml::phaseComete() const
{
    return EffetsTuile::phaseComete(QDateTime::currentDateTimeUtc());
}

QColor OutilsFenetresQml::couleurLiseret(bool actif, const QColor &accent) const
{
    return EffetsTuile::couleurLiseret(actif, accent);
}

QString OutilsFenetresQml::libelleAgrandirTuile(bool agrandie) const
{
    return EffetsTuile::libelleAgrandirTuile(agrandie);
}

bool OutilsFenetresQml::ctrlTenu() const
{
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}
