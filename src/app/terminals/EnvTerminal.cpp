#include "terminals/EnvTerminal.h"

#include "kit/agents/RechercheOutil.h"

#include <QProcessEnvironment>

#include <clocale>

namespace EnvTerminal {

const QSet<QString> &aRetirer()
{
    static const QSet<QString> noms{QStringLiteral("WX_DEMO_SEED"),
                                    QStringLiteral("WX_SUPPORT_DIR"),
                                    QStringLiteral("WX_HERO"),
                                    QStringLiteral("WX_BENCH"),
                                    QStringLiteral("OS_ACTIVITY_DT_MODE"),
                                    QStringLiteral("CFFIXED_USER_HOME")};
    return noms;
}

const QStringList &prefixesARetirer()
{
    static const QStringList prefixes{QStringLiteral("CLAUDE_CODE_"), QStringLiteral("CLAUDECODE")};
    return prefixes;
}

QStringList dossiersParDefaut(const QString &home)
{
    return {QStringLiteral("/usr/bin"),          QStringLiteral("/bin"),
            QStringLiteral("/usr/sbin"),         QStringLiteral("/sbin"),
            QStringLiteral("/usr/local/bin"),    QStringLiteral("/opt/homebrew/bin"),
            home + QStringLiteral("/.local/bin")};
}

QString langueParDefaut()
{
    // Asking the C library is the honest test of whether the locale is generated here.
    static const QString langue = [] {
        const char *avant = std::setlocale(LC_CTYPE, nullptr);
        const std::string sauve = avant ? avant : "C";
        const bool francais = std::setlocale(LC_CTYPE, "fr_FR.UTF-8") != nullptr;
        std::setlocale(LC_CTYPE, sauve.c_str());
        return francais ? QStringLiteral("fr_FR.UTF-8") : QStringLiteral("C.UTF-8");
    }();
    return langue;
}

QMap<QString, QString> curer(const QMap<QString, QString> &base, const QString &home,
                             const std::optional<QString> &cwd)
{
    QMap<QString, QString> env = base;
    for (const QString &nom : aRetirer())
        env.remove(nom);
    for (auto it = env.begin(); it != env.end();) {
        const bool retirer = std::any_of(prefixesARetirer().begin(), prefixesARetirer().end(),
                                         [&](const QString &p) { return it.key().startsWith(p); });
        it = retirer ? env.erase(it) : std::next(it);
    }
    env.insert(QStringLiteral("TERM"), QStringLiteral("xterm-256color"));
    env.insert(QStringLiteral("COLORTERM"), QStringLiteral("truecolor"));
    env.insert(QStringLiteral("TERM_PROGRAM"), QStringLiteral("Harlune"));
    env.insert(QStringLiteral("HOME"), home);
    if (cwd)
        env.insert(QStringLiteral("PWD"), *cwd);
    if (!env.contains(QStringLiteral("LANG")))
        env.insert(QStringLiteral("LANG"), langueParDefaut());

    QStringList chemin = env.value(QStringLiteral("PATH")).split(u':', Qt::SkipEmptyParts);
    // The login shell's folders last: a tool found there may need a neighbour (node for an
    // npm install) that a desktop session's PATH lacks.
    for (const QString &dossier : dossiersParDefaut(home) + RechercheOutil::dossiersConnexion())
        if (!chemin.contains(dossier))
            chemin.push_back(dossier);
    env.insert(QStringLiteral("PATH"), chemin.join(u':'));
    return env;
}

QStringList enTableau(const QMap<QString, QString> &env)
{
    // QMap orders its keys with QString's operator<, which compares UTF-16 code units:
    // the plain code-point order for every variable name in practice.
    QStringList tableau;
    tableau.reserve(env.size());
    for (auto it = env.cbegin(); it != env.cend(); ++it)
        tableau.push_back(it.key() + u'=' + it.value());
    return tableau;
}

QMap<QString, QString> environnementProcessus()
{
    const QProcessEnvironment pe = QProcessEnvironment::systemEnvironment();
    QMap<QString, QString> env;
    for (const QString &k : pe.keys())
        env.insert(k, pe.value(k));
    return env;
}

} // namespace EnvTerminal
