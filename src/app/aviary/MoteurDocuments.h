#pragma once

#include "kit/fichiers/EcritureSansLien.h"
#include "shell/Crochet.h"

#include <QHash>
#include <QString>
#include <QUrl>

#include <expected>

#include <functional>
#include <memory>
#include <optional>

class FileWatcher;

// Numbers the documents, reads and writes their files and watches them.
class MoteurDocuments {
public:
    static constexpr qint64 plafond = 524288; // bytes read from a file

    struct Lecture {
        QString texte;
        // The whole file is in `texte`: nothing was cut at the cap and it decoded as UTF-8. A
        // missing file counts as whole (writing it loses nothing).
        bool entier = true;
    };

    MoteurDocuments();
    ~MoteurDocuments();

    // The text under the cap, nothing on a read error or bytes that are not UTF-8. Lines end
    // in "\n", whatever ends them in the file.
    static std::optional<QString> lire(const QUrl &url);
    static Lecture lireDocument(const QUrl &url);
    // Whole and atomic, keeping the file's mode and its line endings ("\r\n" when its first
    // line ends so); a new file is its owner's alone. The file's folder may be shared: a link,
    // at the name or among the folders, and another account's file are refused, never followed.
    static std::expected<void, EcritureSansLien::Refus> ecrire(const QUrl &url, const QString &texte);

    // (Re)starts the document's watcher; `quand` gets each readable new text.
    void surveiller(const QString &docId, const QUrl &url, std::function<void(const QString &)> quand);
    void oublier(const QString &docId);
    bool surveille(const QString &docId) const { return veilles.contains(docId); }

    int compteur = 0;
    // Shows the open panel; set by the canvas view, absent without one.
    Crochet<void()> demanderPanneau{"MoteurDocuments::demanderPanneau"};

private:
    QHash<QString, std::shared_ptr<FileWatcher>> veilles;
};
