#pragma once

#include "kit/voice/DialecteRealtime.h"
#include "voice/AnnoncesTaches.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// One turn of a voice campaign plan.
struct TourCampagne {
    QString consigne;    // the operator's text, or the WAV path of an audio turn
    QString outilRepond; // the output of every tool call of the turn; empty: the default

    bool operator==(const TourCampagne &) const = default;
};

// One directive of a voice campaign plan.
struct LignePlanCampagne {
    struct Dialecte {
        DialecteRealtime dialecte = DialecteRealtime::openai;
        bool operator==(const Dialecte &) const = default;
    };
    struct TourTexte {
        TourCampagne tour;
        bool operator==(const TourTexte &) const = default;
    };
    struct TourAudio {
        TourCampagne tour;
        bool operator==(const TourAudio &) const = default;
    };
    struct Annonce {
        EvenementAnnonce evenement;
        bool operator==(const Annonce &autre) const;
    };
    struct AttendreSilence {
        double ms = 0;
        bool operator==(const AttendreSilence &) const = default;
    };
    struct Fin {
        bool operator==(const Fin &) const = default;
    };

    std::variant<Dialecte, TourTexte, TourAudio, Annonce, AttendreSilence, Fin> cas;

    bool operator==(const LignePlanCampagne &) const = default;
};

// The reader of a voice campaign plan: UTF-8 JSON Lines of directives.
namespace PlanCampagne {

struct Lecture {
    QList<LignePlanCampagne> lignes;
    QStringList erreurs; // "ligne N illisible", "ligne N sans directive connue", in file order
};

// Every physical line is numbered, blank and "#" lines included; CR LF counts as two.
Lecture lire(const QString &texte);
std::optional<LignePlanCampagne> directive(const QJsonObject &objet);
// The first "dialecte" line's, else openai.
DialecteRealtime dialecte(const QList<LignePlanCampagne> &lignes);
// Text, audio and announcement lines before the first "fin".
int toursAttendus(const QList<LignePlanCampagne> &lignes);

} // namespace PlanCampagne
