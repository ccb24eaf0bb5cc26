// The views' swatch gutters, their hover text, aligned columns and the
// warnings line below each view.
#include "ui/linememo.h"
#include "ui/lineview.h"
#include "window_fixture.h"

#include "colour/srgb.h"

#include <QAbstractItemModel>
#include <QClipboard>
#include <QGuiApplication>
#include <QScrollBar>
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

// textTable puts a header in front, so the row at index n is line n + 1 of the view. The rows
// cover a plain colour, a skipped line, a colour outside sRGB, a corrected value and an unusable
// one, and several tests rely on this order.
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
    // The plain background: a swatch centre of this colour means that no swatch was painted there.
    const QColor base = memo->view()->palette().color(QPalette::Base);

    expectColour(swatchCentre(memo, 1), 0xFEEB6E);
    EXPECT_EQ(swatchCentre(memo, 0), base) << "the header has no swatch";
    EXPECT_EQ(swatchCentre(memo, 2), base) << "a line that is not converted has none";

    // Out of gamut: clipped green, with its top right corner marked.
    const QRect outOfGamut = memo->view()->swatchRect(3).adjusted(1, 1, -1, -1);
    // One image serves the checks below, so both swatches are compared from the same painting.
    const QImage image = picture(memo);
    const QColor centre = image.pixelColor(outOfGamut.center());
    EXPECT_EQ(centre.red(), 0);
    // A bound and not an exact value: the hover text gives this colour as #00FD00, a green of 253.
    EXPECT_GT(centre.green(), 240);
    // One pixel left and down from the shrunken corner lies inside the mark.
    EXPECT_NE(image.pixelColor(outOfGamut.topRight() + QPoint(-1, 1)), centre);
    const QRect inGamut = memo->view()->swatchRect(1).adjusted(1, 1, -1, -1);
    // The same spot on a colour within sRGB shows the plain swatch, so the mark is not just part
    // of how swatches are drawn.
    expectColour(image.pixelColor(inGamut.topRight() + QPoint(-1, 1)), 0xFEEB6E);
}

TEST_F(SwatchTest, NotANumberGivesAHatchedSwatchAndAWarningMark)
{
    open(writeFile("table.txt", textTable(kRows)));
    ui::LineMemo *memo = form->memoPantone;
    const QList<QColor> hatched = swatchPixels(memo, 5);
    // Both colours have to occur, and together they have to account for the whole square; a pixel
    // of a third colour would make the sum fall short.
    const auto white = std::count(hatched.begin(), hatched.end(), QColor(Qt::white));
    const auto grey = std::count(hatched.begin(), hatched.end(), QColor(Qt::darkGray));
    EXPECT_GT(white, 0);
    EXPECT_GT(grey, 0);
    EXPECT_EQ(white + grey, hatched.size()) << "only the two colours of the hatching";

    // The warning mark right of the swatch, on that row only.
    const QImage image = picture(memo);
    // Looks for a pixel that is not background in the strip between the swatch and the gutter's
    // edge, so it tells that there is a mark without depending on its shape or colour.
    const auto markHasColour = [&](int line) {
        const QRect swatch = memo->view()->swatchRect(line);
        // The strip begins two pixels past the swatch's last column, and its width is chosen so
        // that it ends at column gutterWidth() - 1, before the text area.
        const QRect mark(swatch.right() + 2, swatch.top(), memo->view()->gutterWidth() - swatch.right() - 2,
                         swatch.height());
        for (int y = mark.top(); y <= mark.bottom(); ++y)
            for (int x = mark.left(); x <= mark.right(); ++x)
                if (image.pixelColor(x, y) != memo->view()->palette().color(QPalette::Base))
                    return true;
        return false;
    };
    EXPECT_TRUE(markHasColour(5));
    // A corrected decimal comma is a finding too, so this row carries the mark although its swatch
    // is not hatched.
    EXPECT_TRUE(markHasColour(4));
    EXPECT_FALSE(markHasColour(1));
    // Being outside sRGB is shown by the swatch's corner and is not a warning.
    EXPECT_FALSE(markHasColour(3));
}

// The swatch shows the colour that is written: 62.6, not a hatched "62,6".
TEST_F(SwatchTest, DecimalCommaRowShowsTheColourWritten)
{
    open(writeFile("table.txt", textTable(kRows)));
    // Sampled at the bottom left, since this colour is outside sRGB too and has a mark at the top
    // right.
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

// A click or an arrow key in the view keeps its swatches, warning marks,
// tooltips and warnings line as they were.
TEST_F(SwatchTest, AClickOrAKeyKeepsTheSwatchesMarksAndTooltips)
{
    open(writeFile("table.txt", textTable(kRows)));
    ui::LineMemo *memo = form->memoPantone;
    const QString hoverBefore = toolTipAt(memo, 3);
    const QString warningsBefore = memo->warningsLine()->text();
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "arrow key" : "click");
        open(path("table.txt"));
        if (byKey) {
            memo->view()->setFocus();
            QTest::keyClick(memo->view(), Qt::Key_Down);
        } else {
            QTest::mouseClick(memo->view()->viewport(), Qt::LeftButton, {}, QPoint(100, 10));
        }
        expectColour(swatchCentre(memo, 1), 0xFEEB6E);
        EXPECT_EQ(swatchCentre(memo, 0), memo->palette().color(QPalette::Base));
        const QColor hatched = picture(memo).pixelColor(memo->view()->swatchRect(5).adjusted(2, 2, -2, -2).topLeft());
        EXPECT_TRUE(hatched == QColor(Qt::white) || hatched == QColor(Qt::darkGray));
        EXPECT_EQ(toolTipAt(memo, 3), hoverBefore);
        EXPECT_TRUE(memo->warningsLine()->isVisible());
        EXPECT_EQ(memo->warningsLine()->text(), warningsBefore);
    }
}

// A line changed in the output view is read back as the RIP reads it and
// checked again: its swatch, mark, tooltip and the warnings count follow.
TEST_F(SwatchTest, AnEditedOutputLineIsCheckedAgain)
{
    open(writeFile("table.txt", textTable({"PANTONE 100 C\t92.8\t-4.05\t61.68", "PANTONE 1 C\t50\t0\t0"})));
    clickBuildTab();
    convert(std::nullopt);
    ui::LineMemo *memo = form->memoWasatchSpecialColors;
    EXPECT_FALSE(memo->warningsLine()->isVisible());
    ui::LineView *view = memo->view();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(200, 200));

    // Line 2 becomes "PANTONE 1 C,150,0,0": L* out of range, a lighter grey.
    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Down);
    for (std::size_t i = 0; i < qstrlen("PANTONE 1 C,"); ++i)
        QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Delete);
    QTest::keyClick(view, Qt::Key_Delete);
    QTest::keyClicks(view, QStringLiteral("150"));
    ASSERT_EQ(memo->lines()[1], u"PANTONE 1 C,150,0,0");
    EXPECT_TRUE(QTest::qWaitFor([memo] { return memo->warningsLine()->isVisible(); }, 2000));
    EXPECT_EQ(memo->warningsLine()->text(), u"1 warning");
    EXPECT_EQ(toolTipAt(memo, 1), u"L* 150  a* 0  b* 0  \u2192  #FFFFFF\noutside sRGB: shown clipped\n"
                                  "L* 150 is outside 0\u2026100"_qs);
    expectColour(picture(memo).pixelColor(view->swatchRect(1).bottomLeft() + QPoint(3, -3)), 0xFFFFFF);
    EXPECT_EQ(toolTipAt(memo, 0), u"L* 92.8  a* \u22124.05  b* 61.68  \u2192  #FEEB6E"_qs) << "unchanged";

    // A typed line of its own, and a line cut short.
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClicks(view, QStringLiteral("SPOTCOLOR_NAME:PANTONE 7 C; D50_LAB:50,x"));
    EXPECT_TRUE(QTest::qWaitFor([memo] { return memo->warningsLine()->text() == u"3 warnings"; }, 2000))
        << memo->warningsLine()->text().toStdString();
    click(memo->warningsLine());
    ASSERT_NE(memo->warningsList(), nullptr);
    QStringList listed;
    for (int i = 0; i < memo->warningsList()->model()->rowCount(); ++i)
        listed.append(memo->warningsList()->model()->index(i, 0).data().toString());
    EXPECT_EQ(listed, (QStringList{"edited line 2: L* 150 is outside 0\u2026100",
                                   "edited line 3: a* \"x\" is not a number", "edited line 3: missing b*"}));
}

// Values from the file are shown as written, never as markup: a comment
// would hide the tip's own findings, an image would take the tip to a size
// that costs gigabytes and freezes each hover.
TEST_F(SwatchTest, HoverTextShowsMarkupFromTheFileAsWritten)
{
    const QString comment = QStringLiteral("<b>50</b><!--");
    const QString image = QStringLiteral("<img src=\"x.png\" width=12000 height=12000>");
    open(writeFile("table.txt", textTable({"PANTONE 1 C\t" + comment.toUtf8() + "\t1\t2",
                                           "PANTONE 2 C\t" + image.toUtf8() + "\t1\t2"})));
    const auto tip = [](const QString &value) {
        return QStringLiteral("L* %1  a* 1  b* 2\nL* \"%1\" is not a number").arg(value);
    };
    // The tip as it is drawn: its size while it is up, and what it says.
    const auto hover = [](QWidget *widget, QPoint at) {
        QHelpEvent event(QEvent::ToolTip, at, widget->mapToGlobal(at));
        QApplication::sendEvent(widget, &event);
        QSize size;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->inherits("QTipLabel") && top->isVisible())
                size = top->sizeHint();
        const QString text = QToolTip::isVisible() ? shownText(QToolTip::text()) : QString();
        QToolTip::hideText();
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000));
        EXPECT_LT(size.width(), 2000);
        EXPECT_LT(size.height(), 2000);
        return text;
    };
    ui::LineMemo *table = form->memoPantone;
    EXPECT_EQ(hover(table->view()->viewport(), table->view()->swatchRect(1).center()), tip(comment));
    EXPECT_EQ(hover(table->view()->viewport(), table->view()->swatchRect(2).center()), tip(image));
    QTest::mouseClick(table->view()->viewport(), Qt::LeftButton, {}, QPoint(100, 10));
    EXPECT_EQ(hover(table->view()->viewport(), table->view()->swatchRect(1).center()), tip(comment));

    clickBuildTab();
    convert(std::nullopt);
    ui::LineMemo *output = form->memoWasatchSpecialColors;
    EXPECT_EQ(hover(output->view()->viewport(), output->view()->swatchRect(1).center()), tip(image));
    // A line the person typed is read back and described the same way.
    QTest::mouseClick(output->view()->viewport(), Qt::LeftButton, {}, QPoint(200, 200));
    QTest::keyClick(output->view(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(output->view(), Qt::Key_Return);
    QTest::keyClicks(output->view(), QStringLiteral("PANTONE 3 C,") + comment + QStringLiteral(",1,2"));
    EXPECT_EQ(hover(output->view()->viewport(), output->view()->swatchRect(2).center()), tip(comment));
}

// WCAG 2 contrast ratio of two colours.
double contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        return colour::relativeLuminance({std::uint8_t(c.red()), std::uint8_t(c.green()), std::uint8_t(c.blue())});
    };
    const double la = luminance(a), lb = luminance(b);
    // The lighter colour goes on top whichever argument it is, so the order of the two does not
    // matter. The ratio runs from 1 for equal colours to 21 for black and white: 1.05 / 0.05.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The out-of-sRGB mark is a solid 4 × 4 pixels at least, and stands out on
// whatever colour the swatch is clipped to: yellow, cyan, blue, green, red.
TEST_F(SwatchTest, OutOfGamutMarkIsLargeEnoughAndStandsOutOnAnyColour)
{
    open(writeFile("table.txt", textTable({"PANTONE Y\t97\t-22\t110", "PANTONE C\t90\t-60\t-20",
                                           "PANTONE B\t30\t70\t-110", "PANTONE G\t87\t-82\t83",
                                           "PANTONE R\t55\t85\t75"})));
    ui::LineMemo *memo = form->memoPantone;
    const QImage image = picture(memo);
    for (int line = 1; line <= 5; ++line) {
        SCOPED_TRACE(line);
        const QRect square = memo->view()->swatchRect(line);
        // Read from the corner diagonally opposite the mark, so this is the clipped colour itself.
        const QColor swatch = image.pixelColor(square.bottomLeft() + QPoint(3, -3));
        // The mark's corner block: top right, inside the swatch's frame.
        const QRect block(square.right() - 1 - 4, square.top() + 2, 4, 4);
        const QColor mark = image.pixelColor(block.topLeft());
        // The whole 4 × 4 block has to equal its first pixel, so softened edges or a triangle
        // cutting through it would fail.
        for (int y = block.top(); y <= block.bottom(); ++y)
            for (int x = block.left(); x <= block.right(); ++x)
                ASSERT_EQ(image.pixelColor(x, y), mark) << "at " << x << "," << y;
        // 4.5 is the ratio WCAG 2 asks of normal text at level AA.
        EXPECT_GE(contrast(mark, swatch), 4.5) << swatch.name().toStdString() << " under " << mark.name().toStdString();
    }
}

// The column header stays at the top while the rows scroll under it, in the
// view, also while a person works in it.
TEST_F(SwatchTest, TheColumnHeaderStaysInSightWhileTheTableScrolls)
{
    QList<QByteArray> rows;
    for (int i = 0; i < 300; ++i)
        rows.append(QStringLiteral("PANTONE %1 C\t%2\t0\t0").arg(i).arg(i % 100).toUtf8());
    open(writeFile("table.txt", textTable(rows)));
    ui::LineMemo *memo = form->memoPantone;
    const int lineHeight = memo->view()->fontMetrics().lineSpacing();
    const auto headerRow = [&](QWidget *viewport, int left) {
        return viewport->grab().toImage().copy(QRect(left, 4, viewport->width() - left, lineHeight - 1));
    };
    // Share of pixels that are clearly different.
    const auto difference = [](const QImage &a, const QImage &b) {
        int differ = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                differ += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 64;
        return double(differ) / (a.width() * a.height());
    };

    const int gutter = memo->view()->gutterWidth();
    const QImage atTop = headerRow(memo->view()->viewport(), gutter);
    memo->view()->scrollToLine(150);
    EXPECT_EQ(memo->firstVisibleLine(), 150);
    EXPECT_EQ(headerRow(memo->view()->viewport(), gutter), atTop);

    QTest::mouseClick(memo->view()->viewport(), Qt::LeftButton, {}, QPoint(100, 5 * lineHeight));
    EXPECT_EQ(memo->firstVisibleLine(), 150) << "no jump on a click";
    EXPECT_EQ(memo->view()->cursorPosition().line, 153) << "the fifth row: the header, then 150 on";
    EXPECT_EQ(headerRow(memo->view()->viewport(), gutter), atTop);
    // The cursor moves a page down, and the lines with it.
    QTest::keyClick(memo->view(), Qt::Key_PageDown);
    EXPECT_GT(memo->firstVisibleLine(), 150);
    EXPECT_LT(difference(headerRow(memo->view()->viewport(), gutter), atTop), 0.02);
}

// An Arabic name keeps to its column: b* reads "-25.0" as it does beside a
// Latin name, and copying gives the line as it is.
TEST_F(SwatchTest, RightToLeftNamesKeepTheColumnsInOrder)
{
    const QString arabic = QString::fromUtf8("\u0628\u0646\u0641\u0633\u062C\u064A");
    open(writeFile("table.txt", textTable({"PANTONE 1 C\t92.8\t-4.05\t-25.0",
                                           arabic.toUtf8() + "\t92.8\t-4.05\t-25.0"})));
    ui::LineMemo *memo = form->memoPantone;
    const QList<qreal> stops = memo->view()->tabStops();
    ASSERT_EQ(stops.size(), 3);
    const int lineHeight = memo->view()->fontMetrics().lineSpacing();
    const int left = memo->view()->gutterWidth() + 4 + int(stops[0]);
    // Where the values' ink stands across the line, column by column of
    // pixels: the same values stand at the same places whatever the name's
    // script. Only the places are compared, not the pixels: a font that
    // gives the script its glyphs may lower that line's text by a pixel.
    const QImage shown = picture(memo);
    const auto valueColumns = [&](int line) {
        const QRect cells(left, 4 + line * lineHeight, shown.width() - left - 4, lineHeight);
        const QColor background = shown.pixelColor(cells.topLeft());
        QList<bool> inked;
        for (int x = cells.left(); x <= cells.right(); ++x) {
            bool ink = false;
            for (int y = cells.top(); y <= cells.bottom() && !ink; ++y)
                ink = shown.pixelColor(x, y) != background;
            inked.append(ink);
        }
        return inked;
    };
    EXPECT_TRUE(valueColumns(1).contains(true));
    EXPECT_EQ(valueColumns(2), valueColumns(1));

    QTest::mouseClick(memo->view()->viewport(), Qt::LeftButton, {}, QPoint(100, 5));
    QTest::keyClick(memo->view(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(memo->view(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), tableViewLines().join(u'\n'));
    EXPECT_EQ(tableViewLines()[2], arabic + u"\t92.8\t-4.05\t-25.0"_qs);
}

TEST_F(SwatchTest, TableColumnsLineUp)
{
    // The second row has two cells; it must not reduce the number of stops.
    open(writeFile("table.txt", textTable({"PANTONE Cool Gray 11 C\t43.7\t-0.1\t-1.02", "short\tx"})));
    const QList<qreal> stops = form->memoPantone->view()->tabStops();
    ASSERT_EQ(stops.size(), 3);
    const QFontMetricsF metrics(form->memoPantone->view()->font());
    // The longest name has to fit in front of the first stop, measured in the view's own font.
    EXPECT_GE(stops[0], metrics.horizontalAdvance(u"PANTONE Cool Gray 11 C"_qs));
    EXPECT_GE(stops[1] - stops[0], metrics.horizontalAdvance(u"43.7"_qs));
    // The L* column has to follow its own cells. A width shared by the columns would be as wide as
    // the long name and fail here.
    EXPECT_LT(stops[1] - stops[0], metrics.horizontalAdvance(u"PANTONE Cool"_qs));
}

class WarningsLineTest : public SwatchTest {
protected:
    // Picks an entry, counted from 0, from a list that must already be open. The choice closes the
    // list, so it has to be opened again before the next call.
    void choose(ui::LineMemo *memo, int entry)
    {
        QListView *list = memo->warningsList();
        ASSERT_TRUE(list);
        // The entry's place in the list's viewport, which is also where the click is sent.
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
    // The list is still open from reading its entries above, so no click on the warnings line is
    // needed first.
    choose(memo, 1);
    EXPECT_EQ(memo->firstVisibleLine(), 251);
    click(memo->warningsLine());
    choose(memo, 0);
    // The second choice lies above the first, so scrolling has to work backwards as well.
    EXPECT_EQ(memo->firstVisibleLine(), 151);
}

TEST_F(WarningsLineTest, HiddenWithoutFindingsAndSingularForOne)
{
    open(writeFile("clean.txt", textTable({"PANTONE 100 C\t92.8\t-4.05\t61.68"})));
    EXPECT_FALSE(form->memoPantone->warningsLine()->isVisible());
    open(writeFile("one.txt", textTable({"PANTONE 100 C\t92.8\t-4.05\t61.68\tx"})));
    EXPECT_TRUE(form->memoPantone->warningsLine()->isVisible());
    EXPECT_EQ(form->memoPantone->warningsLine()->text(), "1 warning");
}

// A table the conversion would refuse says so as soon as it is shown, in the
// conversion's words, apart from the warnings: first in the list, as an
// error, and on the line itself.
TEST_F(WarningsLineTest, WhatStopsTheConversionIsShownBeforeConvertApartFromTheWarnings)
{
    const QString noPantone = QStringLiteral(
        "no colour name begins with \"PANTONE\": nothing to write (1 colour passed over; only names that begin with "
        "\"PANTONE\", in capitals, are converted; untick \"Only PANTONE names\" to convert every name)");
    const struct {
        const char *name;
        QList<QByteArray> rows;
        QString line;     // the warnings line's whole text
        QStringList list; // as listed, the refusal first
        int scrollsTo;    // the first visible line once the refusal is chosen; -1: stays
    } cases[] = {
        {"no PANTONE name", {"pantone 100 C\t92.8\t-4.05\t61.68"},
         QStringLiteral("Cannot convert (and 2 warnings): ") + noPantone,
         {QStringLiteral("Cannot convert: ") + noPantone,
          "1 of 1 colours skipped: its name does not begin with \"PANTONE\"; untick \"Only PANTONE names\" to "
          "convert every name",
          "line 2: name \"pantone 100 C\" does not begin with \"PANTONE\" in capitals: the row is passed over"},
         -1},
        {"a short row", [] {
             QList<QByteArray> rows;
             for (int i = 0; i < 200; ++i)
                 rows.append(QStringLiteral("PANTONE %1 C\t50\t0\t0").arg(i).toUtf8());
             rows[150] = "PANTONE 150 C\t50\t0";
             return rows;
         }(),
         "Cannot convert (and 1 warning): line 152: List index out of bounds (3) (a PANTONE row needs four "
         "tab-separated fields)",
         {"Cannot convert: line 152: List index out of bounds (3) (a PANTONE row needs four tab-separated fields)",
          "line 152: missing b*: the conversion stops at this row"},
         151},
    };
    ui::LineMemo *memo = form->memoPantone;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        open(writeFile("table.txt", textTable(c.rows)));
        ASSERT_TRUE(memo->warningsLine()->isVisible());
        EXPECT_EQ(shownText(memo->warningsLine()->toolTip()), c.line);
        EXPECT_TRUE(c.line.startsWith(memo->warningsLine()->text().chopped(1))) << "cut to the view's width";
        EXPECT_LE(memo->warningsLine()->sizeHint().width(), memo->width());
        EXPECT_EQ(listed(memo), c.list);
        QListView *list = memo->warningsList();
        ASSERT_TRUE(list);
        const auto bold = [list](int row) { return list->model()->index(row, 0).data(Qt::FontRole).value<QFont>().bold(); };
        EXPECT_TRUE(bold(0));
        EXPECT_FALSE(bold(1));
        choose(memo, 0);
        if (c.scrollsTo >= 0) {
            EXPECT_EQ(memo->firstVisibleLine(), c.scrollsTo);
        }
    }

    // The rule that refused it changes: so does the line.
    open(writeFile("table.txt", textTable({"pantone 100 C\t92.8\t-4.05\t61.68"})));
    clickBuildTab();
    click(form->CheckBoxPantoneNames);
    EXPECT_TRUE(memo->warningsLine()->isHidden()) << "every name converts: no finding";
    click(form->CheckBoxPantoneNames);
    EXPECT_FALSE(memo->warningsLine()->isHidden());
    EXPECT_EQ(shownText(memo->warningsLine()->toolTip()), cases[0].line);
}

TEST_F(WarningsLineTest, CsvCommaFindingFollowsTheFormBox)
{
    // The comma inside the name would split it into two fields of a CSV line.
    open(writeFile("table.txt", textTable({"PANTONE 1, C\t1\t2\t3"})));
    EXPECT_EQ(form->memoPantone->warningsLine()->text(), "1 warning");
    clickBuildTab();
    // Changing the box has to check the loaded table again without it being reopened.
    click(form->CheckBoxCSV);
    // isVisible() would also be false if the view itself were on a tab that is not in front.
    // isVisibleTo() asks whether the line would show if its view did.
    EXPECT_FALSE(form->memoPantone->warningsLine()->isVisibleTo(form->memoPantone));
}

TEST_F(WarningsLineTest, AppendFindingsJoinTheOutputViewAfterTheConversion)
{
    // Puts a colour in the output file beforehand, so that appending the same name has something
    // to meet.
    writeFile("out.csv", utf8File({"PANTONE 100 C,92.8,-4.05,61.68"}));
    open(writeFile("table.txt", textTable({"PANTONE 200 C\t1\t2\t3", "PANTONE 100 C\t92.8\t-4.05\t61.68",
                                           "PANTONE 300 C\t1,5\t2\t3"})));
    clickBuildTab();
    click(form->CheckBoxAppend);
    convert(path("out.csv"));
    ui::LineMemo *memo = form->memoWasatchSpecialColors;
    // One finding needs the existing file and one needs the table alone; the output view joins the
    // two after the conversion.
    EXPECT_EQ(memo->warningsLine()->text(), "2 warnings");
    EXPECT_EQ(listed(memo), (QStringList{"line 3: \"PANTONE 100 C\" is already in the file (line 1)",
                                         "line 4: L* \"1,5\" written as 1.5"}));
    EXPECT_EQ(form->memoPantone->warningsLine()->text(), "1 warning") << "the table keeps its own";
    // The repeated colour is reported but still appended, so the file ends up with it twice, and
    // the old line stays first.
    EXPECT_EQ(readFile("out.csv"),
              utf8File({"PANTONE 100 C,92.8,-4.05,61.68", "PANTONE 200 C,1,2,3",
                        "PANTONE 100 C,92.8,-4.05,61.68", "PANTONE 300 C,1.5,2,3"}));
}

} // namespace
} // namespace pigmora::test
