#pragma once

#include <QString>

#include <optional>

// Reads the video site's search results page: the first video's id and title, the title
// shortened for speech, and the sentence that announces it. No network, no state.
namespace RechercheYouTube {

struct ResultatYouTube {
    QString id;    // 11 characters of [A-Za-z0-9_-]
    QString titre; // unescaped; empty when the page gave none
    bool operator==(const ResultatYouTube &) const = default;
};

std::optional<ResultatYouTube> premierResultat(const QString &html);
QString titreCourt(const QString &titre);
QString phraseDeLecture(const QString &titre, const QString &demande);
// Undoes the escapes of a JSON string's content, as the page writes them.
QString deechapper(const QString &texte);

} // namespace RechercheYouTube
