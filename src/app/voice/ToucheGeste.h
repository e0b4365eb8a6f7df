#pragma once

#include "voice/RoutageVoix.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The key that starts a voice gesture. Codes and flags keep the stored form (the cockpit's
// historical key codes, device-independent flag bits), so existing settings read back; the
// labels name this system's keys: the command flag is Ctrl, option is Alt, control is Super.
struct ToucheGeste {
    quint16 keyCode = 0xFFFF; // 0xFFFF: no key
    quint64 modificateurs = 0;

    static constexpr quint16 nonAssignee = 0xFFFF;
    // The Menu key (the context-menu key beside the right Ctrl), which types nothing.
    static constexpr quint16 menu = 110;
    static constexpr quint64 control = 0x40000;
    static constexpr quint64 option = 0x80000;
    static constexpr quint64 shift = 0x20000;
    static constexpr quint64 command = 0x100000;

    bool operator==(const ToucheGeste &) const = default;

    static std::optional<ToucheGeste> decoder(const std::optional<QString> &texte);
    QString encode() const;
    QString libelle() const;

    static const QMap<quint16, QString> &nomsModificateurs();
    static const QMap<quint16, QString> &nomsSpeciaux();
    static const QMap<quint16, QString> &nomsCaracteres();
    // The key of a gesture when the user has chosen none. Where the layout makes right Alt the
    // AltGr key, typing « @ » or « { » would be a voice command: the command gesture takes the
    // Menu key, which no layout uses for characters.
    static ToucheGeste parDefaut(GesteVoix g, bool altGrSurAltDroit);
    // The same for the layout in force (as last told by poserAltGr).
    static ToucheGeste parDefaut(GesteVoix g);
    // Told once the desktop's layout is known; until then right Alt is taken as a plain Alt.
    static void poserAltGr(bool altGrSurAltDroit);
    static bool altGr();
    // A key that types nothing and that no field or terminal uses: held there, it still talks.
    static bool sansUsageAuClavier(quint16 keyCode) { return keyCode == menu; }
};

struct VerdictTouche {
    enum class Genre { valide, avertissement, interdite };
    Genre genre = Genre::valide;
    QString message;
    bool operator==(const VerdictTouche &) const = default;
};

namespace GesteVoixTexte {
QString brut(GesteVoix g);
QString titre(GesteVoix g);
} // namespace GesteVoixTexte

namespace ValidationTouche {
struct Reserve {
    ToucheGeste touche;
    QString quoi;
};
const QList<Reserve> &reserves();
VerdictTouche valider(const ToucheGeste &candidat, GesteVoix pour,
                      const QMap<GesteVoix, ToucheGeste> &autres);
} // namespace ValidationTouche

namespace ToucheVoix {
ToucheGeste touche(GesteVoix g);
// The user has chosen the gesture's key (a stored binding that reads back).
bool choisie(GesteVoix g);
std::optional<GesteVoix> geste(quint16 keyCode, quint64 modificateurs);
// The gestures' keys may have changed: a binding stored or forgotten, the layout that decides
// the default key, a key being captured in the settings. What takes those keys from the other
// applications reads them again.
void signalerChangement();
void quandChange(const QObject *contexte, std::function<void()> reaction);
} // namespace ToucheVoix
