#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <expected>

// The workspace key file ~/brelvo/.env: one KEY=VALUE a line, written by the user or by the
// editor below. Every value held is non-empty; keys compare exactly.
struct EnvFile {
    QMap<QString, QString> values;

    // The file as it is now, parsed again only when its date or size changed. Never fails:
    // a missing, unreadable or non-UTF-8 file gives no settings. Any thread.
    static EnvFile load();
    // The workspace folder ~/brelvo under the current user's home ($HOME).
    static QString dossierTravail();
    // ~/brelvo/.env.
    static QString chemin();
    // The reader's syntax, alone.
    static QMap<QString, QString> parser(const QByteArray &contenu);

    // The value of a key, or an empty text.
    QString valeur(const QString &cle) const { return values.value(cle); }
    bool operator==(const EnvFile &) const = default;

    // While one exists on a thread, load() there answers the file as it was when the scope
    // began: the several readers of one synchronous step (one request's choice of brains) look
    // at the disk once. A scope never outlives that step, so an edit still reaches the next one.
    class Portee {
    public:
        Portee();
        ~Portee();
        Portee(const Portee &) = delete;
        Portee &operator=(const Portee &) = delete;

    private:
        bool racine;
    };
};

// Adds or replaces settings while keeping every other line of the file as it was. The file is
// replaced atomically and left owner-only. Errors are French sentences for the user.
namespace EnvFileEditor {

// The text with `cle` set to `valeur`: its first line replaced, else appended below the marker.
QString upsert(const QString &texte, const QString &cle, const QString &valeur);
// Stores every pair whose value is non-empty.
std::expected<void, QString> write(const QMap<QString, QString> &valeurs);
// Stores one pair; an empty value blanks the key.
std::expected<void, QString> writeKey(const QString &cle, const QString &valeur);

inline constexpr auto entete = u"# Wexmoor — clés d'intégration. Généré par la fenêtre Connexions.";
inline constexpr auto marqueur = u"# --- Ajouté par Wexmoor ---";

} // namespace EnvFileEditor
