#include "terminals/SondeTmux.h"

#include "platform/FileDeFond.h"
#include "kit/ssh/EnveloppeTmux.h"
#include "terminals/SessionsLocales.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringDecoder>
#include <QThreadPool>

namespace {

QThreadPool &file()
{
    // Drained at quit: each command's time-outs bound the wait.
    static QThreadPool *pool = [] {
        QThreadPool *p = FileDeFond::creer(1, 2 * SondeTmux::delaiMs + 2000);
        p->setExpiryTimeout(-1);
        return p;
    }();
    return *pool;
}

// The completion is handed to the GUI thread by value; nothing on the queue touches state.
void versLeFilPrincipal(std::function<void()> action)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(action), Qt::QueuedConnection);
}

const QStringList listage{QStringLiteral("ls"), QStringLiteral("-F"), QStringLiteral("#S")};

} // namespace

namespace SondeTmux {

QString courir(const QString &binaire, const QStringList &arguments, int delai)
{
    QProcess p;
    p.setStandardErrorFile(QProcess::nullDevice());
    p.setProgram(binaire);
    p.setArguments(arguments);
    p.start();
    if (!p.waitForStarted(delai))
        return {};
    if (!p.waitForFinished(delai)) {
        p.kill();
        p.waitForFinished(1000);
        return {};
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString texte = utf8.decode(p.readAllStandardOutput());
    return utf8.hasError() ? QString() : texte;
}

bool reussir(const QString &binaire, const QStringList &arguments, int delai)
{
    QProcess p;
    p.setStandardErrorFile(QProcess::nullDevice());
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(binaire, arguments);
    if (!p.waitForStarted(delai))
        return false;
    if (!p.waitForFinished(delai)) {
        p.kill();
        p.waitForFinished(1000);
        return false;
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void executer(const QString &binaire, const QStringList &arguments, std::function<void(bool)> ensuite)
{
    file().start([binaire, arguments, ensuite = std::move(ensuite)]() mutable {
        const bool ok = reussir(binaire, arguments);
        versLeFilPrincipal([ensuite = std::move(ensuite), ok] {
            if (ensuite)
                ensuite(ok);
        });
    });
}

QStringList lignes(const QString &sortie)
{
    return sortie.split(u'\n', Qt::SkipEmptyParts);
}

void demander(const QString &binaire, const QStringList &arguments, std::function<void(const QString &)> ensuite)
{
    file().start([binaire, arguments, ensuite = std::move(ensuite)]() mutable {
        const QString sortie = courir(binaire, arguments);
        versLeFilPrincipal([ensuite = std::move(ensuite), sortie] {
            if (ensuite)
                ensuite(sortie);
        });
    });
}

void lister(const QString &binaire, std::function<void(const QStringList &)> ensuite)
{
    file().start([binaire, ensuite = std::move(ensuite)]() mutable {
        QStringList noms;
        for (const QString &l : lignes(courir(binaire, listage)))
            noms.push_back(l.trimmed());
        versLeFilPrincipal([ensuite = std::move(ensuite), noms] {
            if (ensuite)
                ensuite(noms);
        });
    });
}

QStringList nomsListes(const QString &sortie)
{
    QStringList noms;
    for (const QString &l : lignes(sortie))
        noms.push_back(l.section(u'\t', 0, 0).trimmed());
    return noms;
}

QMap<QString, QString> indicatifsListes(const QString &sortie)
{
    QMap<QString, QString> indicatifs;
    for (const QString &l : lignes(sortie)) {
        const QString nom = l.section(u'\t', 0, 0).trimmed();
        const QString indicatif = l.section(u'\t', 1, 1).trimmed();
        if (!nom.isEmpty() && !indicatif.isEmpty())
            indicatifs.insert(nom, indicatif);
    }
    return indicatifs;
}

FinsListees finsListees(const QString &sortie)
{
    FinsListees fins;
    for (const QString &l : lignes(sortie)) {
        const QString nom = l.section(u'\t', 0, 0).trimmed();
        if (nom.isEmpty() || l.section(u'\t', 2, 2).trimmed() != u"1")
            continue;
        // The wrapper's record first: tmux's own is missed when it loses the pane's SIGCHLD.
        QString statut = l.section(u'\t', 3, 3).trimmed();
        if (statut.isEmpty())
            statut = l.section(u'\t', 4, 4).trimmed();
        bool ok = false;
        const int code = statut.toInt(&ok);
        // 128 + n is the shell's word for a death by signal n.
        fins.insert(nom, ok && code >= 0 && !(code > 128 && code <= 192) ? std::optional(code) : std::nullopt);
    }
    return fins;
}

void listerAvecIndicatifs(
    const QString &binaire,
    std::function<void(const QStringList &, const QMap<QString, QString> &, const FinsListees &)> ensuite)
{
    file().start([binaire, ensuite = std::move(ensuite)]() mutable {
        const QString sortie =
            courir(binaire, {QStringLiteral("ls"), QStringLiteral("-F"),
                             QStringLiteral("#S\t#{") + QLatin1String(SessionsLocales::optionIndicatif) +
                                 QStringLiteral("}\t#{pane_dead}\t#{") + QLatin1String(EnveloppeTmux::optionSortie) +
                                 QStringLiteral("}\t#{pane_dead_status}")});
        versLeFilPrincipal([ensuite = std::move(ensuite), noms = nomsListes(sortie), indicatifs = indicatifsListes(sortie),
                            fins = finsListees(sortie)] {
            if (ensuite)
                ensuite(noms, indicatifs, fins);
        });
    });
}

void sonderPourRebranchement(const QString &binaire, bool listerVivants,
                             std::function<void(const QMap<QString, QString> &,
                                                const std::optional<QStringList> &)> ensuite)
{
    file().start([binaire, listerVivants, ensuite = std::move(ensuite)]() mutable {
        const QMap<QString, QString> dossiers =
            cwdParTmux(courir(binaire, {QStringLiteral("list-panes"), QStringLiteral("-a"), QStringLiteral("-F"),
                                        QStringLiteral("#{session_name}\t#{pane_current_path}")}));
        std::optional<QStringList> vivants;
        if (listerVivants)
            vivants = lignes(courir(binaire, listage));
        versLeFilPrincipal([ensuite = std::move(ensuite), dossiers, vivants] {
            if (ensuite)
                ensuite(dossiers, vivants);
        });
    });
}

void tuer(const QString &binaire, const QString &nom, std::function<void()> ensuite)
{
    file().start([binaire, nom, ensuite = std::move(ensuite)]() mutable {
        // "=" asks for this exact name: a bare name would also match a longer one by its prefix.
        courir(binaire, {QStringLiteral("kill-session"), QStringLiteral("-t"), QStringLiteral("=") + nom});
        versLeFilPrincipal([ensuite = std::move(ensuite)] {
            if (ensuite)
                ensuite();
        });
    });
}

QMap<QString, QString> cwdParTmux(const QString &sortie)
{
    QMap<QString, QString> dossiers;
    for (const QString &ligne : sortie.split(u'\n')) {
        // Leading tabs are skipped: the name is the first non-empty part.
        qsizetype debut = 0;
        while (debut < ligne.size() && ligne[debut] == u'\t')
            ++debut;
        const qsizetype tab = ligne.indexOf(u'\t', debut);
        if (tab < 0)
            continue;
        const QString nom = ligne.mid(debut, tab - debut).trimmed();
        const QString dossier = ligne.mid(tab + 1).trimmed();
        if (nom.isEmpty() || dossier.isEmpty() || dossiers.contains(nom))
            continue;
        dossiers.insert(nom, dossier);
    }
    return dossiers;
}

void attendreFile()
{
    file().waitForDone();
}

} // namespace SondeTmux
