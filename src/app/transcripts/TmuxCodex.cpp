#include "transcripts/TmuxCodex.h"

#include "kit/temps/Horloge.h"
#include "terminals/EnvTerminal.h"
#include "terminals/SessionsLocales.h"
#include "terminals/SondeTmux.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <deque>
#include <memory>

namespace TmuxCodex {

namespace {

std::optional<QString> binaire()
{
    return SessionsLocales::cheminTmux(EnvTerminal::environnementProcessus());
}

struct Envoi {
    QString texte;
    QPointer<QObject> contexte;
    Horloge *horloge = nullptr;
    std::function<void(bool)> fini;
};

// Per pane: the replies waiting, and whether one is being typed.
struct File {
    std::deque<Envoi> attente;
    bool enCours = false;
    std::unique_ptr<Echeance> entree;
};

QHash<QString, std::shared_ptr<File>> &files()
{
    static QHash<QString, std::shared_ptr<File>> f;
    return f;
}

void suivant(const QString &pane)
{
    const std::shared_ptr<File> file = files().value(pane);
    if (!file || file->enCours)
        return;
    while (!file->attente.empty() && !file->attente.front().contexte)
        file->attente.pop_front();
    if (file->attente.empty())
        return;
    const std::optional<QString> tmux = binaire();
    Envoi envoi = std::move(file->attente.front());
    file->attente.pop_front();
    if (!tmux) {
        if (envoi.fini)
            envoi.fini(false);
        suivant(pane);
        return;
    }
    file->enCours = true;
    const auto fin = [pane, file] {
        file->enCours = false;
        suivant(pane);
    };
    SondeTmux::executer(
        *tmux, {QStringLiteral("send-keys"), QStringLiteral("-t"), pane, QStringLiteral("-l"), QStringLiteral("--"), envoi.texte},
        [pane, tmux = *tmux, envoi, file, fin](bool ok) {
            if (envoi.contexte && envoi.fini)
                envoi.fini(ok);
            if (!ok || !envoi.contexte) {
                fin();
                return;
            }
            file->entree = envoi.horloge->apres(std::chrono::milliseconds(400), [pane, tmux, contexte = envoi.contexte, fin] {
                if (!contexte) {
                    fin();
                    return;
                }
                SondeTmux::executer(tmux, {QStringLiteral("send-keys"), QStringLiteral("-t"), pane, QStringLiteral("C-m")},
                                    [fin](bool) { fin(); });
            });
        });
}

} // namespace

QString formatPanes()
{
    return QStringLiteral("#{session_name}\t#{pane_current_path}\t#{pane_id}\t#{pane_current_command}");
}

std::optional<Cible> choisir(const QString &listing, const QString &chantier, const QStringList &shells)
{
    if (chantier.isEmpty())
        return std::nullopt;
    const QString voulu = QDir::cleanPath(chantier);
    for (const QString &ligne : listing.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList champs = ligne.split(u'\t');
        if (champs.size() < 4 || champs.at(0).isEmpty() || champs.at(1).isEmpty() || champs.at(2).isEmpty())
            continue;
        if (QDir::cleanPath(champs.at(1)) != voulu)
            continue;
        QString programme = champs.at(3);
        if (programme.startsWith(u'-'))
            programme = programme.mid(1);
        if (shells.contains(programme))
            continue;
        return Cible{champs.at(0), champs.at(2)};
    }
    return std::nullopt;
}

QStringList shellsDuSysteme()
{
    QStringList noms;
    QFile f(QStringLiteral("/etc/shells"));
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray &ligne : f.readAll().split('\n')) {
            const QString l = QString::fromUtf8(ligne).trimmed();
            if (!l.isEmpty() && !l.startsWith(u'#'))
                noms.push_back(QFileInfo(l).fileName());
        }
    for (const char *courant : {"sh", "bash", "dash", "zsh", "fish"})
        if (!noms.contains(QLatin1String(courant)))
            noms.push_back(QLatin1String(courant));
    return noms;
}

void chercher(const QString &chantier, std::function<void(std::optional<Cible>)> ensuite)
{
    const std::optional<QString> tmux = binaire();
    if (!tmux || chantier.isEmpty()) {
        if (ensuite)
            ensuite(std::nullopt);
        return;
    }
    SondeTmux::demander(*tmux, {QStringLiteral("list-panes"), QStringLiteral("-a"), QStringLiteral("-F"), formatPanes()},
                        [chantier, ensuite = std::move(ensuite)](const QString &sortie) {
                            if (ensuite)
                                ensuite(choisir(sortie, chantier, shellsDuSysteme()));
                        });
}

void envoyer(const QString &texte, const QString &pane, QObject *contexte, Horloge &horloge,
             std::function<void(bool)> fini)
{
    std::shared_ptr<File> &file = files()[pane];
    if (!file)
        file = std::make_shared<File>();
    file->attente.push_back({texte, contexte, &horloge, std::move(fini)});
    suivant(pane);
}

} // namespace TmuxCodex
