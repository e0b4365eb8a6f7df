#include "kit/flightlog/CarnetDeVol.h"

#include "kit/ssh/CommandeSSH.h"
#include "kit/ssh/DossierDistant.h"
#include "kit/texte/Graphemes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringDecoder>

namespace CarnetDeVol {

// ---- Settings record and its JSON form

QJsonObject Reglages::Commande::versJson() const
{
    QJsonObject o{{QStringLiteral("type"), type}, {QStringLiteral("command"), command}};
    if (timeout)
        o.insert(QStringLiteral("timeout"), *timeout);
    return o;
}

std::optional<Reglages::Commande> Reglages::Commande::depuisJson(const QJsonObject &o)
{
    const QJsonValue type = o.value(QStringLiteral("type"));
    const QJsonValue command = o.value(QStringLiteral("command"));
    const QJsonValue timeout = o.value(QStringLiteral("timeout"));
    if (!type.isString() || !command.isString())
        return std::nullopt;
    Commande c{.type = type.toString(), .command = command.toString(), .timeout = std::nullopt};
    if (!timeout.isUndefined() && !timeout.isNull()) {
        if (!timeout.isDouble() || timeout.toDouble() != double(timeout.toInt()))
            return std::nullopt;
        c.timeout = timeout.toInt();
    }
    return c;
}

QJsonObject Reglages::Entree::versJson() const
{
    QJsonArray liste;
    for (const auto &c : hooks)
        liste.append(c.versJson());
    QJsonObject o{{QStringLiteral("hooks"), liste}};
    if (matcher)
        o.insert(QStringLiteral("matcher"), *matcher);
    return o;
}

std::optional<Reglages::Entree> Reglages::Entree::depuisJson(const QJsonObject &o)
{
    const QJsonValue hooks = o.value(QStringLiteral("hooks"));
    const QJsonValue matcher = o.value(QStringLiteral("matcher"));
    if (!hooks.isArray())
        return std::nullopt;
    Entree e;
    if (!matcher.isUndefined() && !matcher.isNull()) {
        if (!matcher.isString())
            return std::nullopt;
        e.matcher = matcher.toString();
    }
    for (const QJsonValue &v : hooks.toArray()) {
        const auto c = v.isObject() ? Commande::depuisJson(v.toObject()) : std::nullopt;
        if (!c)
            return std::nullopt;
        e.hooks.append(*c);
    }
    return e;
}

QJsonObject Reglages::versJson() const
{
    QJsonObject parEvenement;
    for (auto it = hooks.cbegin(); it != hooks.cend(); ++it) {
        QJsonArray entrees;
        for (const auto &e : it.value())
            entrees.append(e.versJson());
        parEvenement.insert(it.key(), entrees);
    }
    return QJsonObject{{QStringLiteral("hooks"), parEvenement}};
}

std::optional<Reglages> Reglages::depuisJson(const QJsonObject &o)
{
    const QJsonValue hooks = o.value(QStringLiteral("hooks"));
    if (!hooks.isObject())
        return std::nullopt;
    Reglages r;
    const QJsonObject parEvenement = hooks.toObject();
    for (auto it = parEvenement.begin(); it != parEvenement.end(); ++it) {
        if (!it.value().isArray())
            return std::nullopt;
        QList<Entree> entrees;
        for (const QJsonValue &v : it.value().toArray()) {
            const auto e = v.isObject() ? Entree::depuisJson(v.toObject()) : std::nullopt;
            if (!e)
                return std::nullopt;
            entrees.append(*e);
        }
        r.hooks.insert(it.key(), entrees);
    }
    return r;
}

// ---- Names on the host

QString nomSur(const QString &session)
{
    QString sur;
    for (const QString &caractere : Graphemes::liste(session)) {
        const bool garde = caractere == u"." || caractere == u"-" || caractere == u"_" ||
                           QChar::isLetterOrNumber(caractere.toUcs4().value(0));
        if (garde)
            sur += caractere;
    }
    return sur.isEmpty() ? QStringLiteral("session") : sur;
}

QString journalDistant(const QString &session)
{
    return dossierDistant + u'/' + nomSur(session) + QStringLiteral(".jsonl");
}

QString reglagesDistant(const QString &session)
{
    return dossierDistant + u'/' + nomSur(session) + QStringLiteral(".hooks.json");
}

// ---- Hook command and settings

QString commandeHook(const QString &journal)
{
    QString echappe = journal;
    echappe.replace(u'\\', QStringLiteral("\\\\"));
    echappe.replace(u'"', QStringLiteral("\\\""));
    echappe.replace(u'`', QStringLiteral("\\`"));
    // The path sits inside the single-quoted script: a quote in it must not end that quoting.
    echappe.replace(u'\'', QStringLiteral("'\\''"));
    // The whole line is built first, then appended by one printf: hooks of one session run
    // concurrently, and a payload written in pieces could interleave with another's.
    // The "." after the line end keeps it through $( ), which strips trailing line ends.
    // Errors are silenced and the status forced to 0: a failed append must not print to
    // claude nor block it (status 2 would block the tool call or the prompt).
    return QStringLiteral("/bin/sh -c '{ l=$(tr -d \"\\n\"; printf \"\\n.\"); printf \"%s\" \"${l%.}\" >> ") +
           u'"' + echappe + u'"' + QStringLiteral("; } 2>/dev/null || :'");
}

Reglages reglages(const QString &journal)
{
    const Reglages::Commande commande{
        .type = QStringLiteral("command"), .command = commandeHook(journal), .timeout = 5};
    Reglages r;
    for (const QString &evenement : evenements)
        r.hooks.insert(evenement, {Reglages::Entree{.matcher = std::nullopt, .hooks = {commande}}});
    return r;
}

std::optional<QByteArray> json(const QString &journal)
{
    // QJsonObject keeps its keys sorted, which is the order the settings file is written in.
    const QByteArray texte = QJsonDocument(reglages(journal).versJson()).toJson(QJsonDocument::Indented);
    if (texte.isEmpty())
        return std::nullopt;
    return texte;
}

// ---- Launch line

QString commandeLancement(const AgentCLI &cli, const QString &tmux, const QStringList &extra,
                          const std::optional<QString> &dossier, const QString &indicatif)
{
    if (dossier) {
        if (const auto expression = DossierDistant::expression(*dossier))
            return QStringLiteral("cd ") + *expression + QStringLiteral(" || cd \"$HOME\"; ") +
                   commandeLancement(cli, tmux, extra, std::nullopt, indicatif);
    }
    if (cli.id != u"claude")
        return CommandeSSH::commandeDistante(cli, tmux, extra, indicatif);

    const QString journal = journalDistant(tmux);
    const QString fichierReglages = reglagesDistant(tmux);

    const auto octets = json(QStringLiteral("$HOME/") + journal);
    if (!octets)
        return CommandeSSH::commandeDistante(cli, tmux, extra, indicatif);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString reglagesTexte = utf8.decode(*octets);
    if (utf8.hasError())
        return CommandeSSH::commandeDistante(cli, tmux, extra, indicatif);
    if (!reglagesTexte.endsWith(u'\n'))
        reglagesTexte += u'\n';

    const QString session = CommandeSSH::guillemeter(tmux);
    const QString preambule = QStringLiteral("tmux has-session -t ") + session +
                              QStringLiteral(" 2>/dev/null || { ") + QStringLiteral("mkdir -p \"$HOME/") +
                              dossierDistant + QStringLiteral("\" && ") + QStringLiteral(": > \"$HOME/") +
                              journal + QStringLiteral("\" && ") + QStringLiteral("cat > \"$HOME/") +
                              fichierReglages + QStringLiteral("\" <<'WX_VOL_EOF'") + u'\n' + reglagesTexte +
                              QStringLiteral("WX_VOL_EOF") + u'\n' + QStringLiteral(" }; ");

    QStringList programme{CommandeSSH::guillemeter(cli.id)};
    for (const QString &argument : cli.arguments)
        programme.append(CommandeSSH::guillemeter(argument));
    for (const QString &argument : extra)
        programme.append(CommandeSSH::guillemeter(argument));
    programme << QStringLiteral("'--settings'") << u'"' + QStringLiteral("$HOME/") + fichierReglages + u'"';
    return preambule + CommandeSSH::lancementTmux(tmux, programme, indicatif);
}

// ---- Titles script

QString commandeTitres(const QString &marque, qint64 queue)
{
    const QStringList lignes = {
        QStringLiteral("for c in \"$HOME/") + dossierDistant + QStringLiteral("\"/*.jsonl; do"),
        QStringLiteral("[ -f \"$c\" ] || continue"),
        QStringLiteral("s=${c##*/}; s=${s%.jsonl}"),
        QStringLiteral("p=$(grep -o '\"transcript_path\":\"[^\"]*\"' \"$c\" 2>/dev/null | tail -1 | sed "
                       "'s/.*\"transcript_path\":\"//; s/\"$//')"),
        QStringLiteral("[ -n \"$p\" ] && [ -f \"$p\" ] || continue"),
        QStringLiteral("t=$(tail -c ") + QString::number(queue) +
            QStringLiteral(" \"$p\" 2>/dev/null | grep -o '\"aiTitle\":\"[^\"]*\"' | tail -1 | sed "
                           "'s/.*\"aiTitle\":\"//; s/\"$//')"),
        // The mark goes in as printf's argument, quoted: a quote, "%" or a backslash in it stays literal.
        QStringLiteral("[ -n \"$t\" ] && printf '%s%s:%s\\n' ") + CommandeSSH::guillemeter(marque) +
            QStringLiteral(" \"$s\" \"$t\""),
        QStringLiteral("done"),
        QStringLiteral("exit 0"),
    };
    return lignes.join(u'\n');
}

} // namespace CarnetDeVol
