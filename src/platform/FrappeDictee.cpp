#include "platform/FrappeDictee.h"

#include "kit/texte/Graphemes.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
extern "C" {
#include <xdo.h>
}

namespace FrappeDictee {

namespace {

using namespace std::chrono_literals;

// Between two packets, so that the receiving application keeps up.
constexpr auto pauseEntrePaquets = 1200us;

// The key symbol of one code point: X's Latin-1 symbols are the code points themselves, the
// others have one of their own. Control characters other than line feed and tab have none.
std::optional<KeySym> symbole(char32_t u)
{
    if (u == u'\n')
        return XK_Return;
    if (u == u'\t')
        return XK_Tab;
    if (u < 0x20 || (u >= 0x7f && u < 0xa0))
        return std::nullopt;
    if (u <= 0xff)
        return KeySym(u);
    return KeySym(0x1000000 | u);
}

struct Touche {
    KeyCode code = 0;
    bool majuscule = false; // the symbol is on the key's Shift level
};

// The spare keys this process bound on the display, least recently used first. A text's keys
// may still be being read while the next text goes out, so they stay bound; they are bound
// again to other symbols only once the display has no empty key left.
struct Liaisons {
    QByteArray affichage;
    QList<std::pair<KeyCode, KeySym>> codes;
};

std::mutex verrouLiaisons;
Liaisons &liaisons()
{
    static Liaisons l;
    return l;
}

// Each symbol of the text on a key of the display's map, Shift level or not. A symbol the map
// lacks is bound, before any key of the text goes out, to a spare key, on both levels: a key
// bound and unbound around each press (libxdo's way) is read by the receiver after it changed,
// and its characters are lost. Nothing when the display has too few spare keys for the text.
std::optional<QHash<KeySym, Touche>> toucherLesSymboles(Display *d, const QSet<KeySym> &symboles)
{
    const std::lock_guard garde(verrouLiaisons);
    int min = 0, max = 0, par = 0;
    XDisplayKeycodes(d, &min, &max);
    KeySym *carte = XGetKeyboardMapping(d, KeyCode(min), max - min + 1, &par);
    if (!carte)
        return std::nullopt;
    const auto a = [&](int code, int niveau) {
        return niveau < par ? carte[(code - min) * par + niveau] : NoSymbol;
    };
    Liaisons &nos = liaisons();
    const QByteArray affichage(DisplayString(d));
    if (nos.affichage != affichage)
        nos = Liaisons{affichage, {}};

    QHash<KeySym, Touche> touches;
    QList<KeySym> manquants;
    for (const KeySym s : symboles) {
        std::optional<Touche> trouvee;
        for (int code = min; code <= max && !trouvee; ++code)
            for (int niveau = 0; niveau < 2 && !trouvee; ++niveau)
                if (a(code, niveau) == s)
                    trouvee = Touche{KeyCode(code), niveau == 1};
        if (!trouvee) {
            manquants.append(s);
            continue;
        }
        touches.insert(s, *trouvee);
        if (nos.codes.removeOne(std::pair(trouvee->code, s)))
            nos.codes.append({trouvee->code, s});
    }
    // A key counts as ours while it still holds the symbol we gave it, on both levels (another
    // program may have bound it since, or the server be a new one).
    nos.codes.removeIf([&](const std::pair<KeyCode, KeySym> &l) {
        return l.first < min || l.first > max || a(l.first, 0) != l.second || a(l.first, 1) != l.second;
    });
    // Empty keys first, then ours that this text does not use, the least recently used first.
    QList<KeyCode> libres;
    for (int code = min; code <= max; ++code)
        if (std::all_of(carte + (code - min) * par, carte + (code - min + 1) * par,
                        [](KeySym s) { return s == NoSymbol; }))
            libres.append(KeyCode(code));
    XFree(carte);
    for (const auto &[code, symbole] : std::as_const(nos.codes))
        if (!touches.contains(symbole))
            libres.append(code);
    if (manquants.size() > libres.size())
        return std::nullopt;
    for (const KeySym s : std::as_const(manquants)) {
        const KeyCode code = libres.takeFirst();
        KeySym niveaux[2] = {s, s};
        XChangeKeyboardMapping(d, code, 2, niveaux, 1);
        touches.insert(s, Touche{code, false});
        nos.codes.removeIf([&](const std::pair<KeyCode, KeySym> &l) { return l.first == code; });
        nos.codes.append({code, s});
    }
    XSync(d, False);
    return touches;
}

// A modifier still held (the key that ended the dictation) would turn letters into shortcuts.
void relacherLesModificateurs(Display *d)
{
    xdo_t *xdo = xdo_new_with_opened_display(d, nullptr, 0);
    if (!xdo)
        return;
    charcodemap_t *actifs = nullptr;
    int nombre = 0;
    if (xdo_get_active_modifiers(xdo, &actifs, &nombre) == XDO_SUCCESS && nombre > 0)
        xdo_clear_active_modifiers(xdo, CURRENTWINDOW, actifs, nombre);
    free(actifs);
    xdo_free(xdo);
}

// True when every packet went out: one XTEST burst per packet, a short pause between packets.
bool frapper(const QString &texte)
{
    if (!confiance())
        return false;
    Display *d = XOpenDisplay(nullptr);
    if (!d)
        return false;
    const std::unique_ptr<Display, int (*)(Display *)> fermer(d, XCloseDisplay);
    QSet<KeySym> symboles;
    for (const char32_t u : texte.toUcs4())
        if (const auto s = symbole(u))
            symboles.insert(*s);
    const auto touches = toucherLesSymboles(d, symboles);
    if (!touches)
        return false;
    const KeyCode shift = XKeysymToKeycode(d, XK_Shift_L);
    if (!shift &&
        std::any_of(touches->cbegin(), touches->cend(), [](const Touche &t) { return t.majuscule; }))
        return false;
    relacherLesModificateurs(d);
    for (const QString &paquet : paquets(texte)) {
        for (const char32_t u : paquet.toUcs4()) {
            const auto s = symbole(u);
            if (!s)
                continue;
            const Touche t = touches->value(*s);
            if (t.majuscule)
                XTestFakeKeyEvent(d, shift, True, CurrentTime);
            XTestFakeKeyEvent(d, t.code, True, CurrentTime);
            XTestFakeKeyEvent(d, t.code, False, CurrentTime);
            if (t.majuscule)
                XTestFakeKeyEvent(d, shift, False, CurrentTime);
        }
        XSync(d, False);
        std::this_thread::sleep_for(pauseEntrePaquets);
    }
    return true;
}

// GUI thread only: the clipboard belongs to it.
ResultatFrappe copierSurLeFil(const QString &texte)
{
    QClipboard *presse = QGuiApplication::clipboard();
    if (!presse)
        return ResultatFrappe::ratee;
    presse->clear();
    presse->setText(texte);
    return presse->text() == texte ? ResultatFrappe::copiee : ResultatFrappe::ratee;
}

ResultatFrappe copier(const QString &texte)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!qobject_cast<QGuiApplication *>(app))
        return ResultatFrappe::ratee;
    if (QThread::currentThread() == app->thread())
        return copierSurLeFil(texte);
    ResultatFrappe r = ResultatFrappe::ratee;
    QMetaObject::invokeMethod(
        app, [&] { r = copierSurLeFil(texte); }, Qt::BlockingQueuedConnection);
    return r;
}

// One thread, so that segments land in the order they were dictated.
QThreadPool &filFrappe()
{
    static QThreadPool *fil = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(1);
        p->setExpiryTimeout(-1);
        return p;
    }();
    return *fil;
}

} // namespace

QStringList paquets(const QString &texte, int taille)
{
    QStringList resultat;
    QString courant;
    for (const QString &caractere : Graphemes::liste(texte)) {
        if (!courant.isEmpty() && courant.size() + caractere.size() > taille) {
            resultat.append(courant);
            courant.clear();
        }
        courant.append(caractere);
    }
    if (!courant.isEmpty())
        resultat.append(courant);
    return resultat;
}

bool confiance()
{
    Display *d = XOpenDisplay(nullptr);
    if (!d)
        return false;
    int evenement = 0, erreur = 0, majeure = 0, mineure = 0;
    const bool xtest = XTestQueryExtension(d, &evenement, &erreur, &majeure, &mineure);
    XCloseDisplay(d);
    return xtest;
}

bool confianceSurCetAffichage()
{
    return QGuiApplication::platformName() == u"xcb" && confiance();
}

ResultatFrappe taper(const QString &texte)
{
    if (texte.isEmpty())
        return ResultatFrappe::frappee;
    return frapper(texte) ? ResultatFrappe::frappee : copier(texte);
}

void taperEnFond(const QString &texte, QObject *garde, std::function<void(ResultatFrappe)> ensuite)
{
    QPointer<QObject> cible(garde);
    filFrappe().start([texte, cible, ensuite = std::move(ensuite)] {
        const bool tape = texte.isEmpty() || frapper(texte);
        QCoreApplication *app = QCoreApplication::instance();
        if (!app)
            return;
        // Back on the GUI thread, where `cible` may be read and the clipboard written.
        QMetaObject::invokeMethod(app, [texte, tape, cible, ensuite] {
            if (cible)
                ensuite(tape ? ResultatFrappe::frappee : copier(texte));
        });
    });
}

} // namespace FrappeDictee
