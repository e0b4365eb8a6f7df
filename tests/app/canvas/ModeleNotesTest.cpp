#include "canvas/ModeleNotes.h"

#include "app/state/EtatDeTest.h"

#include <QSignalSpy>

namespace {

class ModeleDesNotes : public wxtest::EtatDeTest {
protected:
    QStringList lignes(const ModeleNotes &m) const
    {
        QStringList textes;
        for (int i = 0; i < m.rowCount(); ++i)
            textes.append(m.data(m.index(i), ModeleNotes::TexteRole).toString());
        return textes;
    }
    static NoteItem note(const QString &texte) { return NoteItem::nouvelle(texte); }
};

// The rows run from the oldest note to the newest, so that a note put at the head of the list is
// one row added at the end and no other row is renumbered; a note that goes takes its row, a
// changed text changes its row, and a list in another order is taken anew.
TEST_F(ModeleDesNotes, ANewNoteIsARowAtTheEndAndTheOthersKeepTheirs)
{
    AppState &app = construire();
    const NoteItem a = note("a"), b = note("b"), c = note("c");
    app.setNotes({b, a});
    ModeleNotes modele(&app);
    EXPECT_EQ(lignes(modele), (QStringList{"a", "b"}));

    QSignalSpy inserees(&modele, &QAbstractItemModel::rowsInserted);
    QSignalSpy retirees(&modele, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changees(&modele, &QAbstractItemModel::dataChanged);
    QSignalSpy refaites(&modele, &QAbstractItemModel::modelReset);
    app.setNotes({c, b, a});
    EXPECT_EQ(lignes(modele), (QStringList{"a", "b", "c"}));
    ASSERT_EQ(inserees.count(), 1);
    EXPECT_EQ(inserees[0][1].toInt(), 2);
    EXPECT_EQ(inserees[0][2].toInt(), 2);

    app.setNotes({c, a});
    EXPECT_EQ(lignes(modele), (QStringList{"a", "c"}));
    ASSERT_EQ(retirees.count(), 1);
    EXPECT_EQ(retirees[0][1].toInt(), 1);

    NoteItem c2 = c;
    c2.text = QStringLiteral("c, relue");
    app.setNotes({c2, a});
    EXPECT_EQ(lignes(modele), (QStringList{"a", "c, relue"}));
    EXPECT_EQ(changees.count(), 1);

    app.setNotes({a, c2});
    EXPECT_EQ(lignes(modele), (QStringList{"c, relue", "a"}));
    EXPECT_EQ(refaites.count(), 1);
    EXPECT_EQ(inserees.count(), 1) << "nothing was added along the way";

    // Notes added in place at the head, between lists set anew, are rows at the end as well.
    app.ajouterNoteEnTete(note("d"));
    app.ajouterNoteEnTete(note("e"));
    EXPECT_EQ(lignes(modele), (QStringList{"c, relue", "a", "d", "e"}));
    ASSERT_EQ(inserees.count(), 3);
    EXPECT_EQ(inserees[2][1].toInt(), 3);
    app.setNotes(app.notes().mid(1));
    EXPECT_EQ(lignes(modele), (QStringList{"c, relue", "a", "d"}));
    app.ajouterNoteEnTete(note("f"));
    EXPECT_EQ(lignes(modele), (QStringList{"c, relue", "a", "d", "f"}));
    EXPECT_EQ(refaites.count(), 1);
    ModeleNotes suivant(&app);
    EXPECT_EQ(lignes(suivant), lignes(modele)) << "a model made later starts from the list as it stands";
    app.ajouterNoteEnTete(note("g"));
    EXPECT_EQ(lignes(suivant), (QStringList{"c, relue", "a", "d", "f", "g"}));
}

} // namespace
