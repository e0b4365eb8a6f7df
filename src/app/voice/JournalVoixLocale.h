#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// The local voice journal "voix-locale.jsonl" of the state directory: one JSON object per line,
// each stamped with "t". Transcripts pass through it, so the file is readable by its owner only.
// Writing never fails for the caller.
namespace JournalVoixLocale {

QString chemin();
void ecrire(QJsonObject objet);
void statut(const QString &texte);
void erreur(const QString &contexte, const QString &message);
void permissions(const QString &reconnaissance, const QString &micro);
void modele(const QString &etat, const std::optional<QString> &detail = std::nullopt);
void fin(const QString &moteur, std::optional<double> secondesAudio, int caracteres);

} // namespace JournalVoixLocale
