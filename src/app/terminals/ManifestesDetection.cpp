#include "terminals/ManifestesDetection.h"

#include "terminals/ActiviteTerminal.h"

namespace ManifestesDetection {

const QStringList &travailUniversel()
{
    static const QStringList t{QStringLiteral("esc to interrupt")};
    return t;
}

const QStringList &questionsHistoriques()
{
    static const QStringList q = [] {
        QStringList r;
        for (const QString &m : ActiviteTerminal::marqueursQuestion())
            if (!travailUniversel().contains(m))
                r.push_back(m);
        return r;
    }();
    return q;
}

const QString &inviteVide()
{
    // A prompt marker alone on its line, bare or inside the input box's borders.
    static const QString m = QStringLiteral("(?m)^[│ ]*[>❯›▌][│ ]*$");
    return m;
}

const ManifesteDetection &claude()
{
    static const ManifesteDetection m{
        .cli = QStringLiteral("claude"),
        .marqueursQuestion = questionsHistoriques() +
                             QStringList{QStringLiteral("enter to confirm · esc to cancel"),
                                         QStringLiteral("esc to cancel · tab to amend"),
                                         QStringLiteral("yes, allow all edits during this session"),
                                         QStringLiteral("is this a project you created or one you trust")},
        .marqueursTravail = {QStringLiteral("esc to interrupt"),
                             QStringLiteral("press up to edit queued messages")},
        .motifsRepos = {QStringLiteral("✻ [a-zé]+ for [0-9]"), inviteVide()},
        .verifie = true};
    return m;
}

const ManifesteDetection &codex()
{
    static const ManifesteDetection m{
        .cli = QStringLiteral("codex"),
        .marqueursQuestion = {QStringLiteral("press enter to confirm or esc to cancel"),
                              QStringLiteral("would you like to run the following command"),
                              QStringLiteral("would you like to make the following edits"),
                              QStringLiteral("do you trust the contents of this directory"),
                              QStringLiteral("press enter to continue"), QStringLiteral("› 1. yes")},
        .marqueursTravail = {QStringLiteral("esc to interrupt")},
        // Its composer, empty, shows this placeholder.
        .motifsRepos = {QStringLiteral("(?m)^[▌›] ask codex to do anything$"), inviteVide()},
        .verifie = true};
    return m;
}

const ManifesteDetection &generique()
{
    static const ManifesteDetection m{.cli = QString(),
                                      .marqueursQuestion = questionsHistoriques(),
                                      .marqueursTravail = {QStringLiteral("esc to interrupt")},
                                      .motifsRepos = {inviteVide()},
                                      .verifie = false};
    return m;
}

const QList<ManifesteDetection> &tous()
{
    static const QList<ManifesteDetection> t{claude(), codex()};
    return t;
}

const ManifesteDetection &pour(const QString &cli)
{
    const QString id = cli.trimmed().toLower();
    if (!id.isEmpty())
        for (const ManifesteDetection &m : tous())
            if (m.cli == id)
                return m;
    return generique();
}

} // namespace ManifestesDetection
