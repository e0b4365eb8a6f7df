#pragma once

#include "hold/CargoTable.h"

#include <QMap>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <expected>
#include <functional>
#include <memory>
#include <optional>

// The hold: which folder it is, the index of its workbooks, and links to workbooks kept
// elsewhere. One per application. The index may be asked for from any thread; it is rebuilt
// only when the folder's signature changed, and never under the lock.
class CargoStore : public QObject {
    Q_OBJECT
public:
    static inline const QString cleDossier = QStringLiteral("cargo.souteBookmark");
    static constexpr qint64 tailleMax = 256ll << 20; // a CSV file, like a workbook

    using Reglages = std::function<std::unique_ptr<QSettings>()>;
    // The user's settings when left out.
    explicit CargoStore(Reglages reglages = {}, QObject *parent = nullptr);

    bool hasChosenFolder() const;
    // Remembers the folder (created when missing); the reason when it cannot be.
    std::expected<void, QString> chooseFolder(const QString &dossier);
    // The remembered folder while it exists, else the fallback.
    QString resolvedFolder(const QString &fallback) const;
    QList<CargoFile> index(const QString &dossier);
    // What the last index left out or read in part, one sentence each, in file order.
    QStringList avisCourants() const;
    // A link to the source in the folder, under a free name ("ventes-2.xlsx"); the reason when
    // the link cannot be made.
    std::expected<QString, QString> addAlias(const QString &source, const QString &dossier);

    static const QSet<QString> &readableExtensions();
    // ~/Documents/Harlune/Soute.
    static QString defaultProposedFolder();

    // One file read, with what the user should hear about it: why it was left out, or that
    // only part of it could be read.
    struct Lecture {
        std::optional<CargoFile> fichier;
        QStringList avis;
    };
    static Lecture lire(const QString &chemin, const QString &displayName = {}, bool isAlias = false);
    static std::optional<CargoFile> parse(const QString &chemin, const QString &displayName = {},
                                          bool isAlias = false);
    // A CSV file's bytes as text: UTF-8, else Windows-1252, else Latin-1.
    static QString decoder(const QByteArray &octets);

signals:
    // A file that could not be read whole, said once per file and per change of it. Emitted
    // on the indexing thread.
    void avisLecture(const QString &phrase);

private:
    using Signature = QMap<QString, double>;
    // What was said of a file, and in which state of it: a change of the file says it again.
    struct AvisFichier {
        qint64 modifie = 0;
        QStringList phrases;
        bool operator==(const AvisFichier &) const = default;
    };
    using Avis = QMap<QString, AvisFichier>; // by path, so that they are said in a stable order
    Signature signature(const QString &dossier) const;
    QList<CargoFile> build(const QString &dossier, Avis &avis) const;

    Reglages m_reglages;
    mutable QMutex m_verrou;
    std::optional<Signature> m_signature = Signature{}; // none once cleared: it matches nothing
    QList<CargoFile> m_index;
    Avis m_avisDits;
};
