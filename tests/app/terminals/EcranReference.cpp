#include "EcranReference.h"

#include <vterm.h>

#include <algorithm>

struct EcranReference::Prive {
    VTerm *vt = nullptr;
    VTermScreen *ecran = nullptr;
    VTermState *etat = nullptr;
    int lignes = 0;
    int colonnes = 0;
    QList<QList<CelluleTerminal>> historique;
    CurseurTerminal curseur;
    bool alterne = false;

    CelluleTerminal convertir(const VTermScreenCell &v) const
    {
        CelluleTerminal c;
        if (v.chars[0] == static_cast<uint32_t>(-1)) {
            c.largeur = 0;
            return c;
        }
        if (v.chars[0] != 0) {
            int n = 0;
            while (n < VTERM_MAX_CHARS_PER_CELL && v.chars[n] != 0)
                ++n;
            c.texte = QString::fromUcs4(reinterpret_cast<const char32_t *>(v.chars), n);
        }
        c.largeur = std::max<int>(1, v.width);
        c.gras = v.attrs.bold;
        c.italique = v.attrs.italic;
        c.souligne = v.attrs.underline != 0;
        c.inverse = v.attrs.reverse;
        c.barre = v.attrs.strike;
        c.encreDefaut = VTERM_COLOR_IS_DEFAULT_FG(&v.fg);
        c.fondDefaut = VTERM_COLOR_IS_DEFAULT_BG(&v.bg);
        VTermColor fg = v.fg, bg = v.bg;
        vterm_screen_convert_color_to_rgb(ecran, &fg);
        vterm_screen_convert_color_to_rgb(ecran, &bg);
        c.encre = qRgb(fg.rgb.red, fg.rgb.green, fg.rgb.blue);
        c.fond = qRgb(bg.rgb.red, bg.rgb.green, bg.rgb.blue);
        return c;
    }

    static void versVTerm(const CelluleTerminal &c, VTermScreenCell *v)
    {
        *v = VTermScreenCell{};
        if (c.largeur == 0) {
            v->chars[0] = static_cast<uint32_t>(-1);
            return;
        }
        const auto points = c.texte.toUcs4();
        for (int i = 0; i < std::min<int>(points.size(), VTERM_MAX_CHARS_PER_CELL); ++i)
            v->chars[i] = points[i];
        v->width = static_cast<char>(c.largeur);
        v->attrs.bold = c.gras;
        v->attrs.italic = c.italique;
        v->attrs.underline = c.souligne ? 1 : 0;
        v->attrs.reverse = c.inverse;
        v->attrs.strike = c.barre;
        vterm_color_rgb(&v->fg, qRed(c.encre), qGreen(c.encre), qBlue(c.encre));
        vterm_color_rgb(&v->bg, qRed(c.fond), qGreen(c.fond), qBlue(c.fond));
        if (c.encreDefaut)
            v->fg.type |= VTERM_COLOR_DEFAULT_FG;
        if (c.fondDefaut)
            v->bg.type |= VTERM_COLOR_DEFAULT_BG;
    }

    static int curseurBouge(VTermPos pos, VTermPos, int visible, void *u)
    {
        static_cast<Prive *>(u)->curseur = {pos.row, pos.col, visible != 0};
        return 1;
    }
    static int propriete(VTermProp prop, VTermValue *val, void *u)
    {
        auto *p = static_cast<Prive *>(u);
        if (prop == VTERM_PROP_CURSORVISIBLE)
            p->curseur.visible = val->boolean != 0;
        else if (prop == VTERM_PROP_ALTSCREEN)
            p->alterne = val->boolean != 0;
        return 1;
    }
    static int empiler(int cols, const VTermScreenCell *cells, void *u)
    {
        auto *p = static_cast<Prive *>(u);
        QList<CelluleTerminal> ligne;
        for (int c = 0; c < cols; ++c)
            ligne.push_back(p->convertir(cells[c]));
        while (!ligne.isEmpty() && ligne.last().texte.isEmpty() && ligne.last().fondDefaut &&
               !ligne.last().inverse && ligne.last().largeur == 1)
            ligne.removeLast();
        p->historique.push_back(std::move(ligne));
        if (p->historique.size() > EcranTerminal::historiqueMax)
            p->historique.removeFirst();
        return 1;
    }
    static int depiler(int cols, VTermScreenCell *cells, void *u)
    {
        auto *p = static_cast<Prive *>(u);
        if (p->historique.isEmpty())
            return 0;
        const QList<CelluleTerminal> ligne = p->historique.takeLast();
        for (int c = 0; c < cols; ++c)
            versVTerm(c < ligne.size() ? ligne[c] : CelluleTerminal{}, &cells[c]);
        return 1;
    }
};

EcranReference::EcranReference(int colonnes, int lignes) : d(std::make_unique<Prive>())
{
    d->colonnes = colonnes;
    d->lignes = lignes;
    d->vt = vterm_new(lignes, colonnes);
    vterm_set_utf8(d->vt, 1);
    vterm_output_set_callback(d->vt, [](const char *, size_t, void *) {}, nullptr);
    d->etat = vterm_obtain_state(d->vt);
    d->ecran = vterm_obtain_screen(d->vt);
    static const VTermScreenCallbacks rappels{nullptr, nullptr,        &Prive::curseurBouge, &Prive::propriete,
                                              nullptr, nullptr,        &Prive::empiler,      &Prive::depiler};
    vterm_screen_set_callbacks(d->ecran, &rappels, d.get());
    vterm_screen_enable_altscreen(d->ecran, 1);
    vterm_screen_reset(d->ecran, 1);
    // The cockpit's default theme colours, as the screen under test starts with them.
    VTermColor fg, bg;
    vterm_color_rgb(&fg, 0xe5, 0xe5, 0xe5);
    vterm_color_rgb(&bg, 0x10, 0x10, 0x10);
    vterm_state_set_default_colors(d->etat, &fg, &bg);
}

EcranReference::~EcranReference()
{
    vterm_free(d->vt);
}

void EcranReference::alimenter(const QByteArray &octets)
{
    vterm_input_write(d->vt, octets.constData(), static_cast<size_t>(octets.size()));
    vterm_screen_flush_damage(d->ecran);
}

void EcranReference::redimensionner(int colonnes, int lignes)
{
    d->colonnes = colonnes;
    d->lignes = lignes;
    vterm_set_size(d->vt, lignes, colonnes);
    vterm_screen_flush_damage(d->ecran);
}

void EcranReference::definirPalette(const QList<QColor> &ansi)
{
    for (int i = 0; i < ansi.size(); ++i) {
        VTermColor c;
        vterm_color_rgb(&c, static_cast<uint8_t>(ansi[i].red()), static_cast<uint8_t>(ansi[i].green()),
                        static_cast<uint8_t>(ansi[i].blue()));
        vterm_state_set_palette_color(d->etat, i, &c);
    }
}

int EcranReference::lignesHistorique() const
{
    return static_cast<int>(d->historique.size());
}

int EcranReference::largeurHistorique(int ligne) const
{
    const qsizetype i = d->historique.size() + ligne;
    return i < 0 ? 0 : static_cast<int>(d->historique[i].size());
}

CelluleTerminal EcranReference::cellule(int ligne, int colonne) const
{
    if (ligne < 0) {
        const qsizetype i = d->historique.size() + ligne;
        if (i < 0 || colonne >= d->historique[i].size())
            return {};
        return d->historique[i][colonne];
    }
    VTermScreenCell v;
    if (ligne >= d->lignes || colonne >= d->colonnes || !vterm_screen_get_cell(d->ecran, VTermPos{ligne, colonne}, &v))
        return {};
    return d->convertir(v);
}

CurseurTerminal EcranReference::curseur() const
{
    return d->curseur;
}

bool EcranReference::ecranAlterne() const
{
    return d->alterne;
}
