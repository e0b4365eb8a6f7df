#include "platform/StateDirectory.h"

#include <QDir>
#include <QFileInfo>

namespace StateDirectory {

namespace {

QString home(const QProcessEnvironment &env)
{
    const QString h = env.value(QStringLiteral("HOME"));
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

} // namespace

QString dossierDonnees(const QProcessEnvironment &env)
{
    const QString xdg = env.value(QStringLiteral("XDG_DATA_HOME"));
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return QDir::cleanPath(xdg);
    return home(env) + QStringLiteral("/.local/share");
}

QString url(const QProcessEnvironment &env)
{
    const QString choisi = env.value(QStringLiteral("WX_SUPPORT_DIR"));
    if (env.contains(QStringLiteral("WX_SUPPORT_DIR")) && !queDesBlancs(choisi)) {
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

QString url() { return url(QProcessEnvironment::systemEnvironment()); }

} // namespace StateDirectory
