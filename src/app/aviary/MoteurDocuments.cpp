#include "aviary/MoteurDocuments.h"

#include "kit/fichiers/FichierAtomique.h"
#include "session/FileWatcher.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

MoteurDocuments::MoteurDocuments() = default;
MoteurDocuments::~MoteurDocuments() = default;

namespace {

// The editor knows only "\n": a file's "\r\n" are read as such and put back when it is written.
std::optional<QString> decoder(const QByteArray &octets)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texte = utf8.decode(octets);
    if (utf8.hasError())
        return std::nullopt;
    texte.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return texte;
}

// The file's line ending, as its first line ends.
bool finsCRLF(const QString &chemin)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return f.readLine(MoteurDocuments::plafond).endsWith("\r\n");
}

} // namespace

std::optional<QString> MoteurDocuments::lire(const QUrl &url)
{
    QFile f(url.toLocalFile());
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return decoder(f.read(plafond));
}

MoteurDocuments::Lecture MoteurDocuments::lireDocument(const QUrl &url)
{
    QFile f(url.toLocalFile());
    if (!f.exists())
        return {};
    if (!f.open(QIODevice::ReadOnly))
        return {QString(), false};
    const QByteArray octets = f.read(plafond + 1);
    const bool coupe = octets.size() > plafond;
    if (auto texte = decoder(octets.left(plafond)))
        return {*texte, !coupe};
    return {QString(), false};
}

bool MoteurDocuments::ecrire(const QUrl &url, const QString &texte)
{
    const QString chemin = url.toLocalFile();
    // The link's target is replaced, so the link stays a link.
    const QFileInfo info(chemin);
    const QString cible = !info.isSymLink()               ? chemin
                          : !info.canonicalFilePath().isEmpty() ? info.canonicalFilePath()
                                                                : info.symLinkTarget();
    const QFileInfo infoCible(cible);
    const bool existait = infoCible.exists();
    const QFileDevice::Permissions mode = infoCible.permissions();
    QString lignes = texte;
    if (existait && finsCRLF(cible)) {
        lignes.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        lignes.replace(u'\n', QStringLiteral("\r\n"));
    }
    QSaveFile f(cible);
    if (!FichierAtomique::ouvrir(f, QIODevice::WriteOnly))
        return false;
    if (existait)
        f.setPermissions(mode);
    const QByteArray octets = lignes.toUtf8();
    if (f.write(octets) != octets.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

void MoteurDocuments::surveiller(const QString &docId, const QUrl &url, std::function<void(const QString &)> quand)
{
    oublier(docId);
    auto veille = std::make_shared<FileWatcher>(url.toLocalFile(), [url, quand = std::move(quand)] {
        if (auto texte = lire(url))
            quand(*texte);
    });
    veilles.insert(docId, veille);
    veille->start();
}

void MoteurDocuments::oublier(const QString &docId)
{
    if (auto it = veilles.find(docId); it != veilles.end()) {
        (*it)->stop();
        veilles.erase(it);
    }
}
