#include "settings/ModeleLangue.h"

#include "shell/MenuActions.h"

#include <QVariantMap>

ModeleLangue::ModeleLangue(QObject *parent) : QObject(parent), m_langue(Langue::current()) {}

QString ModeleLangue::langue() const { return toRaw(m_langue); }

QVariantList ModeleLangue::choix() const
{
    QVariantList liste;
    const QStringList libelles = MenuActions::libellesLangues();
    for (AppLanguage l : Langue::toutes)
        liste.append(QVariantMap{{QStringLiteral("valeur"), toRaw(l)}, {QStringLiteral("libelle"), libelles[int(l)]}});
    return liste;
}

void ModeleLangue::choisir(const QString &raw)
{
    const auto l = appLanguageFromRaw(raw);
    if (!l || *l == m_langue)
        return;
    m_langue = *l;
    emit langueChange();
    Langue::setCurrent(*l);
}
