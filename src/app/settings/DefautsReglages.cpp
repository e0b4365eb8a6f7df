#include "settings/DefautsReglages.h"

#include "platform/UserDefaults.h"

#include <QCoreApplication>

DefautsReglages &DefautsReglages::partage()
{
    static DefautsReglages *const instance = new DefautsReglages(qApp);
    return *instance;
}

QVariant DefautsReglages::lire(const QString &cle, const QVariant &defaut) const
{
    const QVariant valeur = UserDefaults::ouvrir()->value(cle);
    return valeur.isValid() ? valeur : defaut;
}

void DefautsReglages::ecrire(const QString &cle, const QVariant &valeur)
{
    {
        const auto reglages = UserDefaults::ouvrir();
        if (valeur.isValid() && !valeur.isNull())
            reglages->setValue(cle, valeur);
        else
            reglages->remove(cle);
        reglages->sync();
    }
    ++m_revision;
    emit changee(cle);
}

void DefautsReglages::relire()
{
    ++m_revision;
    emit changee({});
}
