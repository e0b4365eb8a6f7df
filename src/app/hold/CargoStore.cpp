#include "hold/CargoStore.h"

#include "hold/FichierCSV.h"
#include "hold/CargoHeader.h"
#include "hold/TextRepair.h"
#include "hold/Windows1252.h"
#include "hold/XLSXReader.h"
#include "kit/socle/RendreMemoire.h"
#include "kit/texte/Pliage.h"
#include "platform/UserDefaults.h"
#include "shell/Traduction.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QStandardPaths>

#include <algorithm>

namespace {

QString extension(const QString &chemin) { return QFileInfo(chemin).suffix().toLower(); }

bool pasBlanc(const QList<QStringList> &lignes)
{
    return std::any_of(lignes.begin(), lignes.end(), [](const QStringList &l) {
        return std::any_of(l.begin(), l.end(), [](const QString &c) { return !Pliage::rognerEspaces(c).isEmpty(); });
    });
}

std::optional<CargoTable> table(const QList<QStringList> &lignes, const QString &fichier, const QString &feuille,
                                const QString &source)
{
    if (!pasBlanc(lignes))
        return std::nullopt;
    CargoHeader::Resolution r = CargoHeader::resolve(lignes);
    if (r.columns.isEmpty())
        return std::nullopt;
    return CargoTable{fichier, feuille, std::move(r.columns), std::move(r.body), source, r.headerIndex};
}

// The folder's direct entries, hidden ones skipped; broken links are listed too.
QFileInfoList entrees(const QString &dossier)
{
    QDir d(dossier);
    if (!d.exists())
        return {};
    QFileInfoList tout = d.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    QFileInfoList lisibles;
    for (const QFileInfo &i : tout)
        if (CargoStore::readableExtensions().contains(i.suffix().toLower()))
            lisibles.append(i);
    return lisibles;
}

QDateTime dateDe(const QFileInfo &info)
{
    const QDateTime d = info.exists() ? info.lastModified() : QDateTime();
    return d.isValid() ? d.toUTC() : QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
}

} // namespace

CargoStore::CargoStore(Reglages reglages, QObject *parent)
    : QObject(parent), m_reglages(reglages ? std::move(reglages) : Reglages(UserDefaults::ouvrir))
{
}

const QSet<QString> &CargoStore::readableExtensions()
{
    static const QSet<QString> ext{QStringLiteral("csv"), QStringLiteral("xlsx")};
    return ext;
}

QString CargoStore::defaultProposedFolder()
{
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::homePath() + QStringLiteral("/Documents");
    return documents + QStringLiteral("/Harlune/Soute");
}

bool CargoStore::hasChosenFolder() const
{
    QMutexLocker garde(&m_verrou);
    return m_reglages()->contains(cleDossier);
}

std::expected<void, QString> CargoStore::chooseFolder(const QString &dossier)
{
    QDir().mkpath(dossier);
    const QFileInfo info(dossier);
    if (!info.isDir())
        return std::unexpected(Lf("Dossier introuvable : %@", dossier));
    QMutexLocker garde(&m_verrou);
    auto reglages = m_reglages();
    reglages->setValue(cleDossier, QDir::cleanPath(info.absoluteFilePath()));
    reglages->sync();
    m_signature.reset();
    return {};
}

QString CargoStore::resolvedFolder(const QString &fallback) const
{
    QString memorise;
    {
        QMutexLocker garde(&m_verrou);
        memorise = m_reglages()->value(cleDossier).toString();
    }
    if (memorise.isEmpty() || !QFileInfo(memorise).isDir())
        return fallback;
    return memorise;
}

QStringList CargoStore::avisCourants() const
{
    QMutexLocker garde(&m_verrou);
    QStringList phrases;
    for (const AvisFichier &a : m_avisDits)
        phrases.append(a.phrases);
    return phrases;
}

CargoStore::Signature CargoStore::signature(const QString &dossier) const
{
    Signature s;
    for (const QFileInfo &i : entrees(dossier)) {
        const QDateTime d = i.exists() ? i.lastModified() : QDateTime();
        s.insert(i.filePath(), d.isValid() ? double(d.toMSecsSinceEpoch()) / 1000.0 : 0.0);
    }
    return s;
}

QList<CargoFile> CargoStore::index(const QString &dossier)
{
    const Signature fraiche = signature(dossier);
    {
        QMutexLocker garde(&m_verrou);
        // A folder with readable files whose last reading gave nothing is read again.
        if (m_signature && *m_signature == fraiche && (!m_index.isEmpty() || fraiche.isEmpty()))
            return m_index;
    }
    Avis avis;
    QList<CargoFile> fichiers = build(dossier, avis);
    // A reading refused at the budget has just freed up to that budget of rows.
    rendreMemoireAuSysteme();
    QStringList aDire;
    {
        QMutexLocker garde(&m_verrou);
        m_signature = fraiche;
        m_index = fichiers;
        for (auto it = avis.cbegin(); it != avis.cend(); ++it)
            if (m_avisDits.value(it.key()) != it.value())
                aDire.append(it.value().phrases);
        m_avisDits = avis;
    }
    for (const QString &phrase : aDire)
        emit avisLecture(phrase);
    return fichiers;
}

QList<CargoFile> CargoStore::build(const QString &dossier, Avis &avis) const
{
    QFileInfoList items = entrees(dossier);
    QCollator ordre;
    ordre.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(items.begin(), items.end(),
                     [&ordre](const QFileInfo &a, const QFileInfo &b) { return ordre.compare(a.fileName(), b.fileName()) < 0; });
    QList<CargoFile> fichiers;
    for (const QFileInfo &item : items) {
        const bool lien = item.isSymLink();
        const QString resolu = item.canonicalFilePath();
        if (lien && resolu.isEmpty()) {
            fichiers.append(CargoFile{item.absoluteFilePath(), item.fileName(), {},
                                      QDateTime::fromSecsSinceEpoch(0, Qt::UTC), true, true});
            continue;
        }
        // A fifo or a device named like a workbook would block the reading: only plain files.
        if (resolu.isEmpty() || !QFileInfo(resolu).isFile())
            continue;
        Lecture l = lire(resolu, item.fileName(), lien);
        if (!l.avis.isEmpty())
            avis.insert(item.filePath(), {QFileInfo(resolu).lastModified().toMSecsSinceEpoch(), l.avis});
        if (l.fichier)
            fichiers.append(std::move(*l.fichier));
    }
    return fichiers;
}

QString CargoStore::decoder(const QByteArray &octets)
{
    if (auto texte = TextRepair::utf8Strict(octets))
        return *texte;
    if (const auto w = Windows1252::decoder(octets))
        return *w;
    return QString::fromLatin1(octets);
}

CargoStore::Lecture CargoStore::lire(const QString &chemin, const QString &displayName, bool isAlias)
{
    const QFileInfo info(chemin);
    const QString nom = displayName.isEmpty() ? info.fileName() : displayName;
    const auto ignore = [&nom](const QString &raison) {
        return Lecture{std::nullopt, {Lf("Soute : « %@ » ignoré — %@", nom, raison)}};
    };
    CargoFile f{chemin, nom, {}, dateDe(info), isAlias, false};
    const QString ext = extension(chemin);
    if (ext == u"csv") {
        if (info.size() > tailleMax)
            return ignore(L("Fichier de plus de 256 Mio"));
        auto lu = FichierCSV::lire(chemin);
        if (!lu)
            return ignore(lu.error());
        if (auto t = table(lu->lignes, nom, QString(), chemin))
            f.tables.append(std::move(*t));
    } else if (ext == u"xlsx") {
        auto classeur = XLSXReader::read(chemin);
        if (!classeur)
            return ignore(classeur.error().description());
        for (const XLSXReader::Sheet &s : classeur->nonEmptySheets())
            if (auto t = table(s.rows, nom, s.name, chemin))
                f.tables.append(std::move(*t));
        Lecture l;
        for (const QString &raison : classeur->lecturePartielle)
            l.avis.append(Lf("Soute : « %@ » lu en partie — %@", nom, raison));
        if (!f.tables.isEmpty())
            l.fichier = std::move(f);
        return l;
    } else {
        return {};
    }
    if (f.tables.isEmpty())
        return {};
    return Lecture{std::move(f), {}};
}

std::optional<CargoFile> CargoStore::parse(const QString &chemin, const QString &displayName, bool isAlias)
{
    return lire(chemin, displayName, isAlias).fichier;
}

std::expected<QString, QString> CargoStore::addAlias(const QString &source, const QString &dossier)
{
    QDir().mkpath(dossier);
    const QFileInfo src(source);
    const QString base = src.completeBaseName().isEmpty() ? src.fileName() : src.completeBaseName();
    const QString ext = src.suffix();
    const auto occupe = [](const QString &c) { const QFileInfo i(c); return i.exists() || i.isSymLink(); };
    QString candidat = QDir(dossier).filePath(src.fileName());
    for (int n = 2; occupe(candidat); ++n)
        candidat = QDir(dossier).filePath(base + u'-' + QString::number(n) + (ext.isEmpty() ? QString() : u'.' + ext));
    QFile cible(src.absoluteFilePath());
    if (!cible.link(candidat))
        return std::unexpected(cible.errorString());
    QMutexLocker garde(&m_verrou);
    m_signature.reset();
    return candidat;
}
