#include "kit/theme/ThemeCouleurs.h"

namespace {

constexpr Teinte blanc{1, 1, 1, 1};
constexpr Teinte noir{0, 0, 0, 1};

Teinte h(const char *texte)
{
    return Teinte::hex(QString::fromLatin1(texte));
}

// Sixteen hex colours separated by spaces, in ANSI order.
QList<Teinte> seize(const char *liste)
{
    QList<Teinte> teintes;
    for (const QString &mot : QString::fromLatin1(liste).split(u' ', Qt::SkipEmptyParts))
        teintes.append(Teinte::hex(mot));
    return teintes;
}

ThemeCouleurs passer(const ThemeCouleurs::Base &b)
{
    ThemeCouleurs t;
    t.bg = b.bg;
    t.carte = b.carte;
    t.carteHi = b.carteHi;
    t.accent = b.accent;
    t.accentProfond = b.accentProfond;
    t.cyan = b.cyan;
    t.ok = b.ok;
    t.warn = b.warn;
    t.forge = b.forge;
    t.danger = b.danger;
    t.dangerProfond = b.dangerProfond;
    t.terminalFond = b.terminalFond;
    t.terminalEncre = b.terminalEncre;
    t.ansi = b.ansi;
    t.police = b.police;
    return t;
}

// One row of the hex-built palettes: grounds, ink, terminal, accents and status colours.
struct RangeeTheme {
    const char *bg, *carte, *carteHi, *encre, *terminalFond, *terminalEncre;
    const char *accent, *accentProfond, *cyan, *ok, *warn, *forge, *danger, *dangerProfond;
    const char *ansi;
    PoliceMono police;
};

ThemeCouleurs::Base base(const RangeeTheme &l)
{
    return {.bg = h(l.bg),
            .carte = h(l.carte),
            .carteHi = h(l.carteHi),
            .encre = h(l.encre),
            .accent = h(l.accent),
            .accentProfond = h(l.accentProfond),
            .cyan = h(l.cyan),
            .ok = h(l.ok),
            .warn = h(l.warn),
            .forge = h(l.forge),
            .danger = h(l.danger),
            .dangerProfond = h(l.dangerProfond),
            .terminalFond = h(l.terminalFond),
            .terminalEncre = h(l.terminalEncre),
            .ansi = seize(l.ansi),
            .police = l.police};
}

ThemeCouleurs fonce(const RangeeTheme &l)
{
    return ThemeCouleurs::batirSombre(base(l), 0.6);
}
ThemeCouleurs clair(const RangeeTheme &l)
{
    return ThemeCouleurs::batirClair(base(l));
}

// nuit and epopee share the historic status colours and the terminal ground and ink.
ThemeCouleurs historique(ThemeCouleurs t)
{
    t.sombre = true;
    t.ok = ThemeCouleurs::okHistorique;
    t.warn = ThemeCouleurs::warnHistorique;
    t.forge = ThemeCouleurs::forgeHistorique;
    t.danger = ThemeCouleurs::dangerHistorique;
    t.dangerProfond = ThemeCouleurs::dangerProfondHistorique;
    t.terminalFond = {0.06, 0.06, 0.06, 1};
    t.terminalEncre = {0.92, 0.92, 0.92, 1};
    return t;
}

} // namespace

ThemeCouleurs ThemeCouleurs::batirSombre(const Base &base, double muet)
{
    ThemeCouleurs t = passer(base);
    t.sombre = true;
    t.lisere = blanc.opacite(0.08);
    t.lisereHi = blanc.opacite(0.14);
    t.textePrincipal = base.encre.opacite(0.92);
    t.texteDim = blanc.opacite(0.55);
    t.texteCorps = blanc.opacite(0.70);
    t.texteFaible = blanc.opacite(0.35);
    t.texteMuet = blanc.opacite(muet);
    return t;
}

ThemeCouleurs ThemeCouleurs::batirClair(const Base &base)
{
    ThemeCouleurs t = passer(base);
    t.sombre = false;
    t.lisere = noir.opacite(0.08);
    t.lisereHi = noir.opacite(0.12);
    t.textePrincipal = base.encre;
    t.texteDim = noir.opacite(0.55);
    t.texteCorps = noir.opacite(0.70);
    t.texteFaible = noir.opacite(0.35);
    t.texteMuet = noir.opacite(0.58);
    return t;
}

const ThemeCouleurs &ThemeCouleurs::nuit()
{
    static const ThemeCouleurs t = [] {
        ThemeCouleurs n;
        n.bg = {0.043, 0.043, 0.059, 1};
        n.carte = {0.082, 0.082, 0.106, 1};
        n.carteHi = {0.11, 0.11, 0.14, 1};
        n.lisere = {1, 1, 1, 0.08};
        n.lisereHi = {1, 1, 1, 0.14};
        n.accent = {0.247, 0.655, 0.71, 1};
        n.accentProfond = {0.106, 0.318, 0.357, 1};
        n.cyan = {0.36, 0.62, 1, 1};
        n.textePrincipal = {1, 1, 1, 0.92};
        n.texteDim = {1, 1, 1, 0.55};
        n.texteCorps = {1, 1, 1, 0.7};
        n.texteFaible = {1, 1, 1, 0.35};
        n.texteMuet = {1, 1, 1, 0.55};
        n.ansi = seize("#1A1A1A #E75A52 #3DD18A #FAB838 #5C9EFF #A873F2 #34B3B8 #D6D6D6 "
                       "#4A4A4A #F0776F #5FE0A4 #FFC95C #7FB4FF #BE93F7 #54CBD0 #F2F2F2");
        n.police = PoliceMono::iosevka;
        return historique(n);
    }();
    return t;
}

const ThemeCouleurs &ThemeCouleurs::epopee()
{
    static const ThemeCouleurs t = [] {
        ThemeCouleurs e;
        constexpr Teinte parchemin{0.949, 0.898, 0.784, 1};
        e.bg = {0.078, 0.055, 0.035, 1};
        e.carte = {0.133, 0.098, 0.059, 1};
        e.carteHi = {0.18, 0.133, 0.078, 1};
        e.lisere = {0.85, 0.66, 0.28, 0.28};
        e.lisereHi = {0.92, 0.74, 0.34, 0.45};
        e.accent = {0.93, 0.76, 0.3, 1};
        e.accentProfond = {0.52, 0.38, 0.1, 1};
        e.cyan = {0.31, 0.62, 1, 1};
        e.textePrincipal = parchemin;
        e.texteDim = parchemin.opacite(0.58);
        e.texteCorps = parchemin.opacite(0.74);
        e.texteFaible = parchemin.opacite(0.36);
        e.texteMuet = parchemin.opacite(0.58);
        e.ansi = seize("#2A1F12 #C4553F #7A9A5B #EDC24D #4F9EFF #A8739E #6FB3A8 #F2E5C8 "
                       "#4A3722 #D96B52 #93B571 #F7D877 #74B4FF #C08FB6 #8CCDC1 #FFF6E0");
        e.police = PoliceMono::iosevkaLarge;
        return historique(e);
    }();
    return t;
}

#define WX_PALETTE(nom, batir, ...)                                                                          \
    const ThemeCouleurs &ThemeCouleurs::nom()                                                                \
    {                                                                                                        \
        static const ThemeCouleurs t = batir(RangeeTheme{__VA_ARGS__});                                       \
        return t;                                                                                            \
    }

// bg, carte, carteHi, encre, terminalFond, terminalEncre,
// accent, accentProfond, cyan, ok, warn, forge, danger, dangerProfond, ansi, police
WX_PALETTE(crepuscule, fonce, "#1A1B26", "#1F2335", "#292E42", "#C0CAF5", "#16161E", "#C0CAF5", "#7AA2F7",
           "#3D59A1", "#7DCFFF", "#9ECE6A", "#E0AF68", "#BB9AF7", "#F7768E", "#DB4B4B",
           "#15161E #F7768E #9ECE6A #E0AF68 #7AA2F7 #BB9AF7 #7DCFFF #A9B1D6 "
           "#414868 #F7768E #9ECE6A #E0AF68 #7AA2F7 #BB9AF7 #7DCFFF #C0CAF5",
           PoliceMono::iosevka)
WX_PALETTE(aurore, clair, "#FAF4ED", "#FFFAF3", "#F2E9E1", "#575279", "#FAF4ED", "#575279", "#D7827E",
           "#B4637A", "#286983", "#56949F", "#B0741A", "#907AA9", "#B4637A", "#8C4A5E",
           "#575279 #B4637A #286983 #BC7E2A #56949F #907AA9 #C47673 #DFDAD9 "
           "#797593 #B4637A #286983 #BC7E2A #56949F #907AA9 #C47673 #F2E9E1",
           PoliceMono::iosevkaLarge)
WX_PALETTE(neon, fonce, "#282A36", "#313342", "#3B3D4F", "#F8F8F2", "#282A36", "#F8F8F2", "#FF79C6",
           "#9B4D86", "#8BE9FD", "#50FA7B", "#F1FA8C", "#BD93F9", "#FF5555", "#C03A3A",
           "#21222C #FF5555 #50FA7B #F1FA8C #BD93F9 #FF79C6 #8BE9FD #F8F8F2 "
           "#6272A4 #FF6E6E #69FF94 #FFFFA5 #D6ACFF #FF92DF #A4FFFF #FFFFFF",
           PoliceMono::iosevka)
WX_PALETTE(volerie, clair, "#EFF1F5", "#FFFFFF", "#E6E9EF", "#4C4F69", "#EFF1F5", "#4C4F69", "#8839EF",
           "#5B1F9E", "#1E66F5", "#40A02B", "#B0700F", "#8839EF", "#D20F39", "#A00C2C",
           "#4C4F69 #D20F39 #3E9C2A #BE7919 #1E66F5 #C865AE #179299 #BCC0CC "
           "#6C6F85 #D20F39 #3E9C2A #BE7919 #1E66F5 #C865AE #179299 #DCE0E8",
           PoliceMono::iosevkaLarge)
WX_PALETTE(bibliotheque, clair, "#FBF1C7", "#F9F5D7", "#F2E5BC", "#3C3836", "#FBF1C7", "#3C3836", "#D65D0E",
           "#AF3A03", "#076678", "#79740E", "#B57614", "#8F3F71", "#9D0006", "#790004",
           "#3C3836 #CC241D #8E8D18 #B27F1B #458588 #B16286 #629464 #D5C4A1 "
           "#7C6F64 #9D0006 #79740E #B57614 #076678 #8F3F71 #427B58 #F2E5BC",
           PoliceMono::iosevkaLarge)
WX_PALETTE(lac, fonce, "#1B2430", "#26313F", "#313E4E", "#E8E2D5", "#141C26", "#DCD6C8", "#E0C08A", "#A8814A",
           "#7FA3B8", "#8FB48A", "#E0C08A", "#9E8CB0", "#C97D6B", "#8E5344",
           "#26313F #C97D6B #8FB48A #E0C08A #7FA3B8 #9E8CB0 #8FB8C4 #DCD6C8 "
           "#3C4A5A #D9917F #A3C49E #EBD1A4 #96B7C9 #B2A2C2 #A5CBD6 #F0EADF",
           PoliceMono::iosevka)
WX_PALETTE(auroreBoreale, fonce, "#08152B", "#122747", "#1A3559", "#E8F3EE", "#061124", "#DFF7EE", "#8FF0BA",
           "#4AA778", "#8BE9DF", "#8FF0BA", "#F3D58A", "#C2A7F5", "#FF9B9B", "#B45A68",
           "#122747 #FF9B9B #8FF0BA #F3D58A #8BE9DF #C2A7F5 #8FF0BA #E8F3EE "
           "#28466D #FFB5B5 #B0F8CD #F9E5AD #B2F5EE #D8C7FF #B0F8CD #F4FBF7",
           PoliceMono::iosevka)
WX_PALETTE(sirocco, clair, "#F1E5D0", "#FFF8EC", "#FBEED9", "#4A2C20", "#E4D2B5", "#3D261E", "#A84F32",
           "#73301F", "#286B73", "#47724E", "#8A571D", "#6F4C86", "#A33B32", "#71251F",
           "#5A402F #A33B32 #47724E #8A571D #286B73 #6F4C86 #A84F32 #4A2C20 "
           "#8A654D #C05247 #5B8B61 #A96F27 #3E8991 #8963A0 #C26645 #654337",
           PoliceMono::iosevka)
WX_PALETTE(lagoon, clair, "#DCE8E3", "#F7F5EC", "#EAF1EB", "#263B38", "#CFDDD6", "#253532", "#A9613B",
           "#713D2A", "#28747A", "#4D7658", "#97601F", "#705584", "#A74338", "#702B29",
           "#526B65 #A74338 #4D7658 #97601F #28747A #705584 #A9613B #263B38 "
           "#78918A #C25649 #65916F #B4772B #3B9297 #896DA0 #C27A52 #405A55",
           PoliceMono::iosevka)
WX_PALETTE(guet, fonce, "#2E3440", "#3B4252", "#434C5E", "#ECEFF4", "#2E3440", "#D8DEE9", "#88C0D0",
           "#5E81AC", "#81A1C1", "#A3BE8C", "#EBCB8B", "#B48EAD", "#D6858D", "#A2545C",
           "#3B4252 #BF616A #A3BE8C #EBCB8B #81A1C1 #B48EAD #88C0D0 #E5E9F0 "
           "#4C566A #BF616A #A3BE8C #EBCB8B #81A1C1 #B48EAD #8FBCBB #ECEFF4",
           PoliceMono::iosevka)
WX_PALETTE(chasse, fonce, "#1E1E2E", "#313244", "#45475A", "#CDD6F4", "#1E1E2E", "#CDD6F4", "#CBA6F7",
           "#7C4DBE", "#89B4FA", "#A6E3A1", "#F9E2AF", "#CBA6F7", "#F38BA8", "#B04C6B",
           "#45475A #F38BA8 #A6E3A1 #F9E2AF #89B4FA #F5C2E7 #94E2D5 #BAC2DE "
           "#585B70 #F38BA8 #A6E3A1 #F9E2AF #89B4FA #F5C2E7 #94E2D5 #A6ADC8",
           PoliceMono::iosevka)
WX_PALETTE(pixel, fonce, "#282828", "#32302F", "#3C3836", "#EBDBB2", "#282828", "#EBDBB2", "#FABD2F",
           "#D79921", "#83A598", "#B8BB26", "#FABD2F", "#D3869B", "#FB4934", "#CC241D",
           "#282828 #FB4934 #98971A #D79921 #458588 #B16286 #689D6A #A89984 "
           "#928374 #FB4934 #B8BB26 #FABD2F #83A598 #D3869B #8EC07C #EBDBB2",
           PoliceMono::iosevka)
WX_PALETTE(schemas, clair, "#FDF6E3", "#FFFCF2", "#EEE8D5", "#073642", "#FDF6E3", "#586E75", "#268BD2",
           "#1A6FA8", "#2AA198", "#859900", "#B58900", "#6C71C4", "#DC322F", "#A82522",
           "#073642 #DC322F #819500 #B18600 #268BD2 #D33682 #299C93 #93A1A1 "
           "#586E75 #CB4B16 #819500 #B18600 #268BD2 #6C71C4 #299C93 #EEE8D5",
           PoliceMono::iosevkaLarge)
WX_PALETTE(tableau, fonce, "#2D353B", "#343F44", "#3D484D", "#D3C6AA", "#2D353B", "#D3C6AA", "#A7C080",
           "#7FA055", "#7FBBB3", "#A7C080", "#DBBC7F", "#D699B6", "#E67E80", "#B45D5F",
           "#475258 #E67E80 #A7C080 #DBBC7F #7FBBB3 #D699B6 #83C092 #D3C6AA "
           "#56635F #E67E80 #A7C080 #DBBC7F #7FBBB3 #D699B6 #83C092 #E6E2CC",
           PoliceMono::iosevka)

#undef WX_PALETTE
