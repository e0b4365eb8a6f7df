#include "terminals/EcranTerminal.h"

#include <array>

#include <vterm.h>

#include <QElapsedTimer>
#include <QHash>
#include <QMetaObject>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// The least time between two notices of the parsing thread taken here: an echo waits a
// millisecond at most.
constexpr qint64 intervalleAvisNs = 1'000'000;

VTermModifier modificateursVterm(Qt::KeyboardModifiers modificateurs)
{
    int mod = VTERM_MOD_NONE;
    if (modificateurs & Qt::ShiftModifier)
        mod |= VTERM_MOD_SHIFT;
    if (modificateurs & Qt::AltModifier)
        mod |= VTERM_MOD_ALT;
    if (modificateurs & Qt::ControlModifier)
        mod |= VTERM_MOD_CTRL;
    return static_cast<VTermModifier>(mod);
}

VTermColor versVTerm(const QColor &c)
{
    VTermColor v;
    vterm_color_rgb(&v, static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()),
                    static_cast<uint8_t>(c.blue()));
    return v;
}

// The xterm colours until a theme says otherwise.
const QList<QColor> &ansiParDefaut()
{
    static const QList<QColor> table{
        QColor(0x00, 0x00, 0x00), QColor(0xcd, 0x00, 0x00), QColor(0x00, 0xcd, 0x00),
        QColor(0xcd, 0xcd, 0x00), QColor(0x00, 0x00, 0xee), QColor(0xcd, 0x00, 0xcd),
        QColor(0x00, 0xcd, 0xcd), QColor(0xe5, 0xe5, 0xe5), QColor(0x7f, 0x7f, 0x7f),
        QColor(0xff, 0x00, 0x00), QColor(0x00, 0xff, 0x00), QColor(0xff, 0xff, 0x00),
        QColor(0x5c, 0x5c, 0xff), QColor(0xff, 0x00, 0xff), QColor(0x00, 0xff, 0xff),
        QColor(0xff, 0xff, 0xff)};
    return table;
}

bool avant(PositionTerminal a, PositionTerminal b)
{
    return a.ligne < b.ligne || (a.ligne == b.ligne && a.colonne < b.colonne);
}

// One cell as the grid keeps it: small and flat, so writing a glyph is a store and scrolling
// a move of row numbers. Colours stay as libvterm gives them (default, palette index or
// RGB) and are resolved when read, so a new palette recolours what is on screen.
struct Case {
    static constexpr char32_t moitieDroite = 0xffffffff; // right half of a wide glyph
    static constexpr char32_t grappe = 0x80000000;       // | index of a multi-code-point glyph
    enum : quint8 { gras = 1, italique = 2, souligne = 4, inverse = 8, barre = 16, protegee = 32 };

    char32_t car = 0; // 0: blank
    VTermColor encre{};
    VTermColor fond{};
    quint32 lien : 24 = 0;
    quint32 attrs : 8 = 0;
};

struct Tampon {
    std::vector<Case> cases;     // storage rows × columns
    std::vector<Case *> rangees; // visible row → its cells: a scroll reorders these only
};

// What parsing or a key produced for the screen's own thread to send on.
struct Evenements {
    QByteArray sortie; // for the child: answers to its queries, keys, pastes
    QStringList titres;
    int sonneries = 0;
    bool sale = false;  // something visible changed
    bool modes = false; // something else read here changed (mouse reports)
    bool vide() const { return sortie.isEmpty() && titres.isEmpty() && sonneries == 0 && !sale && !modes; }
};

} // namespace

// The model the parse writes: libvterm and the cells it fills. Whoever parses or asks
// libvterm anything holds `verrou`; the screen's own thread reads a copy (Prive).
struct EcranTerminal::Moteur {
    std::mutex verrou;
    EcranTerminal *q = nullptr; // null once the screen is gone
    bool notificationPrevue = false;
    Evenements evenements; // what the screen's thread has not heard of yet

    VTerm *vt = nullptr;
    VTermState *etat = nullptr;
    int lignes = 0;
    int colonnes = 0;

    Tampon principal, secondaire;
    Tampon *tampon = &principal;
    Case stylo; // what the next glyph is written with
    bool inverseGlobal = false;

    // The scroll-back: a ring of lines numbered from the first ever pushed; line n sits in
    // slot n % historiqueMax, here and in the copy read by the screen's thread.
    std::vector<std::vector<Case>> historique;
    qint64 finHistorique = 0; // number of the line after the newest
    qsizetype nbHistorique = 0;
    qint64 finMinimale = 0; // lowest `finHistorique` since the last copy: lines above it changed

    std::vector<std::u32string> grappes; // glyphs of several code points
    std::unordered_map<std::u32string, quint32> indexGrappes;

    static constexpr qsizetype liensMax = 1 << 24;
    QStringList liens{QString()}; // index 0 means "no link"
    QHash<QString, int> indexLiens;

    CurseurTerminal curseur;
    QString titre;
    int souris = VTERM_PROP_MOUSE_NONE;
    bool alterne = false;

    Moteur(EcranTerminal *ecran, int nbColonnes, int nbLignes);
    ~Moteur() { vterm_free(vt); }
    Moteur(const Moteur &) = delete;
    Moteur &operator=(const Moteur &) = delete;

    // After a parse on another thread: the screen's thread hears of it, once per batch.
    void notifier()
    {
        if (!q) {
            evenements = {};
            return;
        }
        if (evenements.vide() || notificationPrevue)
            return;
        notificationPrevue = true;
        QMetaObject::invokeMethod(q, &EcranTerminal::traiterNotification, Qt::QueuedConnection);
    }

    static Case *rangee(Tampon &t, int r) { return t.rangees[static_cast<size_t>(r)]; }
    const Case *rangee(int r) const { return tampon->rangees[static_cast<size_t>(r)]; }

    static void allouer(Tampon &t, int lignes, int colonnes, const Case &vierge)
    {
        t.cases.assign(static_cast<size_t>(lignes) * colonnes, vierge);
        t.rangees.resize(lignes);
        for (int r = 0; r < lignes; ++r)
            t.rangees[r] = t.cases.data() + static_cast<qsizetype>(r) * colonnes;
    }

    // Same size or not, the top-left part is kept; new cells take the pen as it is.
    void reallouer(Tampon &t, int nouvellesLignes, int nouvellesColonnes)
    {
        Case vierge = stylo;
        vierge.car = 0;
        vierge.lien = 0;
        Tampon n;
        allouer(n, nouvellesLignes, nouvellesColonnes, vierge);
        for (int r = 0; r < std::min(lignes, nouvellesLignes); ++r) {
            const Case *src = rangee(t, r);
            std::copy(src, src + std::min(colonnes, nouvellesColonnes),
                      n.cases.data() + static_cast<qsizetype>(r) * nouvellesColonnes);
        }
        t = std::move(n);
    }

    // A line leaving the top of the main screen. Trailing blanks are not kept: a scrolled-off
    // line costs what it shows.
    void empiler(const Case *cases)
    {
        int n = colonnes;
        while (n > 0) {
            const Case &c = cases[n - 1];
            const bool inverse = ((c.attrs & Case::inverse) != 0) != inverseGlobal;
            if (c.car != 0 || !VTERM_COLOR_IS_DEFAULT_BG(&c.fond) || inverse || c.lien != 0)
                break;
            --n;
        }
        const auto place = static_cast<size_t>(finHistorique % historiqueMax);
        if (historique.size() <= place)
            historique.resize(place + 1);
        std::vector<Case> *ligne = &historique[place];
        ++finHistorique;
        nbHistorique = std::min<qsizetype>(nbHistorique + 1, historiqueMax);
        ligne->assign(cases, cases + n);
        if (inverseGlobal)
            for (Case &c : *ligne)
                c.attrs ^= Case::inverse;
    }

    bool depiler(std::vector<Case> &ligne)
    {
        if (nbHistorique == 0)
            return false;
        --nbHistorique;
        --finHistorique;
        finMinimale = std::min(finMinimale, finHistorique);
        ligne = std::move(historique[static_cast<size_t>(finHistorique % historiqueMax)]);
        return true;
    }

    // A glyph of several code points (a letter and its accents, an emoji sequence).
    char32_t carDe(const uint32_t *chars)
    {
        std::u32string g;
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && chars[i] != 0; ++i)
            g.push_back(chars[i]);
        const auto [it, nouvelle] = indexGrappes.try_emplace(g, static_cast<quint32>(grappes.size()));
        if (nouvelle)
            grappes.push_back(g);
        const quint32 index = it->second;
        return Case::grappe | index;
    }

    void osc8(const QString &corps)
    {
        // "params;uri": an empty uri closes the link in force.
        const qsizetype pv = corps.indexOf(u';');
        const QString uri = pv < 0 ? QString() : corps.mid(pv + 1);
        if (uri.isEmpty()) {
            stylo.lien = 0;
            return;
        }
        int index = indexLiens.value(uri, 0);
        if (index == 0) {
            // A cell has room for this many links; past them, new addresses stay plain text.
            if (liens.size() >= liensMax) {
                stylo.lien = 0;
                return;
            }
            index = static_cast<int>(liens.size());
            liens.push_back(uri);
            indexLiens.insert(uri, index);
        }
        stylo.lien = static_cast<quint32>(index);
    }

    // The rows of `src` go to `dest`, same size. Whole rows only renumber; lines leaving the
    // top of the main screen go to the scroll-back first.
    void deplacer(VTermRect dest, VTermRect src)
    {
        if (tampon == &principal && dest.start_row == 0 && dest.start_col == 0 && dest.end_col == colonnes)
            for (int r = 0; r < src.start_row; ++r)
                empiler(rangee(*tampon, r));
        std::vector<Case *> &rangees = tampon->rangees;
        const int vers = src.start_row - dest.start_row;
        if (dest.start_col == 0 && dest.end_col == colonnes && src.start_col == 0 && src.end_col == colonnes) {
            const int debut = std::min(dest.start_row, src.start_row);
            const int fin = std::max(dest.end_row, src.end_row);
            // The rows left behind are the ones overwritten; the eraser clears them next.
            if (vers > 0)
                std::rotate(rangees.begin() + debut, rangees.begin() + debut + vers, rangees.begin() + fin);
            else if (vers < 0)
                std::rotate(rangees.begin() + debut, rangees.begin() + fin + vers, rangees.begin() + fin);
            return;
        }
        const int n = src.end_col - src.start_col;
        const auto copier = [&](int r) {
            Case *de = rangee(*tampon, r + vers) + src.start_col;
            std::memmove(rangee(*tampon, r) + dest.start_col, de, static_cast<size_t>(n) * sizeof(Case));
        };
        if (vers < 0)
            for (int r = dest.end_row - 1; r >= dest.start_row; --r)
                copier(r);
        else
            for (int r = dest.start_row; r < dest.end_row; ++r)
                copier(r);
    }

    void effacer(VTermRect r, bool selectif)
    {
        // Erased cells take the whole pen, as libvterm's own screen does.
        const Case vierge = [this] {
            Case v = stylo;
            v.car = 0;
            v.lien = 0;
            v.attrs &= ~Case::protegee;
            return v;
        }();
        const int c0 = std::max(0, r.start_col), c1 = std::min(colonnes, r.end_col);
        for (int row = std::max(0, r.start_row); row < std::min(lignes, r.end_row) && c0 < c1; ++row) {
            Case *cases = rangee(*tampon, row);
            if (!selectif) {
                std::fill(cases + c0, cases + c1, vierge);
                continue;
            }
            for (int col = c0; col < c1; ++col)
                if (!(cases[col].attrs & Case::protegee))
                    cases[col] = vierge;
        }
    }

    bool ligneVide(int r) const
    {
        const Case *cases = rangee(r);
        return std::all_of(cases, cases + colonnes, [](const Case &c) { return c.car == 0; });
    }

    // libvterm's state calls
    static int glyphe(VTermGlyphInfo *info, VTermPos pos, void *u)
    {
        auto *p = static_cast<Moteur *>(u);
        if (static_cast<unsigned>(pos.row) >= static_cast<unsigned>(p->lignes) ||
            static_cast<unsigned>(pos.col) >= static_cast<unsigned>(p->colonnes)) [[unlikely]]
            return 0;
        p->evenements.sale = true;
        Case &c = p->tampon->rangees[static_cast<size_t>(pos.row)][pos.col];
        // Nearly every glyph is one narrow, unprotected code point: kept short, the rest aside.
        // The width is read on its own: one wider read over it and the flags libvterm has just
        // stored separately stalls on every glyph.
        const int largeur = *static_cast<const volatile int *>(&info->width);
        if (info->chars[1] == 0 && largeur == 1 && !info->protected_cell) [[likely]] {
            c = p->stylo;
            c.car = info->chars[0];
            return 1;
        }
        p->glypheRare(info, pos, c);
        return 1;
    }
    [[gnu::noinline]] void glypheRare(const VTermGlyphInfo *info, VTermPos pos, Case &c)
    {
        c = stylo;
        c.car = info->chars[1] == 0 ? info->chars[0] : carDe(info->chars);
        if (info->protected_cell)
            c.attrs |= Case::protegee;
        Case *cases = rangee(*tampon, pos.row);
        for (int i = 1; i < info->width && pos.col + i < colonnes; ++i) {
            cases[pos.col + i].car = Case::moitieDroite;
            cases[pos.col + i].lien = stylo.lien;
        }
    }
    static int curseurBouge(VTermPos pos, VTermPos, int visible, void *u)
    {
        auto *p = static_cast<Moteur *>(u);
        p->curseur = {pos.row, pos.col, visible != 0};
        p->evenements.sale = true;
        return 1;
    }
    static int deplacerRappel(VTermRect dest, VTermRect src, void *u)
    {
        static_cast<Moteur *>(u)->deplacer(dest, src);
        return 1;
    }
    static int effacerRappel(VTermRect r, int selectif, void *u)
    {
        auto *p = static_cast<Moteur *>(u);
        p->effacer(r, selectif != 0);
        p->evenements.sale = true;
        return 1;
    }
    static int defiler(VTermRect r, int versLeBas, int versLaDroite, void *u)
    {
        auto *p = static_cast<Moteur *>(u);
        vterm_scroll_rect(r, versLeBas, versLaDroite, &Moteur::deplacerRappel, &Moteur::effacerRappel, p);
        p->evenements.sale = true;
        return 1;
    }
    static int attribut(VTermAttr attr, VTermValue *val, void *u)
    {
        Case &s = static_cast<Moteur *>(u)->stylo;
        const auto poser = [&s](quint8 bit, bool oui) { s.attrs = oui ? (s.attrs | bit) : (s.attrs & ~bit); };
        switch (attr) {
        case VTERM_ATTR_BOLD: poser(Case::gras, val->boolean); break;
        case VTERM_ATTR_UNDERLINE: poser(Case::souligne, val->number != 0); break;
        case VTERM_ATTR_ITALIC: poser(Case::italique, val->boolean); break;
        case VTERM_ATTR_REVERSE: poser(Case::inverse, val->boolean); break;
        case VTERM_ATTR_STRIKE: poser(Case::barre, val->boolean); break;
        case VTERM_ATTR_FOREGROUND: s.encre = val->color; break;
        case VTERM_ATTR_BACKGROUND: s.fond = val->color; break;
        default: break;
        }
        return 1;
    }
    static int propriete(VTermProp prop, VTermValue *val, void *u)
    {
        auto *p = static_cast<Moteur *>(u);
        switch (prop) {
        case VTERM_PROP_CURSORVISIBLE:
            p->curseur.visible = val->boolean != 0;
            p->evenements.sale = true;
            break;
        case VTERM_PROP_TITLE:
            p->titre = QString::fromUtf8(val->string ? val->string : "");
            p->evenements.titres.push_back(p->titre);
            break;
        case VTERM_PROP_MOUSE:
            p->souris = val->number;
            p->evenements.modes = true;
            break;
        case VTERM_PROP_ALTSCREEN:
            p->alterne = val->boolean != 0;
            p->tampon = p->alterne ? &p->secondaire : &p->principal;
            p->evenements.sale = true;
            break;
        case VTERM_PROP_REVERSE:
            p->inverseGlobal = val->boolean != 0;
            p->evenements.sale = true;
            break;
        default:
            break;
        }
        return 1;
    }
    static int cloche(void *u)
    {
        ++static_cast<Moteur *>(u)->evenements.sonneries;
        return 1;
    }
    // The cursor's line stays in view: a shorter main screen first sends the lines above it
    // to the scroll-back; a taller one takes lines back from it.
    static int retailler(int nouvellesLignes, int nouvellesColonnes, VTermPos *delta, void *u)
    {
        auto *p = static_cast<Moteur *>(u);
        const bool alterne = p->tampon == &p->secondaire;
        if (!alterne && nouvellesLignes < p->lignes) {
            VTermPos curseur;
            vterm_state_get_cursorpos(p->etat, &curseur);
            int r = p->lignes - 1;
            while (r >= nouvellesLignes && p->ligneVide(r) && curseur.row != r)
                --r;
            const int premiereVide = r + 1;
            if (premiereVide > nouvellesLignes) {
                defiler({0, p->lignes, 0, p->colonnes}, premiereVide - nouvellesLignes, 0, p);
                delta->row -= premiereVide - nouvellesLignes;
            }
        }
        p->reallouer(p->principal, nouvellesLignes, nouvellesColonnes);
        p->reallouer(p->secondaire, nouvellesLignes, nouvellesColonnes);
        const int anciennes = p->lignes;
        p->lignes = nouvellesLignes;
        p->colonnes = nouvellesColonnes;
        std::vector<Case> ligne;
        for (int n = nouvellesLignes - anciennes; !alterne && n > 0 && p->depiler(ligne); --n) {
            defiler({0, nouvellesLignes, 0, nouvellesColonnes}, -1, 0, p);
            Case vierge;
            vterm_color_rgb(&vierge.encre, 0, 0, 0);
            vterm_color_rgb(&vierge.fond, 0, 0, 0);
            vierge.encre.type |= VTERM_COLOR_DEFAULT_FG;
            vierge.fond.type |= VTERM_COLOR_DEFAULT_BG;
            Case *cases = p->rangee(p->principal, 0);
            for (int c = 0; c < nouvellesColonnes; ++c)
                cases[c] = c < static_cast<int>(ligne.size()) ? ligne[static_cast<size_t>(c)] : vierge;
            ++delta->row;
        }
        p->evenements.sale = true;
        return 1;
    }
    static int osc(const char *commande, size_t longueur, void *u)
    {
        const QString texte = QString::fromUtf8(commande, static_cast<qsizetype>(longueur));
        if (!texte.startsWith(QLatin1String("8;")))
            return 0;
        static_cast<Moteur *>(u)->osc8(texte.mid(2));
        return 1;
    }
    static void sortie(const char *s, size_t len, void *u)
    {
        static_cast<Moteur *>(u)->evenements.sortie.append(s, static_cast<qsizetype>(len));
    }

    // The theme's colours into libvterm; what each of the 256 indexed colours then is.
    std::array<QRgb, 256> appliquerCouleurs(const QColor &encre, const QColor &fond, const QList<QColor> &ansi)
    {
        const VTermColor fg = versVTerm(encre), bg = versVTerm(fond);
        vterm_state_set_default_colors(etat, &fg, &bg);
        for (int i = 0; i < 16; ++i) {
            const VTermColor c = versVTerm(ansi[i]);
            vterm_state_set_palette_color(etat, i, &c);
        }
        std::array<QRgb, 256> palette{};
        for (int i = 0; i < 256; ++i) {
            VTermColor c;
            vterm_color_indexed(&c, static_cast<uint8_t>(i));
            vterm_state_convert_color_to_rgb(etat, &c);
            palette[static_cast<size_t>(i)] = qRgb(c.rgb.red, c.rgb.green, c.rgb.blue);
        }
        return palette;
    }
};

// The screen as this object's thread reads it: a copy of the model, taken at the first read
// after each change notice, so what is read in one go belongs to one state.
struct EcranTerminal::Prive {
    std::shared_ptr<Moteur> m;
    bool aCopier = true;
    QElapsedTimer dernierAvis; // when the last notice from the parsing thread was taken
    bool avisDiffere = false;

    int lignes = 0;
    int colonnes = 0;
    std::vector<Case> cases; // row after row
    bool inverseGlobal = false;
    CurseurTerminal curseur;
    QString titre;
    int souris = VTERM_PROP_MOUSE_NONE;
    bool alterne = false;

    std::vector<std::vector<Case>> historique; // same slots as the model's
    qint64 finHistorique = 0;
    qsizetype nbHistorique = 0;
    std::vector<std::u32string> grappes;
    QStringList liens{QString()};

    QColor encre{0xe5, 0xe5, 0xe5};
    QColor fond{0x10, 0x10, 0x10};
    QList<QColor> ansi = ansiParDefaut();
    std::array<QRgb, 256> palette{};

    std::optional<std::pair<PositionTerminal, PositionTerminal>> selection;

    const Prive &lu()
    {
        if (aCopier) {
            std::lock_guard garde(m->verrou);
            copier(*m);
            aCopier = false;
        }
        return *this;
    }

    // Under the model's lock. Only the scroll-back lines pushed since the last copy are copied,
    // and the link and glyph tables only grow, so only their new entries are.
    void copier(Moteur &e)
    {
        lignes = e.lignes;
        colonnes = e.colonnes;
        cases.resize(static_cast<size_t>(lignes) * colonnes);
        for (int r = 0; r < lignes; ++r)
            std::copy_n(e.tampon->rangees[static_cast<size_t>(r)], colonnes,
                        cases.data() + static_cast<qsizetype>(r) * colonnes);
        inverseGlobal = e.inverseGlobal;
        curseur = e.curseur;
        titre = e.titre;
        souris = e.souris;
        alterne = e.alterne;

        if (historique.size() < e.historique.size())
            historique.resize(e.historique.size());
        const qint64 debut = e.finHistorique - e.nbHistorique;
        for (qint64 n = std::max(debut, std::min(finHistorique, e.finMinimale)); n < e.finHistorique; ++n) {
            const auto place = static_cast<size_t>(n % historiqueMax);
            historique[place].assign(e.historique[place].begin(), e.historique[place].end());
        }
        finHistorique = e.finHistorique;
        nbHistorique = e.nbHistorique;
        e.finMinimale = e.finHistorique;

        grappes.insert(grappes.end(), e.grappes.begin() + static_cast<qsizetype>(grappes.size()), e.grappes.end());
        for (qsizetype i = liens.size(); i < e.liens.size(); ++i)
            liens.push_back(e.liens[i]);
    }

    // On the screen's thread: what the model produced is sent on and the next read copies it.
    void traiter(EcranTerminal *q, Evenements ev)
    {
        if (ev.vide())
            return;
        aCopier = true;
        for (const QString &t : std::as_const(ev.titres))
            emit q->titreChange(t);
        for (int i = 0; i < ev.sonneries; ++i)
            emit q->sonnerie();
        if (!ev.sortie.isEmpty())
            emit q->aEnvoyer(ev.sortie);
        if (ev.sale)
            emit q->change();
    }

    // Keys, pastes and mouse reports go through libvterm, which knows the modes the child
    // asked for; what it writes goes out after any answer the parse left waiting.
    template<typename F>
    void versLEnfant(EcranTerminal *q, F &&f)
    {
        QByteArray sortie;
        {
            std::lock_guard garde(m->verrou);
            f(*m);
            sortie = std::exchange(m->evenements.sortie, {});
        }
        if (!sortie.isEmpty())
            emit q->aEnvoyer(sortie);
    }

    const Case *rangee(int r) const { return cases.data() + static_cast<qsizetype>(r) * colonnes; }
    // `ligne` from -nbHistorique (the oldest) to -1.
    const std::vector<Case> &ligneHistorique(int ligne) const
    {
        return historique[static_cast<size_t>((finHistorique + ligne) % historiqueMax)];
    }

    QRgb rgb(const VTermColor &c) const
    {
        if (VTERM_COLOR_IS_INDEXED(&c))
            return palette[c.indexed.idx];
        return qRgb(c.rgb.red, c.rgb.green, c.rgb.blue);
    }

    // The cell as it is drawn; `suivante` is the cell to its right, if any, which tells a wide
    // glyph from a narrow one.
    CelluleTerminal convertir(const Case &v, const Case *suivante, bool inverseEnPlus) const
    {
        CelluleTerminal c;
        c.lien = static_cast<int>(v.lien);
        if (v.car == Case::moitieDroite) {
            c.largeur = 0;
            return c;
        }
        if (v.car != 0 && v.car < 128) {
            // Most cells hold one ASCII character: a shared text, not an allocation each.
            static const std::array<QString, 128> ascii = [] {
                std::array<QString, 128> t;
                for (char16_t i = 0; i < 128; ++i)
                    t[i] = QString(QChar(i));
                return t;
            }();
            c.texte = ascii[v.car];
        } else if (v.car & Case::grappe) {
            const std::u32string &g = grappes[v.car & ~Case::grappe];
            c.texte = QString::fromUcs4(g.data(), static_cast<qsizetype>(g.size()));
        } else if (v.car != 0) {
            c.texte = QString::fromUcs4(&v.car, 1);
        }
        c.largeur = suivante && suivante->car == Case::moitieDroite ? 2 : 1;
        c.gras = v.attrs & Case::gras;
        c.italique = v.attrs & Case::italique;
        c.souligne = v.attrs & Case::souligne;
        c.inverse = ((v.attrs & Case::inverse) != 0) != inverseEnPlus;
        c.barre = v.attrs & Case::barre;
        c.encreDefaut = VTERM_COLOR_IS_DEFAULT_FG(&v.encre);
        c.fondDefaut = VTERM_COLOR_IS_DEFAULT_BG(&v.fond);
        c.encre = rgb(v.encre);
        c.fond = rgb(v.fond);
        return c;
    }

};

EcranTerminal::Moteur::Moteur(EcranTerminal *ecran, int nbColonnes, int nbLignes)
    : q(ecran), lignes(std::max(1, nbLignes)), colonnes(std::max(1, nbColonnes))
{
    allouer(principal, lignes, colonnes, Case{});
    allouer(secondaire, lignes, colonnes, Case{});
    vt = vterm_new(lignes, colonnes);
    vterm_set_utf8(vt, 1);
    vterm_output_set_callback(vt, &Moteur::sortie, this);
    etat = vterm_obtain_state(vt);
    // libvterm's state does the parsing; the cells are kept here, in the form they are read.
    static const VTermStateCallbacks rappels{
        .putglyph = &Moteur::glyphe,
        .movecursor = &Moteur::curseurBouge,
        .scrollrect = &Moteur::defiler,
        .moverect = nullptr,
        .erase = &Moteur::effacerRappel,
        .initpen = nullptr,
        .setpenattr = &Moteur::attribut,
        .settermprop = &Moteur::propriete,
        .bell = &Moteur::cloche,
        .resize = &Moteur::retailler,
        .setlineinfo = nullptr,
    };
    static const VTermParserCallbacks rappelsInconnus{nullptr,      nullptr, nullptr, nullptr,
                                                      &Moteur::osc, nullptr, nullptr};
    vterm_state_set_callbacks(etat, &rappels, this);
    vterm_state_set_unrecognised_fallbacks(etat, &rappelsInconnus, this);
    vterm_state_reset(etat, 1);
    evenements = {};
}

EcranTerminal::EcranTerminal(int colonnes, int lignes, QObject *parent)
    : QObject(parent), d(std::make_unique<Prive>())
{
    d->m = std::make_shared<Moteur>(this, colonnes, lignes);
    std::lock_guard garde(d->m->verrou);
    d->palette = d->m->appliquerCouleurs(d->encre, d->fond, d->ansi);
}

EcranTerminal::~EcranTerminal()
{
    // A thread still parsing keeps the model; it no longer calls on this object.
    std::lock_guard garde(d->m->verrou);
    d->m->q = nullptr;
}

void EcranTerminal::alimenter(const QByteArray &octets)
{
    if (octets.isEmpty())
        return;
    Evenements ev;
    {
        std::lock_guard garde(d->m->verrou);
        vterm_input_write(d->m->vt, octets.constData(), static_cast<size_t>(octets.size()));
        ev = std::exchange(d->m->evenements, {});
    }
    d->traiter(this, std::move(ev));
}

std::function<void(const char *, qsizetype)>
EcranTerminal::alimentationDepuisUnFil(std::function<void(const QByteArray &)> repondre)
{
    return [m = d->m, repondre = std::move(repondre)](const char *octets, qsizetype n) {
        if (n <= 0)
            return;
        std::lock_guard garde(m->verrou);
        vterm_input_write(m->vt, octets, static_cast<size_t>(n));
        // Under the lock: keys typed meanwhile go out after the answer, as they would here.
        if (repondre && !m->evenements.sortie.isEmpty())
            repondre(std::exchange(m->evenements.sortie, {}));
        m->notifier();
    };
}

void EcranTerminal::traiterNotification()
{
    // Under a flood this thread hears of the parse once a millisecond at most rather than for
    // every piece: each notice costs both threads a wake-up. Meanwhile the parse posts no other.
    if (d->dernierAvis.isValid()) {
        const qint64 reste = intervalleAvisNs - d->dernierAvis.nsecsElapsed();
        if (reste > 0) {
            if (!std::exchange(d->avisDiffere, true))
                QTimer::singleShot(static_cast<int>((reste + 999'999) / 1'000'000), Qt::PreciseTimer, this, [this] {
                    d->avisDiffere = false;
                    traiterNotification();
                });
            return;
        }
    }
    d->dernierAvis.start();
    Evenements ev;
    {
        std::lock_guard garde(d->m->verrou);
        d->m->notificationPrevue = false;
        ev = std::exchange(d->m->evenements, {});
    }
    d->traiter(this, std::move(ev));
}

void EcranTerminal::rattraper()
{
    Evenements ev;
    {
        std::lock_guard garde(d->m->verrou);
        ev = std::exchange(d->m->evenements, {});
    }
    d->traiter(this, std::move(ev));
}

void EcranTerminal::redimensionner(int colonnes, int lignes)
{
    colonnes = std::max(1, colonnes);
    lignes = std::max(1, lignes);
    Evenements ev;
    {
        std::lock_guard garde(d->m->verrou);
        if (colonnes == d->m->colonnes && lignes == d->m->lignes)
            return;
        vterm_set_size(d->m->vt, lignes, colonnes);
        ev = std::exchange(d->m->evenements, {});
    }
    ev.sale = true;
    d->traiter(this, std::move(ev));
}

GrilleTerminal EcranTerminal::grille() const
{
    const Prive &v = d->lu();
    return {v.colonnes, v.lignes};
}
int EcranTerminal::lignesHistorique() const
{
    return static_cast<int>(d->lu().nbHistorique);
}

CelluleTerminal EcranTerminal::cellule(int ligne, int colonne) const
{
    const Prive &v = d->lu();
    if (colonne < 0)
        return {};
    if (ligne < 0) {
        if (v.nbHistorique + ligne < 0)
            return {};
        const std::vector<Case> &l = v.ligneHistorique(ligne);
        const auto n = static_cast<int>(l.size());
        if (colonne >= n)
            return {};
        return v.convertir(l[static_cast<size_t>(colonne)], colonne + 1 < n ? &l[static_cast<size_t>(colonne) + 1] : nullptr,
                           false);
    }
    if (ligne >= v.lignes || colonne >= v.colonnes)
        return {};
    const Case *cases = v.rangee(ligne);
    return v.convertir(cases[colonne], colonne + 1 < v.colonnes ? &cases[colonne + 1] : nullptr, v.inverseGlobal);
}

QString EcranTerminal::texteLigne(int ligne) const
{
    const Prive &v = d->lu();
    int n = v.colonnes;
    if (ligne < 0)
        n = v.nbHistorique + ligne < 0 ? 0 : static_cast<int>(v.ligneHistorique(ligne).size());
    QString texte;
    for (int c = 0; c < n; ++c) {
        const CelluleTerminal cel = cellule(ligne, c);
        if (cel.largeur == 0)
            continue; // the right half of a wide glyph
        texte += cel.texte.isEmpty() ? QStringLiteral(" ") : cel.texte;
    }
    while (texte.endsWith(u' '))
        texte.chop(1);
    return texte;
}

QString EcranTerminal::tampon() const
{
    const int n = d->lu().lignes;
    QStringList lignes;
    lignes.reserve(n);
    for (int r = 0; r < n; ++r)
        lignes.push_back(texteLigne(r));
    return lignes.join(u'\n');
}

CurseurTerminal EcranTerminal::curseur() const
{
    return d->lu().curseur;
}
QString EcranTerminal::titre() const
{
    return d->lu().titre;
}

QString EcranTerminal::lien(int ligne, int colonne) const
{
    const int i = cellule(ligne, colonne).lien;
    const QStringList &liens = d->lu().liens;
    return i > 0 && i < liens.size() ? liens[i] : QString();
}

bool EcranTerminal::sourisSuivie() const
{
    return d->lu().souris != VTERM_PROP_MOUSE_NONE;
}
bool EcranTerminal::ecranAlterne() const
{
    return d->lu().alterne;
}

void EcranTerminal::definirCouleurs(const QColor &encre, const QColor &fond, const QList<QColor> &ansi)
{
    d->encre = encre;
    d->fond = fond;
    if (ansi.size() == 16)
        d->ansi = ansi;
    Evenements ev;
    {
        std::lock_guard garde(d->m->verrou);
        d->palette = d->m->appliquerCouleurs(d->encre, d->fond, d->ansi);
        ev = std::exchange(d->m->evenements, {});
    }
    ev.sale = true;
    d->traiter(this, std::move(ev));
}

QColor EcranTerminal::encreParDefaut() const
{
    return d->encre;
}
QColor EcranTerminal::fondParDefaut() const
{
    return d->fond;
}
QColor EcranTerminal::couleurAnsi(int index) const
{
    return d->ansi.value(index);
}

bool EcranTerminal::clavier(int toucheQt, Qt::KeyboardModifiers modificateurs, const QString &texte)
{
    const int mod = modificateursVterm(modificateurs);
    const auto m = static_cast<VTermModifier>(mod);

    VTermKey touche = VTERM_KEY_NONE;
    switch (toucheQt) {
    case Qt::Key_Return:
        touche = VTERM_KEY_ENTER;
        break;
    case Qt::Key_Enter:
        touche = VTERM_KEY_KP_ENTER;
        break;
    case Qt::Key_Tab:
        touche = VTERM_KEY_TAB;
        break;
    case Qt::Key_Backtab:
        touche = VTERM_KEY_TAB;
        break;
    case Qt::Key_Backspace:
        touche = VTERM_KEY_BACKSPACE;
        break;
    case Qt::Key_Escape:
        touche = VTERM_KEY_ESCAPE;
        break;
    case Qt::Key_Up:
        touche = VTERM_KEY_UP;
        break;
    case Qt::Key_Down:
        touche = VTERM_KEY_DOWN;
        break;
    case Qt::Key_Left:
        touche = VTERM_KEY_LEFT;
        break;
    case Qt::Key_Right:
        touche = VTERM_KEY_RIGHT;
        break;
    case Qt::Key_Insert:
        touche = VTERM_KEY_INS;
        break;
    case Qt::Key_Delete:
        touche = VTERM_KEY_DEL;
        break;
    case Qt::Key_Home:
        touche = VTERM_KEY_HOME;
        break;
    case Qt::Key_End:
        touche = VTERM_KEY_END;
        break;
    case Qt::Key_PageUp:
        touche = VTERM_KEY_PAGEUP;
        break;
    case Qt::Key_PageDown:
        touche = VTERM_KEY_PAGEDOWN;
        break;
    default:
        if (toucheQt >= Qt::Key_F1 && toucheQt <= Qt::Key_F12)
            touche = static_cast<VTermKey>(VTERM_KEY_FUNCTION(toucheQt - Qt::Key_F1 + 1));
        break;
    }
    if (touche != VTERM_KEY_NONE) {
        d->versLEnfant(this, [&](Moteur &e) {
            vterm_keyboard_key(e.vt, touche,
                               toucheQt == Qt::Key_Backtab ? static_cast<VTermModifier>(mod | VTERM_MOD_SHIFT)
                                                           : m);
        });
        return true;
    }
    // Ctrl with a letter or one of the classic control keys: libvterm wants the key
    // itself, not the control character the platform already computed.
    if ((mod & VTERM_MOD_CTRL) && toucheQt >= Qt::Key_At && toucheQt <= Qt::Key_Underscore) {
        const char32_t c = toucheQt >= Qt::Key_A && toucheQt <= Qt::Key_Z
                               ? static_cast<char32_t>(u'a' + (toucheQt - Qt::Key_A))
                               : static_cast<char32_t>(toucheQt);
        d->versLEnfant(this, [&](Moteur &e) {
            vterm_keyboard_unichar(e.vt, c, static_cast<VTermModifier>(mod & ~VTERM_MOD_SHIFT));
        });
        return true;
    }
    if (toucheQt == Qt::Key_Space && (mod & VTERM_MOD_CTRL)) {
        d->versLEnfant(this, [](Moteur &e) { e.evenements.sortie.append('\0'); });
        return true;
    }
    if (texte.isEmpty())
        return false;
    // Shift is already in the text; Alt adds the escape prefix.
    const auto sansShift = static_cast<VTermModifier>(mod & VTERM_MOD_ALT);
    d->versLEnfant(this, [&](Moteur &e) {
        for (char32_t c : texte.toUcs4()) {
            if (c < 0x20 || c == 0x7f)
                e.evenements.sortie.append(static_cast<char>(c));
            else
                vterm_keyboard_unichar(e.vt, c, sansShift);
        }
    });
    return true;
}

bool EcranTerminal::collageEncadre() const
{
    // libvterm keeps the mode to itself: it shows in whether a paste would open with its
    // marker. The marker is taken back at once; nothing reaches the child.
    std::lock_guard garde(d->m->verrou);
    Moteur &e = *d->m;
    const qsizetype avant = e.evenements.sortie.size();
    vterm_keyboard_start_paste(e.vt);
    const bool encadre = e.evenements.sortie.size() > avant;
    e.evenements.sortie.truncate(avant);
    return encadre;
}

void EcranTerminal::coller(const QString &texte)
{
    if (texte.isEmpty())
        return;
    QString t = texte;
    t.replace(QLatin1String("\r\n"), QLatin1String("\r"));
    t.replace(u'\n', u'\r');
    const QByteArray octets = t.toUtf8();
    d->versLEnfant(this, [&](Moteur &e) {
        vterm_keyboard_start_paste(e.vt);
        e.evenements.sortie += octets;
        vterm_keyboard_end_paste(e.vt);
    });
}

void EcranTerminal::souris(int ligne, int colonne, int bouton, bool appuye,
                           Qt::KeyboardModifiers modificateurs)
{
    const VTermModifier mod = modificateursVterm(modificateurs);
    d->versLEnfant(this, [&](Moteur &e) {
        vterm_mouse_move(e.vt, ligne, colonne, mod);
        if (bouton > 0)
            vterm_mouse_button(e.vt, bouton, appuye, mod);
    });
}

void EcranTerminal::selectionner(PositionTerminal debut, PositionTerminal fin)
{
    if (avant(fin, debut))
        std::swap(debut, fin);
    d->selection = std::make_pair(debut, fin);
    emit change();
}

void EcranTerminal::effacerSelection()
{
    if (!d->selection)
        return;
    d->selection.reset();
    emit change();
}

bool EcranTerminal::aUneSelection() const
{
    return d->selection.has_value();
}

bool EcranTerminal::estSelectionnee(int ligne, int colonne) const
{
    if (!d->selection)
        return false;
    const PositionTerminal p{ligne, colonne};
    return !avant(p, d->selection->first) && !avant(d->selection->second, p);
}

QString EcranTerminal::texteSelectionne() const
{
    if (!d->selection)
        return {};
    const auto [debut, fin] = *d->selection;
    QStringList lignes;
    for (int l = debut.ligne; l <= fin.ligne; ++l) {
        const QString ligne = texteLigne(l);
        const int c0 = l == debut.ligne ? debut.colonne : 0;
        const int c1 = l == fin.ligne ? fin.colonne + 1 : static_cast<int>(ligne.size());
        lignes.push_back(ligne.mid(c0, std::max(0, c1 - c0)));
    }
    return lignes.join(u'\n');
}
