#include "platform/StateDirectory.h"

#include <QDir>
#include <QFileInfo>

namespace StateDirectory {

namespace {

// The variables are looked up one by one: copying the whole environment, as
// QProcessEnvironment::systemEnvironment() does, costs far more than the few read here, and
// the state directory is asked for on every status reading of every agent.
struct Environnement {
    const QProcessEnvironment *env = nullptr; // the process's own environment when null

    bool contient(const QString &nom) const
    {
        return env ? env->contains(nom) : qEnvironmentVariableIsSet(nom.toLocal8Bit().constData());
    }
    QString valeur(const QString &nom) const
    {
        return env ? env->value(nom) : qEnvironmentVariable(nom.toLocal8Bit().constData());
    }
};

QString home(const Environnement &env)
{
    const QString h = env.valeur(QStringLiteral("HOME"));
    return h.isEmpty() ? QDir::homePath() : h;
}

// Spaces and tabs only: a path made of line breaks is odd but is the user's own choice.
bool queDesBlancs(const QString &s)
{
    for (QChar c : s)
        if (c != u' ' && c != u'\t')
            return false;
    return true;
}

QString dossierDonnees(const Environnement &env)
{
    const QString xdg = env.valeur(QStringLiteral("XDG_DATA_HOME"));
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return QDir::cleanPath(xdg);
    return home(env) + QStringLiteral("/.local/share");
}

QString url(const Environnement &env)
{
    const QString choisi = env.valeur(QStringLiteral("WX_SUPPORT_DIR"));
    if (env.contient(QStringLiteral("WX_SUPPORT_DIR")) && !queDesBlancs(choisi)) {
        if (choisi == u'~')
            return home(env);
        if (choisi.startsWith(QStringLiteral("~/")))
            return home(env) + choisi.mid(1);
        return choisi;
    }

    const QString parent = dossierDonnees(env);
    const QString etat = parent + QStringLiteral("/Wexmoor");
    const QString ancien = parent + QStringLiteral("/Orlavane");
    // The product's former name: its state moves over once, and never over an existing one.
    if (!QFileInfo::exists(etat) && QFileInfo(ancien).isDir())
        QDir().rename(ancien, etat);
    return etat;
}

} // namespace

QString dossierDonnees(const QProcessEnvironment &env) { return dossierDonnees(Environnement{&env}); }

QString url(const QProcessEnvironment &env) { return url(Environnement{&env}); }

QString url() { return url(Environnement{}); }

} // namespace StateDirectory
