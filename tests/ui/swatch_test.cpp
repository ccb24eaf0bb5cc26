// The views' swatch gutters, their hover text, aligned columns and the
// warnings line below each view.
#include "ui/linememo.h"
#include "ui/lineview.h"
#include "window_fixture.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QHelpEvent>
#include <QImage>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

#include <cstdlib>

namespace pigmora::test {
namespace {

class SwatchTest : public WindowTest {
protected:
    QImage picture(ui::LineMemo *memo) const { return memo->view()->viewport()->grab().toImage(); }
    QColor swatchCentre(ui::LineMemo *memo, int line) const
    {
        return picture(memo).pixelColor(memo->view()->swatchRect(line).center());
    }
    // The swatch square's pixels, its frame left out.
    QList<QColor> swatchPixels(ui::LineMemo *memo, int line) const
    {
        const QImage image = picture(memo);
        const QRect square = memo->view()->swatchRect(line).adjusted(2, 2, -2, -2);
        QList<QColor> pixels;
        for (int y = square.top(); y <= square.bottom(); ++y)
            for (int x = square.left(); x <= square.right(); ++x)
                pixels.append(image.pixelColor(x, y));
        return pixels;
    }
    QString toolTipAt(ui::LineMemo *memo, int line)
    {
        QWidget *viewport = memo->view()->viewport();
        const QPoint at = memo->view()->swatchRect(line).center();
        QHelpEvent event(QEvent::ToolTip, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &event);
        const QString text = QToolTip::isVisible() ? QToolTip::text() : QString();
        QToolTip::hideText();
        // Hiding takes a moment; the next hover must not see this text.
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000));
        return text;
    }
    void expectColour(const QColor &got, QRgb expected) const
    {
        const QColor want = QColor::fromRgb(expected);
        EXPECT_LE(std::abs(got.red() - want.red()), 1) << got.name().toStdString();
        EXPECT_LE(std::abs(got.green() - want.green()), 1) << got.name().toStdString();
        EXPECT_LE(std::abs(got.blue() - want.blue()), 1) << got.name().toStdString();
    }
};

const QList<QByteArray> kRows{
    "PANTONE 100 C\t92.8\t-4.05\t61.68", // line 1
    "a note, not converted",              // line 2
    "PANTONE 802 C\t87\t-82\t83",         // line 3: out of sRGB
    "PANTONE 354 C\t62,6\t-61.35\t40.32", // line 4: decimal comma, written with a point
    "PANTONE 355 C\t62.6.1\t-61.35\t40.32", // line 5: not a number
};

TEST_F(SwatchTest, TableGutterShowsEachConvertedRowsColour)
{
    open(writeFile("table.txt", textTable(kRows)));
    ui::LineMemo *memo = form->memoPantone;
    const QColor base = memo->view()->palette().color(QPalette::Base);

    expectColour(swatchCentre(memo, 1), 0xFEEB6E);
    EXPECT_EQ(swatchCentre(memo, 0), base) << "the header has no swatch";
    EXPECT_EQ(swatchCentre(memo, 2), base) << "a line that is not converted has none";

    // Out of gamut: clipped green, with its top right corner marked.
    const QRect outOfGamut = memo->view()->swatchRect(3).adjusted(1, 1, -1, -1);
    const QImage image = picture(memo);
    const QColor centre = image.pixelColor(outOfGamut.center());
    EXPECT_EQ(centre.red(), 0);
    EXPECT_GT(centre.green(), 240);
    EXPECT_NE(image.pixelColor(outOfGamut.topRight() + QPoint(-1, 1)), centre);
    const QRect inGamut = memo->view()->swatchRect(1).adjusted(1, 1, -1, -1);
    expectColour(image.pixelColor(inGamut.topRight() + QPoint(-1, 1)), 0xFEEB6E);
}

TEST_F(SwatchTest, NotANumberGivesAHatchedSwatchAndAWarningMark)
{
    open(writeFile("table.txt", textTable(kRows)));
    ui::LineMemo *memo = form->memoPantone;
    const QList<QColor> hatched = swatchPixels(memo, 5);
    const auto white = std::count(hatched.begin(), hatched.end(), QColor(Qt::white));
    const auto grey = std::count(hatched.begin(), hatched.end(), QColor(Qt::darkGray));
    EXPECT_GT(white, 0);
    EXPECT_GT(grey, 0);
    EXPECT_EQ(white + grey, hatched.size()) << "only the two colours of the hatching";

    // The warning mark right of the swatch, on that row only.
    const QImage image = picture(memo);
    const auto markHasColour = [&](int line) {
        const QRect swatch = memo->view()->swatchRect(line);
        const QRect mark(swatch.right() + 2, swatch.top(), memo->view()->gutterWidth() - swatch.right() - 2,
                         swatch.height());
        for (int y = mark.top(); y <= mark.bottom(); ++y)
            for (int x = mark.left(); x <= mark.right(); ++x)
                if (image.pixelColor(x, y) != memo->view()->palette().color(QPalette::Base))
                    return true;
        return false;
    };
    EXPECT_TRUE(markHasColour(5));
    EXPECT_TRUE(markHasColour(4));
    EXPECT_FALSE(markHasColour(1));
    EXPECT_FALSE(markHasColour(3));
}

// The swatch shows the colour that is written: 62.6, not a hatched "62,6".
TEST_F(SwatchTest, DecimalCommaRowShowsTheColourWritten)
{
    open(writeFile("table.txt", textTable(kRows)));
    const QRect swatch = form->memoPantone->view()->swatchRect(4).adjusted(2, 2, -2, -2);
    expectColour(picture(form->memoPantone).pixelColor(swatch.bottomLeft()), 0x00B148);
}

TEST_F(SwatchTest, HoverTextGivesValuesColourGamutAndFindings)
{
    open(writeFile("table.txt", textTable(kRows)));
    ui::LineMemo *memo = form->memoPantone;
    struct Row {
        int line;
        QString text;
    };
    const Row rows[] = {
        {1, u"L* 92.8  a* \u22124.05  b* 61.68  \u2192  #FEEB6E"_qs},
        {2, QString()},
        {3, u"L* 87  a* \u221282  b* 83  \u2192  #00FD00\noutside sRGB: shown clipped"_qs},
        {4, u"L* 62.6  a* \u221261.35  b* 40.32  \u2192  #00B148\noutside sRGB: shown clipped\n"
            "L* \"62,6\" written as 62.6"_qs},
        {5, u"L* 62.6.1  a* \u221261.35  b* 40.32\nL* \"62.6.1\" is not a number"_qs},
    };
    for (const Row &row : rows)
        EXPECT_EQ(toolTipAt(memo, row.line), row.text) << "line " << row.line;
}

TEST_F(SwatchTest, OutputGutterFollowsTheConvertedRows)
{
    open(writeFile("table.txt", textTable(kRows)));
    clickBuildTab();
    convert(path("out.csv"));
    ui::LineMemo *memo = form->memoWasatchSpecialColors;
    ASSERT_EQ(outputViewLines().size(), 4);
    expectColour(swatchCentre(memo, 0), 0xFEEB6E);
    EXPECT_EQ(swatchCentre(memo, 1).red(), 0);
    EXPECT_EQ(toolTipAt(memo, 3), u"L* 62.6.1  a* \u221261.35  b* 40.32\nL* \"62.6.1\" is not a number"_qs);
    // The checks change no byte of the file; the decimal comma is written as a point.
    EXPECT_EQ(readFile("out.csv"), utf8File({"PANTONE 100 C,92.8,-4.05,61.68", "PANTONE 802 C,87,-82,83",
                                             "PANTONE 354 C,62.6,-61.35,40.32",
                                             "PANTONE 355 C,62.6.1,-61.35,40.32"}));
}

TEST_F(SwatchTest, TableColumnsLineUp)
{
    open(writeFile("table.txt", textTable({"PANTONE Cool Gray 11 C\t43.7\t-0.1\t-1.02", "short\tx"})));
    const QList<qreal> stops = form->memoPantone->view()->tabStops();
    ASSERT_EQ(stops.size(), 3);
    const QFontMetricsF metrics(form->memoPantone->view()->font());
    EXPECT_GE(stops[0], metrics.horizontalAdvance(u"PANTONE Cool Gray 11 C"_qs));
    EXPECT_GE(stops[1] - stops[0], metrics.horizontalAdvance(u"43.7"_qs));
    EXPECT_LT(stops[1] - stops[0], metrics.horizontalAdvance(u"PANTONE Cool"_qs));
}

class WarningsLineTest : public SwatchTest {
protected:
    QStringList listed(ui::LineMemo *memo)
    {
        click(memo->warningsLine());
        QListView *list = memo->warningsList();
        if (!list)
            return {};
        QStringList texts;
        for (int i = 0; i < list->model()->rowCount(); ++i)
            texts.append(list->model()->index(i, 0).data().toString());
        return texts;
    }
    void choose(ui::LineMemo *memo, int entry)
    {
        QListView *list = memo->warningsList();
        ASSERT_TRUE(list);
        const QRect item = list->visualRect(list->model()->index(entry, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
        EXPECT_FALSE(memo->warningsList()) << "the list closes on a choice";
    }
};

TEST_F(WarningsLineTest, CountsListsAndScrollsToTheChosenLine)
{
    QList<QByteArray> rows;
    for (int i = 0; i < 300; ++i)
        rows.append(QStringLiteral("PANTONE %1 C\t50\t0\t0").arg(i).toUtf8());
    rows[150] = "PANTONE 150 C\t50,5\t0\t0";  // line 152
    rows[250] = "PANTONE 7 c\t50\t0\t0";      // line 252
    open(writeFile("table.txt", textTable(rows)));
    ui::LineMemo *memo = form->memoPantone;
    ASSERT_TRUE(memo->warningsLine()->isVisible());
    EXPECT_EQ(memo->warningsLine()->text(), "2 warnings");
    EXPECT_EQ(listed(memo), (QStringList{"line 152: L* \"50,5\" written as 50.5",
                                         "line 252: same name as line 9"}));
    choose(memo, 1);
    EXPECT_EQ(memo->firstVisibleLine(), 251);
    click(memo->warningsLine());
    choose(memo, 0);
    EXPECT_EQ(memo->firstVisibleLine(), 151);
}

TEST_F(WarningsLineTest, HiddenWithoutFindingsAndSingularForOne)
{
    open(writeFile("clean.txt", textTable({"PANTONE 100 C\t92.8\t-4.05\t61.68"})));
    EXPECT_FALSE(form->memoPantone->warningsLine()->isVisible());
    open(writeFile("one.txt", textTable({"PANTONE 100 C\t92.8\t-4.05\t61.68\tx"})));
    EXPECT_TRUE(form->memoPantone->warningsLine()->isVisible());
    EXPECT_EQ(form->memoPantone->warningsLine()->text(), "1 warning");
    open(writeFile("none.txt", textTable({"pantone 100 C\t92.8\t-4.05\t61.68"})));
    EXPECT_EQ(listed(form->memoPantone),
              QStringList{"no colour name begins with \"PANTONE\": nothing to write (1 colour passed over; "
                          "only names that begin with \"PANTONE\", in capitals, are converted)"});
}

TEST_F(WarningsLineTest, CsvCommaFindingFollowsTheFormBox)
{
    open(writeFile("table.txt", textTable({"PANTONE 1, C\t1\t2\t3"})));
    EXPECT_EQ(form->memoPantone->warningsLine()->text(), "1 warning");
    clickBuildTab();
    click(form->CheckBoxCSV);
    EXPECT_FALSE(form->memoPantone->warningsLine()->isVisibleTo(form->memoPantone));
}

TEST_F(WarningsLineTest, AppendFindingsJoinTheOutputViewAfterTheConversion)
{
    writeFile("out.csv", utf8File({"PANTONE 100 C,92.8,-4.05,61.68"}));
    open(writeFile("table.txt", textTable({"PANTONE 200 C\t1\t2\t3", "PANTONE 100 C\t92.8\t-4.05\t61.68",
                                           "PANTONE 300 C\t1,5\t2\t3"})));
    clickBuildTab();
    click(form->CheckBoxAppend);
    convert(path("out.csv"));
    ui::LineMemo *memo = form->memoWasatchSpecialColors;
    EXPECT_EQ(memo->warningsLine()->text(), "2 warnings");
    EXPECT_EQ(listed(memo), (QStringList{"line 3: \"PANTONE 100 C\" is already in the file (line 1)",
                                         "line 4: L* \"1,5\" written as 1.5"}));
    EXPECT_EQ(form->memoPantone->warningsLine()->text(), "1 warning") << "the table keeps its own";
    EXPECT_EQ(readFile("out.csv"),
              utf8File({"PANTONE 100 C,92.8,-4.05,61.68", "PANTONE 200 C,1,2,3",
                        "PANTONE 100 C,92.8,-4.05,61.68", "PANTONE 300 C,1.5,2,3"}));
}

} // namespace
} // namespace pigmora::test
