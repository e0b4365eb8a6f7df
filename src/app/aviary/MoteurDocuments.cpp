#include "aviary/MoteurDocuments.h"

#include "session/FileWatcher.h"

#include <QFile>
#include <QFileInfo>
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
bool finsCRLF(const QByteArray &debut)
{
    const qsizetype fin = debut.indexOf('\n');
    return fin > 0 && debut.at(fin - 1) == '\r';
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

std::expected<void, EcritureSansLien::Refus> MoteurDocuments::ecrire(const QUrl &url, const QString &texte)
{
    auto cible = EcritureSansLien::Cible::ouvrir(url.toLocalFile());
    if (!cible)
        return std::unexpected(cible.error());
    const auto existant = cible->examiner(plafond);
    if (!existant)
        return std::unexpected(existant.error());
    QString lignes = texte;
    if (*existant && finsCRLF((*existant)->debut)) {
        lignes.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        lignes.replace(u'\n', QStringLiteral("\r\n"));
    }
    return cible->ecrire(lignes.toUtf8(), *existant ? (*existant)->mode : 0600);
}

void MoteurDocuments::surveiller(const QString &docId, const QUrl &url,
                                 std::function<void(const QString &)> quand)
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
