#include "shell/FichierReglages.h"

#include "shell/Traduction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace FichierReglages {

namespace {

QString raison(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

std::unexpected<QString> refus(const QString &chemin, const QString &pourquoi)
{
    return std::unexpected(Lf(QStringLiteral("Impossible de créer %@ : %@"), chemin, pourquoi));
}

} // namespace

std::expected<Origine, QString> preparer(const QString &chemin, const QString &exemple,
                                         const QByteArray &squelette)
{
    const QFileInfo info(chemin);
    if (info.exists() || info.isSymLink())
        return Origine::existant;
    const QString dossier = info.absolutePath();
    if (!QDir().mkpath(dossier))
        return refus(chemin, L(QStringLiteral("le dossier ne peut pas être créé.")));

    Origine origine = Origine::squelette;
    QByteArray contenu = squelette;
    if (QFile source(exemple); !exemple.isEmpty() && source.open(QIODevice::ReadOnly)) {
        contenu = source.readAll();
        origine = Origine::exemple;
    }

    // QTemporaryFile creates its file 0600.
    QTemporaryFile tmp(dossier + u'/' + info.fileName() + QStringLiteral(".XXXXXX"));
    if (!tmp.open())
        return refus(chemin, tmp.errorString());
    if (tmp.write(contenu) != contenu.size() || !tmp.flush() || ::fsync(tmp.handle()) != 0)
        return refus(chemin, tmp.errorString());
    // link() refuses to replace: a file that appeared meanwhile is the user's, and stays.
    if (::link(QFile::encodeName(tmp.fileName()).constData(), QFile::encodeName(chemin).constData()) != 0) {
        const int code = errno;
        if (code == EEXIST)
            return Origine::existant;
        return refus(chemin, raison(code));
    }
    return origine;
}

QByteArray squeletteEnv()
{
    // The comments read in the interface's language; the key names are the file's own.
    const auto ligne = [](const QString &commentaire) { return QStringLiteral("# ") + commentaire + u'\n'; };
    return (ligne(L(QStringLiteral(
                "Wexmoor — clés d'intégration. Une clé par ligne : NOM=valeur (sans guillemets)."))) +
            ligne(L(QStringLiteral(
                "Ce fichier ne se lit que par vous (0600). Retirez le « # » d'une ligne pour l'activer."))) +
            QStringLiteral("#\n") + ligne(L(QStringLiteral("Voix temps réel"))) +
            QStringLiteral("# OPENAI_API_KEY=\n"
                           "# XAI_API_KEY=\n"
                           "#\n") +
            ligne(L(QStringLiteral("Cerveaux par clé d'API"))) +
            QStringLiteral("# ANTHROPIC_API_KEY=\n"
                           "# OPENROUTER_API_KEY=\n"
                           "# GROQ_API_KEY=\n"
                           "# CEREBRAS_API_KEY=\n"
                           "#\n") +
            ligne(L(QStringLiteral("Intégrations"))) +
            QStringLiteral("# LINEAR_API_KEY=\n"
                           "# NOTION_TOKEN=\n"
                           "# SLACK_BOT_TOKEN=\n"
                           "# GITHUB_TOKEN=\n"))
        .toUtf8();
}

QByteArray squeletteMcp()
{
    // JSON has no comments: the help rides in a key the reader ignores, in the interface's language.
    const QString aide =
        L(QStringLiteral("Un serveur MCP par entrée de « servers » : \"nom\": {\"command\": \"npx\", "
                         "\"args\": [\"-y\", \"paquet\"], \"env\": {\"CLE\": \"${CLE}\"}, "
                         "\"disabled\": false}. ${CLE} se lit dans .env."));
    // The text alone, written as a JSON string.
    const QByteArray chaine =
        QJsonDocument(QJsonArray{aide}).toJson(QJsonDocument::Compact).chopped(1).mid(1);
    return "{\n  \"_aide\": " + chaine + ",\n  \"servers\": {}\n}\n";
}

} // namespace FichierReglages
