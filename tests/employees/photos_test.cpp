/*
 * Tests importing a picture into an employee's photo field, removing it again, and the popup menu
 * that offers both. The fixture posts one employee row through formdata.Table12 with a small blue
 * bitmap, and the calls under test work on that table's FotoKlein field. storedPhoto reads
 * AANSTEL.DB through a second table, so a change counts only once it has been posted. The answer
 * to a dialog is queued before the call that asks for it.
 */
#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QMenu>

#include "data/globals.h"
#include "employees/employee_rules.h"
#include "employees/forms/BiometricPage.h"
#include "employees/photos.h"
#include "paysheet/paysheet_rules.h"
#include "payroll_folder_fixture.h"
#include "platform/ui/db_controls.h"
#include "test_files.h"

namespace {

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage picture(int width, int height, Qt::GlobalColor colour)
{
    // A QImage made from a size starts with undefined pixels, so the fill is what gives the
    // picture its content.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Employee 7 of "Plaas" current in the data module's employee table, with a photo to start with.
class Photos : public PayrollFolderFixture
{
  protected:
    void SetUp() override
    {
        PayrollFolderFixture::SetUp();
        EmployeeFormFromPaysheet = false;
        ProgramFolder = dir.path();
        // Both sets of rules go in before Table12 opens, so the row below is appended and posted
        // with them installed.
        employees::installRules(formdata);
        paysheet::installRules(formdata);
        SetFormdata(&formdata);
        TTable& t = formdata.Table12;
        // Append keeps the new row in the edit buffer until Post. After that the table is back in
        // browse state and stands on employee 7, which is the row photo() then refers to.
        t.Open();
        t.Append();
        t.FieldByName("Nommer").SetAsInteger(7);
        t.FieldByName("Van & voorletters").SetAsString("Botha J");
        t.FieldByName("FotoKlein").SetAsBlob(oldPhoto);
        t.Post();
    }
    // The photo as the employee file holds it.
    QByteArray storedPhoto() const
    {
        // A table of its own reads the file, so an edit still pending in Table12 would not show up
        // here.
        TTable t;
        open(t, "AANSTEL.DB");
        EXPECT_TRUE(t.Locate("Nommer", {7}));
        return t.FieldByName("FotoKlein").AsBlob();
    }
    TField& photo() { return formdata.Table12.FieldByName("FotoKlein"); }
    QString file(const QString& name, const QByteArray& bytes) const
    {
        const QString path = dir.filePath("pictures/" + name);
        putBytes(path, bytes);
        return path;
    }

    // At 4 by 4 it differs in size from the 8 by 6 pictures imported below, so the size alone
    // tells which one is shown.
    const QByteArray oldPhoto = encoded(picture(4, 4, Qt::blue), "BMP");
};

// Records where the picture dialog opens and what it offers.
class PickerDialogs : public TestDialogs
{
  public:
    QString openFile(const QString& title, const QString& filter, const QString& folder) override
    {
        shownFilter = filter;
        shownFolder = folder;
        return TestDialogs::openFile(title, filter, folder);
    }
    QString shownFilter, shownFolder;
};

} // namespace

TEST_F(Photos, AnImportedBitmapIsStoredInTheEmployeeRow)
{
    // The bytes are kept for the comparison at the end: the import has to store the file as it is,
    // not a picture encoded anew.
    const QByteArray bitmap = encoded(picture(8, 6, Qt::red), "BMP");
    const QString path = file("botha.bmp", bitmap);
    PickerDialogs picker;
    picker.expectOpenFile("Selekteer die beeld wat u wil invoer...", path);
    EXPECT_TRUE(employees::importPhoto(photo(), ProgramFolder, picker));
    // The dialog opens in ProgramFolder, not in the "pictures" subfolder where the chosen file
    // lies.
    EXPECT_EQ(picker.shownFolder, dir.path());
    EXPECT_EQ(picker.shownFilter, "Bitmaps (*.bmp)");
    EXPECT_EQ(formdata.Table12.State(), TDataSetState::Browse) << "the row is saved";
    EXPECT_EQ(storedPhoto(), bitmap);
    EXPECT_TRUE(picker.texts(Dialogs::Kind::Error).isEmpty());
}

TEST_F(Photos, AFileThatIsNotABitmapIsRefusedAndTheOldPhotoKept)
{
    const QByteArray bitmap = encoded(picture(8, 6, Qt::red), "BMP");
    QByteArray noDepth = bitmap;
    // A BMP has 14 bytes of file header, and the bits per pixel stand 14 bytes into the header
    // after it, so 14 + 14 = 28 is their low byte. The high byte is 0 already, which makes the
    // depth read as 3.
    noDepth[28] = 3; // three bits a pixel
    // Neither the extension nor a readable picture is enough, as the PNG and JPEG cases show, and
    // the text case starts with "BM", so the signature does not suffice either. Cut to 20 bytes,
    // the bitmap ends 6 bytes into its second header.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"a PNG named .bmp", encoded(picture(8, 6, Qt::red), "PNG")},
        {"a JPEG named .bmp", encoded(picture(8, 6, Qt::red), "JPG")},
        {"text", "BM but no picture at all"},
        {"a bitmap cut short", bitmap.left(20)},
        {"a bitmap of an unknown depth", noDepth},
        {"an empty file", QByteArray()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = file("foto.bmp", c.bytes);
        dialogs.expectOpenFile("Selekteer", path);
        EXPECT_FALSE(employees::importPhoto(photo(), ProgramFolder, dialogs));
        // Calling last() on an empty list is undefined, so the test stops here if no error was
        // shown.
        ASSERT_FALSE(dialogs.texts(Dialogs::Kind::Error).isEmpty());
        EXPECT_EQ(dialogs.texts(Dialogs::Kind::Error).last(),
                  QString("Bitmap image is not valid: \"%1\".").arg(QDir::toNativeSeparators(path)));
        EXPECT_EQ(formdata.Table12.State(), TDataSetState::Browse);
        EXPECT_EQ(storedPhoto(), oldPhoto);
    }
}

TEST_F(Photos, CancellingThePictureDialogChangesNothing)
{
    // An empty path is the answer that stands for a cancelled dialog.
    dialogs.expectOpenFile("Selekteer", QString());
    EXPECT_FALSE(employees::importPhoto(photo(), ProgramFolder, dialogs));
    EXPECT_EQ(storedPhoto(), oldPhoto);
    EXPECT_EQ(dialogs.messages().size(), 1) << "the dialog only";
}

TEST_F(Photos, RemovingAsksFirstInTheUsersLanguage)
{
    // The cases share one row that is not restored in between, so the two refusals come first:
    // after the Yes there is no old photo left to keep.
    const struct {
        bool eng;
        Dialogs::Answer answer;
        const char* question;
        QByteArray photoAfter;
    } cases[] = {
        {true, Dialogs::Answer::No, "Remove current image ?", oldPhoto},
        {false, Dialogs::Answer::No, "Verwyder huidige beeld ?", oldPhoto},
        {true, Dialogs::Answer::Yes, "Remove current image ?", QByteArray()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.question);
        MainForm()->Eng = c.eng;
        dialogs.expect(Dialogs::Kind::Confirmation, c.question, c.answer);
        EXPECT_EQ(employees::removePhoto(photo(), dialogs), c.answer == Dialogs::Answer::Yes);
        EXPECT_EQ(dialogs.messages().last().text, c.question);
        EXPECT_EQ(dialogs.messages().last().buttons, Dialogs::Buttons::YesNo);
        EXPECT_EQ(storedPhoto(), c.photoAfter);
        EXPECT_EQ(formdata.Table12.State(), TDataSetState::Browse);
    }
}

TEST_F(Photos, ThePhotosPopupNamesItsItemsInTheUsersLanguageAndImports)
{
    QWidget owner;
    auto* image = new TDBImage(&owner);
    image->SetDataSource(&formdata.DataSource12);
    image->SetDataField("FotoKlein");
    QMenu* menu = installPhotoMenu(*image, owner);
    ASSERT_TRUE(menu);
    EXPECT_EQ(image->contextMenuPolicy(), Qt::CustomContextMenu);
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), 2);
    // English comes last because the flag keeps its value after the loop, and the removal below
    // expects its question in English.
    for (const auto& [eng, importText, removeText] :
         {std::tuple{false, "Voer nuwe beeld in...", "Verwyder huidige beeld"},
          std::tuple{true, "Import photo", "Remove photo"}}) {
        MainForm()->Eng = eng;
        // The captions are renewed when the menu is about to show, so emitting the signal stands
        // in for opening the popup after a change of language.
        emit menu->aboutToShow();
        EXPECT_EQ(items[0]->text(), importText);
        EXPECT_EQ(items[1]->text(), removeText);
    }

    EXPECT_EQ(image->Picture().size(), QSize(4, 4));
    dialogs.expectOpenFile("Selekteer", file("nuut.bmp", encoded(picture(8, 6, Qt::red), "BMP")));
    items[0]->trigger();
    EXPECT_EQ(image->Picture().size(), QSize(8, 6)) << "the photo shows the picture imported";
    dialogs.expect(Dialogs::Kind::Confirmation, "Remove current image ?", Dialogs::Answer::Yes);
    items[1]->trigger();
    EXPECT_TRUE(image->Picture().isNull());
    // The control being empty is not enough; the employee file must have lost the photo too.
    EXPECT_TRUE(storedPhoto().isEmpty());
}
