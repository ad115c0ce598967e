#include <QFile>
#include <QTemporaryDir>

#include "platform/report/design_editor.h"
#include "report_fixture.h"

using namespace rpt;
using design::ObjectKind;

namespace {

class DesignedReport : public ::testing::Test
{
  protected:
    std::unique_ptr<TClientDataSet> people = makeDataSet(
        "people", {fieldDef("Nr", TFieldType::Integer), fieldDef("Full Name", TFieldType::String, 120)},
        {{1, "Botha J"}, {2, "Dlamini S"}, {5, "Naidoo P"}});
    ReportDataSource source{QStringLiteral("Employee Info"), *people};
    QTemporaryDir dir;

    // A page header "Name" and a master band with the dropped field "Full Name".
    static void design(design::Editor& e)
    {
        e.addBand(BandKind::PageHeader, 8);
        e.addObject("PageHeader1", ObjectKind::Text, QRectF(0, 0, 60, 6));
        e.changeObject("Memo1", [](design::Object& o) {
            o.text = "Name";
            o.font.bold = true;
            o.frame = BottomSide;
        });
        e.addBand(BandKind::MasterData, 6);
        e.dropField("MasterData1", "Employee Info", "Full Name", QPointF(10, 0.5));
    }
    static QStringList texts(const Document& doc)
    {
        QStringList all;
        for (int p = 0; p < doc.pageCount(); ++p)
            all << doc.texts(p);
        return all;
    }
    // Each item of each page: its kind, box and text.
    static QStringList items(const Document& doc)
    {
        QStringList out;
        auto box = [](const QRectF& r) { return QString::asprintf("%.3f,%.3f,%.3f,%.3f", r.x(), r.y(), r.width(), r.height()); };
        for (const DocumentPage& p : doc.pages)
            for (const PageItem& item : p.items) {
                if (auto t = std::get_if<TextItem>(&item))
                    out << "text " + box(t->box) + " " + t->text;
                else if (auto l = std::get_if<LineItem>(&item))
                    out << "line " + box(QRectF(l->from, l->to));
                else if (auto r = std::get_if<RectItem>(&item))
                    out << "rect " + box(r->box) + QString::number(r->frame);
                else
                    out << "picture";
            }
        return out;
    }
    static QRectF boxOf(const Document& doc, const QString& text)
    {
        const auto hits = doc.find(text);
        return hits.empty() ? QRectF() : hits.front().box;
    }
};

TEST_F(DesignedReport, ADroppedFieldMovedUndoneRedoneSavedAndOpenedLaysOutTheSamePages)
{
    design::Editor e;
    design(e);
    const design::Band* master = e.band("MasterData1");
    ASSERT_TRUE(master);
    EXPECT_EQ(master->dataSet, "Employee Info") << "a master band takes the data set of the field dropped on it";
    ASSERT_EQ(master->objects.size(), 1u);
    EXPECT_EQ(master->objects[0].field, "Full Name");
    EXPECT_EQ(e.selection(), QStringList{"Memo2"});

    const Document before = *e.prepare();
    EXPECT_EQ(texts(before), (QStringList{"Name", "Botha J", "Dlamini S", "Naidoo P"}));
    // Every employee row: left margin + the field's left.
    EXPECT_NEAR(boxOf(before, "Botha J").left(), 20, 0.6);

    // Three steps right and one down with the arrow keys.
    for (int i = 0; i < 3; ++i)
        e.moveSelection(1, 0);
    e.moveSelection(0, 1);
    EXPECT_EQ(e.object("Memo2")->rect.topLeft(), QPointF(13, 1.5));
    const Document moved = *e.prepare();
    EXPECT_NEAR(boxOf(moved, "Botha J").left() - boxOf(before, "Botha J").left(), 3, 1e-6);

    for (int i = 0; i < 4; ++i)
        e.undo();
    EXPECT_EQ(e.object("Memo2")->rect.topLeft(), QPointF(10, 0.5));
    e.undo();
    EXPECT_EQ(e.object("Memo2"), nullptr) << "the drop is undone too";
    e.redo();
    for (int i = 0; i < 4; ++i)
        e.redo();
    EXPECT_FALSE(e.canRedo());
    EXPECT_EQ(e.object("Memo2")->rect.topLeft(), QPointF(13, 1.5));

    const QString path = dir.filePath("people.vlr");
    e.save(path);
    EXPECT_FALSE(e.modified());
    design::Editor again;
    again.open(path);
    EXPECT_EQ(again.report(), e.report());
    const Document reopened = *again.prepare();
    EXPECT_EQ(items(reopened), items(moved));
}

TEST_F(DesignedReport, TheFileIsTheDocumentedXml)
{
    design::Editor e;
    design(e);
    e.setVariables({{"Company", "Plaas Boerdery"}});
    e.setStyles({{"Heading", Font{"DejaVu Sans", 12, true}, BottomSide, 0.5, QColor(216, 216, 216)}});
    e.addGuide(50);
    e.newDialog();
    e.addControl(design::Control::Kind::Label, QRectF(5, 5, 40, 6), "Company", QString());
    e.addControl(design::Control::Kind::Edit, QRectF(50, 5, 40, 6), QString(), "Company");
    const QByteArray xml = design::toXml(e.report());
    QFile golden(fixturePath("designed_report.vlr"));
    const QByteArray expected = golden.open(QIODevice::ReadOnly) ? golden.readAll() : QByteArray();
    if (xml != expected) { // for a look at what changed
        QFile out(artifactPath("designed_report.vlr"));
        if (out.open(QIODevice::WriteOnly))
            out.write(xml);
    }
    EXPECT_EQ(xml.toStdString(), expected.toStdString());
    EXPECT_EQ(design::fromXml(expected), e.report());

    // Texts of any kind come back as they were written.
    e.showPage(0);
    e.changeObject("Memo1", [](design::Object& o) { o.text = "Naam &\n\t<Van> \"J\" 'K'  "; });
    EXPECT_EQ(design::fromXml(design::toXml(e.report())), e.report());
}

TEST_F(DesignedReport, CutAndPasteGroupAndUngroup)
{
    design::Editor e;
    design(e);
    e.addObject("MasterData1", ObjectKind::Line, QRectF(0, 5.5, 190, 0));
    e.select("Memo2");
    e.select("Line1", true);
    e.group();
    e.clearSelection();
    e.select("Line1");
    EXPECT_EQ(e.selection(), (QStringList{"Line1", "Memo2"})) << "one of a group selects the group";
    e.moveSelection(0, 1);
    EXPECT_EQ(e.object("Memo2")->rect.top(), 1.5);
    EXPECT_EQ(e.object("Line1")->rect.top(), 6.5);

    e.cut();
    EXPECT_TRUE(e.band("MasterData1")->objects.empty());
    EXPECT_EQ(texts(*e.prepare()), QStringList{"Name"});
    e.paste();
    EXPECT_EQ(e.band("MasterData1")->objects.size(), 2u);
    EXPECT_EQ(texts(*e.prepare()), (QStringList{"Name", "Botha J", "Dlamini S", "Naidoo P"}));
    e.paste(); // a second copy lies beside the first
    ASSERT_EQ(e.band("MasterData1")->objects.size(), 4u);
    const design::Object& copy = e.band("MasterData1")->objects[2];
    EXPECT_EQ(copy.rect.topLeft(), e.band("MasterData1")->objects[0].rect.topLeft() + QPointF(2, 2));
    EXPECT_NE(copy.group, e.band("MasterData1")->objects[0].group) << "a pasted group is a group of its own";

    const QString first = e.band("MasterData1")->objects[0].name;
    e.select(first);
    EXPECT_EQ(e.selection().size(), 2);
    e.ungroup();
    e.select(first);
    EXPECT_EQ(e.selection(), QStringList{first});
}

TEST_F(DesignedReport, AVariableIsFilledFromADialogPage)
{
    design::Editor e;
    e.addBand(BandKind::ReportTitle, 10);
    e.addObject("ReportTitle1", ObjectKind::Text, QRectF(0, 0, 100, 6));
    e.changeObject("Memo1", [](design::Object& o) { o.text = "Staff of [Company] on [Date]"; });
    e.newDialog();
    e.addControl(design::Control::Kind::Edit, QRectF(50, 5, 40, 6), QString(), "Company");
    ASSERT_EQ(e.report().variables.size(), 1u) << "an edit box names its variable";

    QStringList asked;
    const auto doc = e.prepare([&](const design::Page& p, design::Values& values) {
        asked << p.name;
        values[0].value = "Plaas Boerdery";
        return true;
    });
    ASSERT_TRUE(doc);
    EXPECT_EQ(asked, QStringList{"Dialog1"});
    ASSERT_EQ(doc->pageCount(), 1) << "a dialog page prints nothing";
    EXPECT_TRUE(texts(*doc).first().startsWith("Staff of Plaas Boerdery on ")) << texts(*doc).first().toStdString();
    EXPECT_FALSE(e.prepare([](const design::Page&, design::Values&) { return false; })) << "cancelled";
}

TEST_F(DesignedReport, AFileThatCannotBeReadIsRefusedWithItsReason)
{
    const struct
    {
        const char* content;
        const char* reason;
    } cases[] = {
        {"", "The file is empty."},
        {"<report version=\"1\"><page name=\"P\">", "Line 1: "},
        {"<html/>", "this is not a report file"},
        {"<report version=\"7\"><page/></report>", "version \"7\" is not known"},
        {"<report version=\"1\"><page width=\"wide\"/></report>", "\"wide\" is not a number"},
        {"<report version=\"1\"><page><band kind=\"middle\"/></page></report>", "\"middle\" is not a kind of band"},
        {"<report version=\"1\"><page><band kind=\"summary\"><object kind=\"text\" frame-color=\"pink-ish\"/></band></page></report>",
         "\"pink-ish\" is not a colour"},
        {"<report version=\"1\"></report>", "The report has no page."},
    };
    design::Editor e;
    design(e);
    const design::Report kept = e.report();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        const QString path = dir.filePath("damaged.vlr");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.content);
        f.close();
        try {
            e.open(path);
            ADD_FAILURE() << "opened";
        } catch (const ReportError& error) {
            EXPECT_TRUE(error.message().contains(QLatin1String(c.reason))) << error.message().toStdString();
            EXPECT_TRUE(error.message().contains(path)) << "the file is named";
        }
        EXPECT_EQ(e.report(), kept);
    }
    EXPECT_THROW(e.open(dir.filePath("missing.vlr")), ReportError);
    EXPECT_EQ(e.report(), kept);
}

TEST_F(DesignedReport, OnlyTheSourcesSwitchedOnAreOffered)
{
    auto other = makeDataSet("other", {fieldDef("X", TFieldType::Integer)}, {{1}});
    design::Editor e;
    design(e);
    {
        ReportDataSource ets(QStringLiteral("FRDS_ETIRep"), *other);
        const auto names = [] {
            QStringList out;
            for (ReportDataSource* s : ReportDataSource::offered())
                out << s->name();
            return out;
        };
        EXPECT_EQ(names(), (QStringList{"Employee Info", "FRDS_ETIRep"}));
        {
            OnlySourceOffered only(source);
            EXPECT_EQ(names(), QStringList{"Employee Info"});
        }
        EXPECT_EQ(names(), (QStringList{"Employee Info", "FRDS_ETIRep"}));
        {
            OnlySourceOffered only(ets);
            EXPECT_EQ(names(), QStringList{"FRDS_ETIRep"});
            try {
                e.prepare();
                ADD_FAILURE() << "prepared without its data";
            } catch (const ReportError& error) {
                EXPECT_EQ(error.message(), "The data set \"Employee Info\" is not offered to this report.");
            }
        }
    }
}

} // namespace
