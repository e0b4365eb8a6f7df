#include "terminals/EcranTerminal.h"

#include <array>

#include <vterm.h>

#include <QHash>

#include <algorithm>

namespace {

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

} // namespace

struct EcranTerminal::Prive {
    EcranTerminal *q = nullptr;
    VTerm *vt = nullptr;
    VTermScreen *ecran = nullptr;
    VTermState *etat = nullptr;
    int lignes = 0;
    int colonnes = 0;
    bool sale = false;

    QList<QList<CelluleTerminal>> historique;
    QList<int> liensEcran;        // rows × cols, link index per visible cell
    QStringList liens{QString()}; // index 0 means "no link"
    QHash<QString, int> indexLiens;
    int lienOuvert = 0;
    VTermPos debutLien{0, 0};

    CurseurTerminal curseur;
    QString titre;
    int souris = VTERM_PROP_MOUSE_NONE;
    bool alterne = false;

    QColor encre{0xe5, 0xe5, 0xe5};
    QColor fond{0x10, 0x10, 0x10};
    QList<QColor> ansi = ansiParDefaut();

    std::optional<std::pair<PositionTerminal, PositionTerminal>> selection;

    int &lienA(int r, int c) { return liensEcran[r * colonnes + c]; }

    CelluleTerminal convertir(const VTermScreenCell &v) const
    {
        CelluleTerminal c;
        if (v.chars[0] == static_cast<uint32_t>(-1)) {
            c.largeur = 0;
            return c;
        }
        if (v.chars[0] != 0 && v.chars[0] < 128 && v.chars[1] == 0) {
            // Most cells hold one ASCII character: a shared text, not an allocation each.
            static const std::array<QString, 128> ascii = [] {
                std::array<QString, 128> t;
                for (char16_t i = 0; i < 128; ++i)
                    t[i] = QString(QChar(i));
                return t;
            }();
            c.texte = ascii[v.chars[0]];
        } else if (v.chars[0] != 0) {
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

    void versVTermCellule(const CelluleTerminal &c, VTermScreenCell *v) const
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

    // Until a program opens a link, the visible cells carry none: the bookkeeping of
    // every write and scroll can be skipped.
    bool sansLiens() const { return liens.size() == 1; }

    void effacerLiens(VTermRect r)
    {
        if (sansLiens())
            return;
        for (int row = std::max(0, r.start_row); row < std::min(lignes, r.end_row); ++row)
            for (int col = std::max(0, r.start_col); col < std::min(colonnes, r.end_col); ++col)
                lienA(row, col) = 0;
    }

    void fermerLien()
    {
        if (lienOuvert == 0)
            return;
        VTermPos fin;
        vterm_state_get_cursorpos(etat, &fin);
        for (int row = std::max(0, debutLien.row); row <= std::min(lignes - 1, fin.row); ++row) {
            const int c0 = row == debutLien.row ? debutLien.col : 0;
            const int c1 = row == fin.row ? fin.col : colonnes;
            for (int col = std::max(0, c0); col < std::min(colonnes, c1); ++col)
                lienA(row, col) = lienOuvert;
        }
        lienOuvert = 0;
    }

    // Damage is only needed cell by cell while links are tracked; until then libvterm
    // merges it into one rectangle per feed, which spares a callback per character.
    void reglerFusionDegats()
    {
        vterm_screen_set_damage_merge(ecran, sansLiens() ? VTERM_DAMAGE_SCROLL : VTERM_DAMAGE_CELL);
    }

    void osc8(const QString &corps)
    {
        // "params;uri": an empty uri closes the link in force.
        const qsizetype pv = corps.indexOf(u';');
        const QString uri = pv < 0 ? QString() : corps.mid(pv + 1);
        fermerLien();
        if (uri.isEmpty())
            return;
        int index = indexLiens.value(uri, 0);
        if (index == 0) {
            const bool premier = sansLiens();
            if (premier)
                vterm_screen_flush_damage(ecran); // what was merged predates every link
            index = static_cast<int>(liens.size());
            liens.push_back(uri);
            if (premier)
                reglerFusionDegats();
            indexLiens.insert(uri, index);
        }
        lienOuvert = index;
        vterm_state_get_cursorpos(etat, &debutLien);
    }

    // libvterm callbacks
    static int degat(VTermRect r, void *u)
    {
        auto *p = static_cast<Prive *>(u);
        p->effacerLiens(r);
        p->sale = true;
        return 1;
    }
    static int deplacer(VTermRect dest, VTermRect src, void *u)
    {
        auto *p = static_cast<Prive *>(u);
        p->sale = true;
        if (p->sansLiens())
            return 1;
        const QList<int> avant = p->liensEcran;
        for (int row = 0; row < dest.end_row - dest.start_row; ++row)
            for (int col = 0; col < dest.end_col - dest.start_col; ++col) {
                const int sr = src.start_row + row, sc = src.start_col + col;
                const int dr = dest.start_row + row, dc = dest.start_col + col;
                if (sr >= 0 && sr < p->lignes && sc >= 0 && sc < p->colonnes && dr >= 0 && dr < p->lignes &&
                    dc >= 0 && dc < p->colonnes)
                    p->lienA(dr, dc) = avant[sr * p->colonnes + sc];
            }
        p->sale = true;
        return 1;
    }
    static int curseurBouge(VTermPos pos, VTermPos, int visible, void *u)
    {
        auto *p = static_cast<Prive *>(u);
        p->curseur = {pos.row, pos.col, visible != 0};
        p->sale = true;
        return 1;
    }
    static int propriete(VTermProp prop, VTermValue *val, void *u)
    {
        auto *p = static_cast<Prive *>(u);
        switch (prop) {
        case VTERM_PROP_CURSORVISIBLE:
            p->curseur.visible = val->boolean != 0;
            p->sale = true;
            break;
        case VTERM_PROP_TITLE:
            p->titre = QString::fromUtf8(val->string ? val->string : "");
            emit p->q->titreChange(p->titre);
            break;
        case VTERM_PROP_MOUSE:
            p->souris = val->number;
            break;
        case VTERM_PROP_ALTSCREEN:
            p->alterne = val->boolean != 0;
            p->sale = true;
            break;
        default:
            break;
        }
        return 1;
    }
    static int cloche(void *u)
    {
        emit static_cast<Prive *>(u)->q->sonnerie();
        return 1;
    }
    static int empiler(int cols, const VTermScreenCell *cells, void *u)
    {
        auto *p = static_cast<Prive *>(u);
        QList<CelluleTerminal> ligne;
        ligne.reserve(cols);
        for (int c = 0; c < cols; ++c) {
            CelluleTerminal cel = p->convertir(cells[c]);
            if (c < p->colonnes && !p->liensEcran.isEmpty())
                cel.lien = p->lienA(0, c);
            ligne.push_back(cel);
        }
        // Trailing blanks are not kept: a scrolled-off line costs what it shows.
        while (!ligne.isEmpty() && ligne.last().texte.isEmpty() && ligne.last().fondDefaut &&
               !ligne.last().inverse && ligne.last().lien == 0 && ligne.last().largeur == 1)
            ligne.removeLast();
        p->historique.push_back(std::move(ligne));
        if (p->historique.size() > historiqueMax)
            p->historique.removeFirst();
        if (p->lienOuvert)
            --p->debutLien.row;
        return 1;
    }
    static int depiler(int cols, VTermScreenCell *cells, void *u)
    {
        auto *p = static_cast<Prive *>(u);
        if (p->historique.isEmpty())
            return 0;
        const QList<CelluleTerminal> ligne = p->historique.takeLast();
        for (int c = 0; c < cols; ++c)
            p->versVTermCellule(c < ligne.size() ? ligne[c] : CelluleTerminal{}, &cells[c]);
        return 1;
    }
    static int osc(const char *commande, size_t longueur, void *u)
    {
        const QString texte = QString::fromUtf8(commande, static_cast<qsizetype>(longueur));
        if (!texte.startsWith(QLatin1String("8;")))
            return 0;
        static_cast<Prive *>(u)->osc8(texte.mid(2));
        return 1;
    }
    static void sortie(const char *s, size_t len, void *u)
    {
        emit static_cast<Prive *>(u)->q->aEnvoyer(QByteArray(s, static_cast<qsizetype>(len)));
    }

    void appliquerCouleurs()
    {
        const VTermColor fg = versVTerm(encre), bg = versVTerm(fond);
        vterm_state_set_default_colors(etat, &fg, &bg);
        for (int i = 0; i < 16; ++i) {
            const VTermColor c = versVTerm(ansi[i]);
            vterm_state_set_palette_color(etat, i, &c);
        }
    }
};

EcranTerminal::EcranTerminal(int colonnes, int lignes, QObject *parent)
    : QObject(parent), d(std::make_unique<Prive>())
{
    d->q = this;
    d->colonnes = std::max(1, colonnes);
    d->lignes = std::max(1, lignes);
    d->liensEcran.fill(0, d->lignes * d->colonnes);
    d->vt = vterm_new(d->lignes, d->colonnes);
    vterm_set_utf8(d->vt, 1);
    vterm_output_set_callback(d->vt, &Prive::sortie, d.get());
    d->etat = vterm_obtain_state(d->vt);
    d->ecran = vterm_obtain_screen(d->vt);
    static const VTermScreenCallbacks rappelsEcran{&Prive::degat,     &Prive::deplacer, &Prive::curseurBouge,
                                                   &Prive::propriete, &Prive::cloche,   nullptr,
                                                   &Prive::empiler,   &Prive::depiler};
    static const VTermParserCallbacks rappelsInconnus{nullptr,     nullptr, nullptr, nullptr,
                                                      &Prive::osc, nullptr, nullptr};
    vterm_screen_set_callbacks(d->ecran, &rappelsEcran, d.get());
    vterm_screen_set_unrecognised_fallbacks(d->ecran, &rappelsInconnus, d.get());
    vterm_screen_enable_altscreen(d->ecran, 1);
    vterm_screen_reset(d->ecran, 1);
    d->reglerFusionDegats();
    d->appliquerCouleurs();
}

EcranTerminal::~EcranTerminal()
{
    vterm_free(d->vt);
}

void EcranTerminal::alimenter(const QByteArray &octets)
{
    if (octets.isEmpty())
        return;
    vterm_input_write(d->vt, octets.constData(), static_cast<size_t>(octets.size()));
    vterm_screen_flush_damage(d->ecran);
    if (d->sale) {
        d->sale = false;
        emit change();
    }
}

void EcranTerminal::redimensionner(int colonnes, int lignes)
{
    colonnes = std::max(1, colonnes);
    lignes = std::max(1, lignes);
    if (colonnes == d->colonnes && lignes == d->lignes)
        return;
    d->lienOuvert = 0;
    // Links of the visible cells do not follow libvterm's own rearranging of rows.
    d->colonnes = colonnes;
    d->lignes = lignes;
    d->liensEcran.fill(0, lignes * colonnes);
    vterm_set_size(d->vt, lignes, colonnes);
    vterm_screen_flush_damage(d->ecran);
    d->sale = false;
    emit change();
}

GrilleTerminal EcranTerminal::grille() const
{
    return {d->colonnes, d->lignes};
}
int EcranTerminal::lignesHistorique() const
{
    return static_cast<int>(d->historique.size());
}

CelluleTerminal EcranTerminal::cellule(int ligne, int colonne) const
{
    if (colonne < 0)
        return {};
    if (ligne < 0) {
        const qsizetype i = d->historique.size() + ligne;
        if (i < 0 || colonne >= d->historique[i].size())
            return {};
        return d->historique[i][colonne];
    }
    if (ligne >= d->lignes || colonne >= d->colonnes)
        return {};
    VTermScreenCell v;
    if (!vterm_screen_get_cell(d->ecran, VTermPos{ligne, colonne}, &v))
        return {};
    CelluleTerminal c = d->convertir(v);
    c.lien = d->liensEcran[ligne * d->colonnes + colonne];
    return c;
}

QString EcranTerminal::texteLigne(int ligne) const
{
    int n = d->colonnes;
    if (ligne < 0) {
        const qsizetype i = d->historique.size() + ligne;
        n = i < 0 ? 0 : static_cast<int>(d->historique[i].size());
    }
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
    QStringList lignes;
    lignes.reserve(d->lignes);
    for (int r = 0; r < d->lignes; ++r)
        lignes.push_back(texteLigne(r));
    return lignes.join(u'\n');
}

CurseurTerminal EcranTerminal::curseur() const
{
    return d->curseur;
}
QString EcranTerminal::titre() const
{
    return d->titre;
}

QString EcranTerminal::lien(int ligne, int colonne) const
{
    const int i = cellule(ligne, colonne).lien;
    return i > 0 && i < d->liens.size() ? d->liens[i] : QString();
}

bool EcranTerminal::sourisSuivie() const
{
    return d->souris != VTERM_PROP_MOUSE_NONE;
}
bool EcranTerminal::ecranAlterne() const
{
    return d->alterne;
}

void EcranTerminal::definirCouleurs(const QColor &encre, const QColor &fond, const QList<QColor> &ansi)
{
    d->encre = encre;
    d->fond = fond;
    if (ansi.size() == 16)
        d->ansi = ansi;
    d->appliquerCouleurs();
    emit change();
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
        vterm_keyboard_key(d->vt, touche,
                           toucheQt == Qt::Key_Backtab ? static_cast<VTermModifier>(mod | VTERM_MOD_SHIFT)
                                                       : m);
        return true;
    }
    // Ctrl with a letter or one of the classic control keys: libvterm wants the key
    // itself, not the control character the platform already computed.
    if ((mod & VTERM_MOD_CTRL) && toucheQt >= Qt::Key_At && toucheQt <= Qt::Key_Underscore) {
        const char32_t c = toucheQt >= Qt::Key_A && toucheQt <= Qt::Key_Z
                               ? static_cast<char32_t>(u'a' + (toucheQt - Qt::Key_A))
                               : static_cast<char32_t>(toucheQt);
        vterm_keyboard_unichar(d->vt, c, static_cast<VTermModifier>(mod & ~VTERM_MOD_SHIFT));
        return true;
    }
    if (toucheQt == Qt::Key_Space && (mod & VTERM_MOD_CTRL)) {
        emit aEnvoyer(QByteArray(1, '\0'));
        return true;
    }
    if (texte.isEmpty())
        return false;
    // Shift is already in the text; Alt adds the escape prefix.
    const auto sansShift = static_cast<VTermModifier>(mod & VTERM_MOD_ALT);
    for (char32_t c : texte.toUcs4()) {
        if (c < 0x20 || c == 0x7f)
            emit aEnvoyer(QByteArray(1, static_cast<char>(c)));
        else
            vterm_keyboard_unichar(d->vt, c, sansShift);
    }
    return true;
}

void EcranTerminal::coller(const QString &texte)
{
    if (texte.isEmpty())
        return;
    QString t = texte;
    t.replace(QLatin1String("\r\n"), QLatin1String("\r"));
    t.replace(u'\n', u'\r');
    vterm_keyboard_start_paste(d->vt);
    emit aEnvoyer(t.toUtf8());
    vterm_keyboard_end_paste(d->vt);
}

void EcranTerminal::souris(int ligne, int colonne, int bouton, bool appuye,
                           Qt::KeyboardModifiers modificateurs)
{
    const VTermModifier mod = modificateursVterm(modificateurs);
    vterm_mouse_move(d->vt, ligne, colonne, mod);
    if (bouton > 0)
        vterm_mouse_button(d->vt, bouton, appuye, mod);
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
