#include "voicesettings/ClesVoix.h"

#include "integrations/EnvFile.h"
#include "integrations/Secrets.h"
#include "shell/Traduction.h"

#include <QStringList>

namespace ClesVoix {

bool blanc(const QString &t)
{
    for (const QChar c : t)
        if (c != u' ' && c != u'\t')
            return false;
    return true;
}

const QList<CleVoix> &toutes()
{
    // Made again when the interface language changes, which needs no restart.
    static std::optional<AppLanguage> langue;
    static QList<CleVoix> cles;
    if (langue == Langue::effective())
        return cles;
    langue = Langue::effective();
    cles = {
        {QStringLiteral("OPENAI_API_KEY"), QStringLiteral("OpenAI Realtime"),
         L(QStringLiteral("Débloque les modes Conversationnel et Fusion — le modèle écoute et répond de sa voix.")),
         QStringLiteral("platform.openai.com"), true},
        {QStringLiteral("XAI_API_KEY"), QStringLiteral("Grok — temps réel et voix parlée"),
         L(QStringLiteral("Le temps réel de xAI, plus la voix naturelle Grok TTS à la place de celle du système, "
                          "pour tout ce que le cockpit dit.")),
         QStringLiteral("console.x.ai"), false},
        {QStringLiteral("GROQ_API_KEY"), L(QStringLiteral("Groq — repli du routage")),
         L(QStringLiteral("Rattrape les tournures que la grammaire locale rate, sans quitter le mode Local. "
                          "Rapide et bon marché.")),
         QStringLiteral("console.groq.com"), false},
    };
    return cles;
}

QSet<QString> presentes()
{
    const EnvFile env = EnvFile::load();
    QSet<QString> p;
    for (const CleVoix &c : toutes()) {
        const std::optional<QString> v = Secrets::resolve(c.id, env);
        if (v && !blanc(*v))
            p.insert(c.id);
    }
    return p;
}

QList<CleVoix> pourMode(ModeControleVoix mode, const QSet<QString> &clesPresentes)
{
    QList<CleVoix> l;
    for (const CleVoix &c : toutes())
        if (clesPresentes.contains(c.id) || !c.tempsReelSeulement || mode != ModeControleVoix::local)
            l.append(c);
    return l;
}

} // namespace ClesVoix

namespace PliClesVoix {

QList<CleVoix> visibles(const QList<CleVoix> &cles, const QSet<QString> &clesPresentes, bool deplie)
{
    if (deplie)
        return cles;
    QList<CleVoix> l;
    for (const CleVoix &c : cles)
        if (!clesPresentes.contains(c.id))
            l.append(c);
    return l;
}

QList<CleVoix> posees(const QList<CleVoix> &cles, const QSet<QString> &clesPresentes)
{
    QList<CleVoix> l;
    for (const CleVoix &c : cles)
        if (clesPresentes.contains(c.id))
            l.append(c);
    return l;
}

std::optional<QString> resume(const QList<CleVoix> &cles, const QSet<QString> &clesPresentes)
{
    QStringList titres;
    for (const CleVoix &c : posees(cles, clesPresentes))
        titres.append(c.titre);
    if (titres.isEmpty())
        return std::nullopt;
    const QString noms = titres.join(QStringLiteral(", "));
    if (titres.size() == 1)
        return Lf(QStringLiteral("1 clé posée — %@"), noms);
    return Lf(QStringLiteral("%lld clés posées — %@"), qlonglong(titres.size()), noms);
}

} // namespace PliClesVoix
