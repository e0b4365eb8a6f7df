#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// The local voice journal "voix-locale.jsonl" of the state directory: one JSON object per line,
// each stamped with "t". Transcripts pass through it, so the file is readable by its owner only.
// Audio callbacks write here, so every call returns at once: the line is made on the caller's
// thread and written, in call order, by one thread of the journal's own. Past 1,000,000 bytes
// the file becomes "voix-locale.jsonl.old". Writing never fails for the caller.
namespace JournalVoixLocale {

QString chemin();
void ecrire(QJsonObject objet);
// Returns once every line handed over so far is in the file (the problem report reads it).
void attendreEcritures();
void statut(const QString &texte);
void erreur(const QString &contexte, const QString &message);
void permissions(const QString &reconnaissance, const QString &micro);
void modele(const QString &etat, const std::optional<QString> &detail = std::nullopt);
void fin(const QString &moteur, std::optional<double> secondesAudio, int caracteres);
// The characters of a text as a reader counts them (an accent written apart, a sign outside the
// basic plane: one each), the count "fin" takes.
int caracteres(const QString &texte);

} // namespace JournalVoixLocale
