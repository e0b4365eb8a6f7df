#pragma once

#include <QString>

// What can go wrong in a forge mission, each with the sentence the user is given.
struct ForgeErreur {
    enum class Cas { cheminRejete, boucleEpuisee, outilInconnu, livraisonRejetee, aucunCerveau, pythonIndisponible };
    Cas cas = Cas::aucunCerveau;
    QString texte{};   // the path, the tool name or the reason
    qint64 nombre = 0; // the number of turns

    static ForgeErreur cheminRejete(const QString &chemin) { return {Cas::cheminRejete, chemin}; }
    static ForgeErreur boucleEpuisee(qint64 tours) { return {Cas::boucleEpuisee, {}, tours}; }
    static ForgeErreur outilInconnu(const QString &nom) { return {Cas::outilInconnu, nom}; }
    static ForgeErreur livraisonRejetee(const QString &raison) { return {Cas::livraisonRejetee, raison}; }
    static ForgeErreur aucunCerveau() { return {Cas::aucunCerveau}; }
    static ForgeErreur pythonIndisponible() { return {Cas::pythonIndisponible}; }

    QString description() const;
    bool operator==(const ForgeErreur &) const = default;
};
