#pragma once

#include "mcp/MCPTool.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

// What can be said to the cockpit: ten fixed sections, then one per connected MCP server,
// each active or locked by the state it is built from. Pure functions, nothing stored.
namespace CapacitesCatalogue {

struct Section {
    QString id;
    QString titre;
    QString glyphe;
    bool actif = false;
    QStringList exemples;
    std::optional<QString> deblocage;
    std::optional<QString> detail;
    bool operator==(const Section &) const = default;
};

struct OutilBranche {
    QString serveur;
    QStringList gestes;
    std::optional<QString> exempleGeste;
    bool operator==(const OutilBranche &) const = default;
};

struct Etat {
    bool cerveau = false;
    bool soute = false;
    bool instruments = false;
    QList<OutilBranche> outils;
};

QList<Section> sections(const Etat &etat);
QList<OutilBranche> outils(const QList<MCPTool> &depuis);
QString enonce(const QList<Section> &sections);
QString enonceIncompris(const QList<Section> &sections);
// The sections as the card's view reads them.
QVariantList pourVue(const QList<Section> &sections);

} // namespace CapacitesCatalogue
