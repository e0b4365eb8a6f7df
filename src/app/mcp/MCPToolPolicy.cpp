#include "mcp/MCPToolPolicy.h"

#include "kit/texte/Graphemes.h"

#include <QSet>

QString toRaw(MCPToolPolicy policy)
{
    switch (policy) {
    case MCPToolPolicy::read:
        return QStringLiteral("read");
    case MCPToolPolicy::write:
        return QStringLiteral("write");
    case MCPToolPolicy::guarded:
        return QStringLiteral("guarded");
    }
    return {};
}

std::optional<MCPToolPolicy> mcpToolPolicyFromRaw(const QString &raw)
{
    for (MCPToolPolicy p : {MCPToolPolicy::read, MCPToolPolicy::write, MCPToolPolicy::guarded})
        if (toRaw(p) == raw)
            return p;
    return std::nullopt;
}

QString label(MCPToolPolicy policy)
{
    switch (policy) {
    case MCPToolPolicy::read:
        return QStringLiteral("lecture");
    case MCPToolPolicy::write:
        return QStringLiteral("écriture");
    case MCPToolPolicy::guarded:
        return QStringLiteral("feu vert requis");
    }
    return {};
}

namespace MCPToolPolicies {

namespace {

const QSet<QString> verbesLecture{QStringLiteral("get"), QStringLiteral("list"), QStringLiteral("fetch"),
                                  QStringLiteral("search"), QStringLiteral("read")};

const QSet<QString> motsRisques = [] {
    QSet<QString> s;
    for (const char *m :
         {"refund", "cancel", "delete", "send", "pay", "payout", "capture", "transfer", "charge", "void",
          "remove", "publish", "reply", "post", "update", "create", "comment", "note", "email", "message",
          "approve", "close", "escalate", "assign", "set", "add", "reserve", "release", "merge", "archive",
          "redact", "snooze", "tag", "write", "modify", "edit", "clear", "purge", "wipe", "reset",
          "erase", "submit", "insert", "upsert", "save", "store", "apply", "revert", "rename", "upload",
          "execute", "run", "trigger", "dispatch", "schedule", "restart", "deploy", "rollback", "revoke", "grant",
          "invite", "kick", "ban", "enable", "disable", "truncate", "drop", "flush", "abort", "terminate"})
        s.insert(QString::fromLatin1(m));
    return s;
}();

const QSet<QString> motsRapport{
    QStringLiteral("retrieve"), QStringLiteral("find"),     QStringLiteral("balance"), QStringLiteral("show"),
    QStringLiteral("count"),    QStringLiteral("history"),  QStringLiteral("summary"), QStringLiteral("detail"),
    QStringLiteral("total"),    QStringLiteral("report"),   QStringLiteral("overview"), QStringLiteral("anomaly"),
    QStringLiteral("anomalies"),
};

bool separateur(const QString &c)
{
    return c == u"_" || c == u"-" || c == u".";
}

bool capitale(const QString &c)
{
    // A character is upper-case when its first code point is an upper-case letter.
    const QList<uint> points = c.toUcs4();
    return !points.isEmpty() && QChar::isUpper(char32_t(points.first()));
}

} // namespace

QStringList segments(const QString &nom)
{
    QStringList resultat;
    QString courant;
    std::optional<QString> precedent;
    const auto pousser = [&] {
        if (!courant.isEmpty())
            resultat.append(courant.toLower());
        courant.clear();
    };
    for (const QString &c : Graphemes::liste(nom)) {
        if (separateur(c)) {
            pousser();
        } else {
            if (capitale(c) && precedent && !capitale(*precedent) && !separateur(*precedent) && !courant.isEmpty())
                pousser();
            courant += c;
        }
        precedent = c;
    }
    pousser();
    return resultat;
}

MCPToolPolicy infer(const QString &nom)
{
    const QStringList mots = segments(nom);
    if (!mots.isEmpty() && verbesLecture.contains(mots.first()))
        return MCPToolPolicy::read;
    for (const QString &m : mots)
        if (motsRisques.contains(m))
            return MCPToolPolicy::guarded;
    for (const QString &m : mots)
        if (motsRapport.contains(m))
            return MCPToolPolicy::read;
    return MCPToolPolicy::guarded;
}

MCPToolPolicy pour(const QString &nom, const QStringList &guardedTools, const QStringList &readTools)
{
    const QString bas = nom.toLower();
    const auto contient = [&bas](const QStringList &fragments) {
        for (const QString &f : fragments)
            if (!f.isEmpty() && bas.contains(f.toLower()))
                return true;
        return false;
    };
    if (contient(guardedTools))
        return MCPToolPolicy::guarded;
    if (contient(readTools))
        return MCPToolPolicy::read;
    return infer(nom);
}

} // namespace MCPToolPolicies
